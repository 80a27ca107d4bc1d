/*
 * Fits the layer velocities and thicknesses of a small model to observed velocities by damped
 * least squares. Each iteration computes one base curve and one curve per perturbed unknown, turns
 * their differences into a Jacobian, solves the damped normal equations and takes a scaled step.
 * The vector x holds the unknowns throughout and goes back into the solver layers only at the end,
 * while the calculated curve in d is refreshed in every iteration.
 */
#include "inversion/few_layer_inversion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "inversion/least_squares.h"
#include "platform/text_output.h"
#include "platform/texts.h"

namespace tavrin {

namespace {

constexpr Text kCalculatingTheory{" calculating theoretical data !", ""};
constexpr Text kCalculatingDerivative{" calculating derivative for %d !", ""};

constexpr int kStatusX = 700, kStatusY = 0;
// Each iteration gets its own line, 50 units from the previous one: -50, -100, -150.
int IterationLineY(int it) { return -50 - 50 * it; }

// The integer the numerical-experiment commands print as "ns"; 1 unless they change it.
constexpr int kExperimentSetting = 1;

// Velocities sit at even indices and thicknesses at odd ones; the bounds table, the printed lines
// and the Vp update with x[2 * j] rely on this order. The last layer has no thickness entry.
constexpr FewLayerParameter kFourLayerParameters[] = {{0, false}, {0, true}, {1, false}, {1, true},
                                                      {2, false}, {2, true}, {3, false}};
constexpr FewLayerParameter kTwoLayerParameters[] = {{0, false}, {0, true}, {1, false}};

// Ranges of the four-layer parameters, in parameter order (km/s, km).
constexpr std::array<std::array<double, 2>, 7> kFourLayerBounds{{{0.05, 1.5},
                                                                 {0.0005, 1.0},
                                                                 {0.1, 2.5},
                                                                 {0.002, 2.0},
                                                                 {0.2, 3.0},
                                                                 {0.005, 4.0},
                                                                 {0.3, 4.0}}};

// Returns a reference, so the same lookup serves to read, set and perturb an unknown.
double& ParameterOf(std::span<SolverLayer> layers, const FewLayerParameter& p) {
  return p.thickness ? layers[p.layer].thickness : layers[p.layer].vs;
}

}  // namespace

std::span<const FewLayerParameter> FewLayerParameters(FewLayerRun::Tool tool) {
  if (tool == FewLayerRun::Tool::kTwoLayer) return kTwoLayerParameters;
  return kFourLayerParameters;
}

int FewLayerLeastSquares(Reporter& surface, AnalysisData& d, const FewLayerRun& run, int japaneseMessages,
                         std::string* trace) {
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  const bool four = run.tool == FewLayerRun::Tool::kFourLayer;
  const std::span<const FewLayerParameter> params = FewLayerParameters(run.tool);
  const int p = static_cast<int>(params.size());
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  const int m = std::clamp(d.pointCount, 0, kMaxPoints);
  const int iterations = std::max(run.iterations, 0);
  std::string scratchTrace;
  std::string& log = trace ? *trace : scratchTrace;

  std::vector<double> x(p), next(p), r(m), dx(p);
  for (int k = 0; k < p; ++k) x[k] = ParameterOf(d.solverLayers, params[k]);
  double s = run.alpha, e = run.epsilon;
  // Trial 0 is the unperturbed curve and trial k + 1 the one with unknown k shifted.
  std::vector<TrialCurve> trials(p + 1);
  std::vector<double> jacobian(static_cast<std::size_t>(p) * kWideRow), normal(static_cast<std::size_t>(p) * kWideRow);
  const auto grid = [&](TrialCurve& t) {
    SolverOptions opt;
    // Messages are kept per trial and passed on by RelayTrialMessages after all curves are done.
    opt.messages = &t.messages;
    return DispersionOnGrid(t.layers, t.vp, t.density, d.frequencyStep, d.firstFrequency, d.lastFrequency, m,
                            t.frequency, t.velocity, opt);
  };

  int it = 0;
  for (; it < iterations; ++it) {
    surface.Progress(kStatusX, kStatusY, text(kCalculatingTheory));
    for (int k = 0; k < p; ++k)
      surface.Progress(kStatusX, kStatusY, Printf(text(kCalculatingDerivative).data(), k + 1));
    for (int t = 0; t <= p; ++t) {
      TrialCurve& c = trials[t];
      c.layers.assign(d.solverLayers.begin(), d.solverLayers.begin() + n);
      for (int k = 0; k < p; ++k)
        if (params[k].layer < n) ParameterOf(c.layers, params[k]) = x[k];
      // An unknown of a layer beyond layerCount changes nothing in its trial, so its curve equals
      // the base and its derivatives are 0.
      if (t > 0 && params[t - 1].layer < n) ParameterOf(c.layers, params[t - 1]) += run.difference;
      c.vp.assign(d.solverVp.begin(), d.solverVp.begin() + n);
      c.density.assign(d.solverDensity.begin(), d.solverDensity.begin() + n);
      // Every trial starts from the same values, so a slot the solver leaves alone gives a
      // derivative of 0 rather than a jump.
      c.velocity.assign(d.calculatedVelocity.begin(), d.calculatedVelocity.begin() + m);
      c.frequency.assign(d.frequency.begin(), d.frequency.begin() + m);
    }
    ComputeTrials(trials, grid);
    RelayTrialMessages(surface, trials);
    const std::vector<float>& base = trials[0].velocity;
    std::copy(base.begin(), base.end(), d.calculatedVelocity.begin());
    std::copy(trials[0].frequency.begin(), trials[0].frequency.end(), d.frequency.begin());

    double sum = 0.0;
    for (int i = 0; i < m; ++i) {
      // Observed minus calculated, so the solved step is added to x rather than subtracted.
      r[i] = static_cast<double>(d.observedVelocity[i]) - base[i];
      sum += r[i] * r[i];
      if (four) AppendPrintf(log, "obs=%f cal=%f \n", d.observedVelocity[i], base[i]);
    }
    for (int k = 0; k < p; ++k) {
      const std::vector<float>& pert = trials[k + 1].velocity;
      double* row = &jacobian[static_cast<std::size_t>(k) * kWideRow];
      for (int i = 0; i < m; ++i) {
        // Forward difference: a velocity rising from 0.500 to 0.503 for a perturbation of 0.002
        // gives 1.5.
        row[i] = (static_cast<double>(pert[i]) - base[i]) / run.difference;
        if (four)
          AppendPrintf(log, k < 3 ? "%d cal=%f cal0=%f %f \n" : "%d cal=%f cal0=%f %f\n", k + 1, pert[i], base[i],
                       row[i]);
      }
    }
    const double rms = m > 0 ? std::sqrt(sum / m) : 0.0;
    if (four) {
      AppendPrintf(log, " m=%d n=%d \n", p, m);
      for (int i = 0; i < m; ++i) {
        for (int k = 0; k < p; ++k) AppendPrintf(log, " %f ", jacobian[static_cast<std::size_t>(k) * kWideRow + i]);
        AppendPrintf(log, " %f \n ", r[i]);
      }
    }

    normal_matrix_750(jacobian.data(), normal.data(), p, m);
    matvec_750(jacobian.data(), r.data(), dx.data(), p, m);
    // Damping on the diagonal gives even an unknown without effect on the curve a nonzero pivot,
    // and it shortens the step.
    for (int k = 0; k < p; ++k) normal[static_cast<std::size_t>(k) * kWideRow + k] += e;
    const int gauss = gauss_solve_750(normal.data(), dx.data(), p, 1e-6);
    if (gauss != 0) {
      // Leaving here skips the increment, so the failed iteration is not counted and x keeps its
      // last values.
      if (!four) break;
      // A failed elimination leaves half-reduced numbers, not a step: this iteration stands still.
      std::fill(dx.begin(), dx.end(), 0.0);
    }

    for (int k = 0; k < p; ++k) {
      next[k] = x[k] + s * dx[k];
      // The clip applies even after a zeroed step, so a starting value outside its range is moved:
      // a first velocity of 2.0 becomes 1.5.
      if (four) next[k] = std::min(std::max(next[k], kFourLayerBounds[k][0]), kFourLayerBounds[k][1]);
    }
    // The line shows the parameters the RMS was computed from, not the stepped ones in `next`.
    const std::string line =
        four ? Printf(" iter=%d * %f %f %f %f * %f %f %f RMS=%f e=%f ns=%d \n", it, x[0], x[2], x[4], x[6], x[1],
                      x[3], x[5], rms, e, kExperimentSetting)
             : Printf(" iter=%d * %f %f * %f RMS=%f e=%f ns=%d \n", it, x[0], x[2], x[1], rms, e,
                      kExperimentSetting);
    if (four) log += line;
    surface.Progress(50, IterationLineY(it), line);

    // With the default run values the factor goes 0.2, 0.22, 0.242 and so on, reaching the cap of
    // 1 after 17 updates; the damping falls from 0.01 to about 0.0091 after the first.
    s = std::min(s * run.beta, 1.0);
    if (four && !d.vpFixed)
      for (int j = 0; j < 4; ++j) d.solverVp[j] = d.vpSlope * x[2 * j] + d.vpIntercept;  // no 1.8 Vs floor
    e = e / run.beta;
    x = next;
  }

  if (four)
    AppendPrintf(log, " iter=%d * %f %f %f %f * %f %f %f \n", it, x[0], x[2], x[4], x[6], x[1], x[3], x[5]);
  // With zero iterations this writes back the values read at the start.
  for (int k = 0; k < p; ++k) ParameterOf(d.solverLayers, params[k]) = x[k];
  return it;
}

}  // namespace tavrin
