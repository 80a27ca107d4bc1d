/*
 * Fits the two coefficients that tie shear velocity to N-value by damped least squares, for one
 * curve or for many section curves together. Each pass turns the current pair into trial layer
 * models, computes their theoretical curves, and fills a two-column Jacobian either by forward
 * differences or by the chain rule through the layer velocities. Both fits then hand residuals and
 * Jacobian to one shared step routine, which writes the next pair into the workspace history. Row
 * h of that history is the pair evaluated in pass h, so dropping back one row undoes a step that
 * raised the misfit.
 */
#include "inversion/nvalue_inversion.h"

#include "core/units.h"
#include "inversion/initial_model_2d.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion_2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/least_squares_form.h"
#include "forward/phase_velocity_jacobian.h"
#include "forward/theoretical_curve.h"
#include "forward/trial_curves.h"
#include "inversion/inversion_texts.h"
#include "inversion/least_squares.h"
#include "io/borehole_files.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kRelation{"a=%f b=%f", ""};
constexpr Text kDataError{"Data error !", ""};

constexpr int kStatusX = 700, kStatusY = -68;
// Pass 0 is written at -120 and pass 3 at -270. A pass that stops on a rising misfit puts its
// notice on the line its own figures would have taken.
int IterationLineY(int h) { return -120 - 50 * h; }

// Failure codes of a batch, each counted as negative so that a failure never passes for an
// iteration count.
int BatchStatus(std::span<const TrialCurve> trials) {
  // Statuses 2 and -2 would cancel in a plain sum; here they give -4.
  int sum = 0;
  for (const auto& t : trials) sum -= std::abs(t.status);
  return sum;
}

// Trial t of a batch of three for one curve: the relation (a, b), then a + step, then b + step.
void SetRelationTrial(TrialCurve& t, int which, const double* x, double step, const AnalysisData& d, int n,
                      int m) {
  // Only Vs is perturbed. All three trials share the solver Vp and density of d, so the
  // differences measure the effect of Vs alone, even when Vp otherwise follows Vs.
  const double a = x[0] + (which == 1 ? step : 0.0);
  const double b = x[1] + (which == 2 ? step : 0.0);
  t.layers.assign(d.solverLayers.begin(), d.solverLayers.begin() + n);
  for (int i = 0; i < n; ++i) t.layers[i].vs = VsFromNValue(d.nValue[i], a, b);
  t.vp.assign(d.solverVp.begin(), d.solverVp.begin() + n);
  t.density.assign(d.solverDensity.begin(), d.solverDensity.begin() + n);
  t.velocity.assign(static_cast<std::size_t>(m), 0.0f);
  t.frequency.assign(static_cast<std::size_t>(m), 0.0f);
  if (d.modeCount > 1) t.modes.resize(static_cast<std::size_t>(m));
}

// The derivatives of point i's velocity by the relation's exponent and factor, from those by the
// layer velocities (dv: layer j, point i at [j m + i]): Vs_j = b max(N_j, 0.1)^a / 1000, so
// dVs_j/da = Vs_j ln max(N_j, 0.1) and dVs_j/db = Vs_j / b. A point without derivatives gives 0.
void RelationDerivatives(std::span<const double> dv, std::span<const SolverLayer> layers, std::span<const float> nValue,
                         int m, int i, double b, double* out) {
  // This is the chain rule summed over layers, with the Vs of the unperturbed trial. For N = 16,
  // Vs = 0.32 km/s and b = 80, a layer's v is weighted by 0.32 ln 16 = 0.887 for the exponent and
  // by 0.32 / 80 = 0.004 for the factor.
  out[0] = out[1] = 0.0;
  for (std::size_t j = 0; j < layers.size(); ++j) {
    const double v = dv[j * static_cast<std::size_t>(m) + i];
    // One non-finite layer term would spoil both sums and, through them, the whole normal matrix.
    // Zeros take the point out of the equations, although its residual still counts in the misfit.
    if (!std::isfinite(v)) return void(out[0] = out[1] = 0.0);
    out[0] += v * layers[j].vs * std::log(std::max(static_cast<double>(nValue[j]), 0.1));
    out[1] += v * layers[j].vs / b;
  }
}

// The end of one iteration over `rows` residuals r: the misfit and its test against the last
// one, the damped 2 x 2 normal equations, and history[h + 1] = history[h] + s dx.
enum class Step { kTaken, kMisfitRose, kGaussFailed };
// The caller must have filled r and ws.jacobian for the pair in history[h], with rows at least 1.
// previousRms carries the misfit from pass to pass, and gauss receives the solver status once the
// solve is reached.
Step RelationStep(Reporter& surface, int japaneseMessages, LsqWorkspace& ws, std::span<const double> r, int rows, int h,
                  double s, double e, double& previousRms, int& gauss, std::vector<float>* rmsHistory) {
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  double sum = 0.0;
  for (int i = 0; i < rows; ++i) sum += r[i] * r[i];
  const double rms = std::sqrt(sum / rows);
  // The value is recorded before the test, so the history also shows the misfit that ended the
  // run.
  if (rmsHistory) rmsHistory->push_back(static_cast<float>(rms));
  surface.Progress(kStatusX, kStatusY, Printf(text(inversion_texts::kRmse).data(), rms));
  // The first pass has nothing to compare with. Later an equal misfit stops the run too, so it
  // goes on only while the fit strictly improves.
  if (h > 0 && rms >= previousRms) {
    surface.Progress(50, IterationLineY(h), text(inversion_texts::kRmseIncreased));
    return Step::kMisfitRose;
  }
  previousRms = rms;
  surface.Progress(kStatusX, kStatusY, text(inversion_texts::kJacobianDone));
  // dx first holds the right-hand side and, after the solve, the parameter change. Residuals are
  // observed minus computed, so the change is added to the parameters.
  double dx[2] = {0.0, 0.0};
  normal_matrix(ws.jacobian, ws.normal, 2, rows);
  normal_rhs(ws.jacobian, r, dx, 2, rows);
  surface.Progress(kStatusX, kStatusY, text(inversion_texts::kNormalDone));
  // Damping on the diagonal shortens the step: for a single unknown with matrix 4 and right-hand
  // side 2, e = 0 gives 0.5 and e = 1 gives 0.4.
  ws.normal[0][0] += e;
  ws.normal[1][1] += e;
  surface.Progress(kStatusX, kStatusY, text(inversion_texts::kGaussDone));
  gauss = gauss_solve(ws.normal, dx, 2, 1e-6);
  if (gauss != 0) {
    surface.Message(text(inversion_texts::kGaussFatal));
    return Step::kGaussFailed;
  }
  for (int p = 0; p < 2; ++p) ws.history[h + 1][p] = ws.history[h][p] + s * dx[p];
  surface.Progress(50, IterationLineY(h), Printf(text(inversion_texts::kIteration).data(), h, rms, e));
  return Step::kTaken;
}

}  // namespace

// The floor of 0.1 keeps the power finite for N = 0 with a negative exponent, and 0.001 turns m/s
// into km/s. With exponent 0.5 and factor 80, N = 16 gives 80 x 4 x 0.001 = 0.32, and N = 0 gives
// the value for 0.1, about 0.025.
double VsFromNValue(double n, double exponent, double factor) {
  return factor * std::pow(std::max(n, 0.1), exponent) * 0.001;
}

int InvertNValueRelation(Reporter& surface, AnalysisData& d, const InversionOptions& options, int japaneseMessages,
                         std::vector<float>* rmsHistory) {
  if (rmsHistory) rmsHistory->clear();
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  const int m = std::clamp(d.pointCount, 0, kMaxPoints);
  // Without a layer or a point there is nothing to fit; d is left alone and no relation is shown.
  if (n < 1 || m < 1) return -1;
  const int iterations = std::max(options.optionIterations, 0);
  const double step = options.parameterStep;
  LsqWorkspace ws(2, m, iterations);
  // Otherwise the solver form is taken as it stands, so edits made only to the profile form do not
  // reach this fit.
  if (d.theoryValid == 0 || d.dataKind == DataKind::kSection) ProfileToSolver(d);
  const std::vector<double> startVp(d.solverVp.begin(), d.solverVp.begin() + n);
  ws.history[0][0] = d.nvExponent;
  ws.history[0][1] = d.nvFactor;
  // s scales the step taken and e damps it. With alpha 0.1 and beta 2, s runs 0.2, 0.4, 0.8, 1.0
  // and stays there, while e halves on each pass: cautious at first, then close to full steps.
  double s = std::min(2.0 * options.optionAlpha, 1.0), e = options.optionEpsilon;
  std::vector<double> r(m);
  std::vector<TrialCurve> trials(3);
  // Analytic: the relation's model alone, its derivatives by the layers from the secular function.
  const bool analytic = options.jacobian == JacobianKind::kAnalytic;
  // Filled by the base trial alone, so the trials of a batch never write to it at the same time.
  // It stays empty when differences are used.
  std::vector<double> dv(analytic ? static_cast<std::size_t>(n) * m : 0);
  const auto compute = [&](TrialCurve& t) {
    // The trial is recognised by its address, so t must be the element of trials itself and not a
    // copy. The two perturbed trials are not needed for analytic derivatives and count as
    // successful.
    if (analytic && &t != trials.data()) return 0;
    SolverOptions opt;
    opt.messages = &t.messages;
    const int status = TheoreticalVelocities(d, t.layers, t.vp, t.density, m, m, {t.velocity, t.frequency, t.modes}, opt);
    if (!analytic || status != 0) return status;
    return PhaseVelocityJacobian(t.layers, t.vp, t.density,
                                 d.dataLoaded == 1 ? std::span<const float>(d.frequency.data(), m) : t.frequency,
                                 t.velocity, dv);
  };

  int h = 0, gauss = 0;
  double previousRms = 0.0;
  // The Vp with which the parameters before the current ones were evaluated.
  std::vector<double> previousVp = startVp;
  for (; h < iterations; ++h) {
    const double* x = ws.history.RowData(h);
    surface.Progress(kStatusX, kStatusY, text(inversion_texts::kCalculatingTheory));
    for (int p = 0; p < 2; ++p) surface.Progress(kStatusX, kStatusY, Printf(text(inversion_texts::kCalculatingDerivative).data(), p));
    for (int t = 0; t < 3; ++t) SetRelationTrial(trials[t], t, x, step, d, n, m);
    ComputeTrials(trials, compute);
    RelayTrialMessages(surface, trials);
    // Earlier passes may have rewritten the solver Vp, so it is put back. The layer velocities and
    // the relation need no such care, being written only after the loop.
    if (const int status = BatchStatus(trials); status != 0) {
      std::copy(startVp.begin(), startVp.end(), d.solverVp.begin());
      return status;
    }
    const std::vector<float>& base = trials[0].velocity;
    // Without loaded data the frequencies come from the computation, and d takes those of the base
    // trial.
    if (d.dataLoaded != 1) std::copy(trials[0].frequency.begin(), trials[0].frequency.end(), d.frequency.begin());
    for (int i = 0; i < m; ++i) {
      r[i] = static_cast<double>(d.observedVelocity[i]) - base[i];
      double derivative[2];
      if (analytic)
        RelationDerivatives(dv, trials[0].layers, std::span<const float>(d.nValue.data(), n), m, i, x[1], derivative);
      for (int p = 0; p < 2; ++p)
        ws.jacobian[p][i] =
            analytic ? derivative[p] : (static_cast<double>(trials[p + 1].velocity[i]) - base[i]) / step;
    }
    const Step step1 = RelationStep(surface, japaneseMessages, ws, r, m, h, s, e, previousRms, gauss, rmsHistory);
    if (step1 == Step::kMisfitRose) {
      // The step overshot: the parameters before it are the best of the run, and are kept.
      --h;
      std::copy(previousVp.begin(), previousVp.end(), d.solverVp.begin());
    }
    // A rise at h = 3 has already brought h back to 2, so the pair of pass 2 is kept and 2 is
    // returned. After a Gauss failure h stays, and the pair just evaluated is kept.
    if (step1 != Step::kTaken) break;
    s = std::min(s * options.optionBeta, 1.0);
    // This copy must come before the update below: it holds the Vp this pass was computed with,
    // which a rise in the next pass restores.
    std::copy(d.solverVp.begin(), d.solverVp.begin() + n, previousVp.begin());
    // x is the pair just evaluated, not the one just stepped to, so the next trials combine the
    // new Vs with Vp derived from the previous pair.
    if (!d.vpFixed)
      for (int i = 0; i < n; ++i) d.solverVp[i] = d.vpSlope * VsFromNValue(d.nValue[i], x[0], x[1]) + d.vpIntercept;
    e = e / options.optionBeta;
  }

  // When every pass took its step, h equals the iteration limit and this row is the last step's
  // result, whose misfit has not been computed.
  const double a = ws.history[h][0], b = ws.history[h][1];
  for (int i = 0; i < n; ++i) d.solverLayers[i].vs = VsFromNValue(d.nValue[i], a, b);
  // After a Gauss failure the profile form keeps its old velocities, while the solver layers and
  // the relation still take the pair of row h.
  if (gauss == 0) SolverToProfile(d);
  d.nvExponent = static_cast<float>(a);
  d.nvFactor = static_cast<float>(b);
  surface.Message(Printf(text(kRelation).data(), d.nvExponent, d.nvFactor));
  return gauss != 0 ? gauss : h;
}

int InvertNValueRelation2D(Reporter& surface, SectionModel& section, AnalysisData& d, const InversionOptions& options,
                           int japaneseMessages, std::vector<float>* rmsHistory) {
  if (rmsHistory) rmsHistory->clear();
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  const int curves = std::clamp(section.curveCount, 0, section.allocatedCurves());
  std::vector<int> paired;
  if (section.nProfileCount > 0) {
    for (int k = 0; k < curves; ++k) {
      NValueProfile profile;
      // The profile serves only as a test of whether the curve has a partner; the N-values used
      // later are read from d after LoadCurve.
      if (AssociateNValueProfile(section, k, profile) == 1) paired.push_back(k);
    }
  }
  int rows = 0;
  for (int k : paired) rows += std::clamp(section.curvePointCount[k], 0, std::min(kMaxPoints, section.allocatedPoints()));
  // With no paired points the loop is skipped: the relation stays as it was, is still shown, and 0
  // is returned. The minimum of one row keeps the workspace and r from being empty.
  const int iterations = rows > 0 ? std::max(options.optionIterations, 0) : 0;
  const double step = options.parameterStep;
  LsqWorkspace ws(2, std::max(rows, 1), iterations);
  ws.history[0][0] = d.nvExponent;
  ws.history[0][1] = d.nvFactor;
  double s = std::min(2.0 * options.optionAlpha, 1.0), e = options.optionEpsilon;
  std::vector<double> r(std::max(rows, 1));
  int gauss = 0;

  // The curves are loaded one after the other into d; what a trial needs of its curve is
  // kept beside it so that all curves compute at once.
  struct CurveData {
    std::vector<float> frequency, observed, nValue;
    int modeCount = 1, showHigherModes = 0;
    std::vector<double> derivative;  // analytic: layer j, point i at [j m + i]
  };
  std::vector<CurveData> data(paired.size());
  // Curve c owns trials 3c to 3c + 2: base, exponent step, factor step. Index 7 is thus the
  // exponent step of curve 2, counted from 0.
  std::vector<TrialCurve> trials(3 * paired.size());
  const bool analytic = options.jacobian == JacobianKind::kAnalytic;
  const auto compute = [&](TrialCurve& t) {
    const std::size_t index = static_cast<std::size_t>(&t - trials.data());
    if (analytic && index % 3 != 0) return 0;
    // The trial reads its curve from data, not from d, because d holds the last curve loaded by
    // the time the batch runs.
    CurveData& c = data[index / 3];
    SolverOptions opt;
    opt.messages = &t.messages;
    const int status = DispersionAtFrequencies(
        t.layers, t.vp, t.density, c.frequency, t.velocity, c.modeCount, c.showHigherModes,
        c.modeCount > 1 ? std::span<ModeSet>(t.modes) : std::span<ModeSet>(), opt);
    if (!analytic || status != 0) return status;
    c.derivative.assign(t.layers.size() * c.frequency.size(), 0.0);
    return PhaseVelocityJacobian(t.layers, t.vp, t.density, c.frequency, t.velocity, c.derivative);
  };

  int h = 0;
  bool gaussFailed = false;
  double previousRms = 0.0;
  for (; h < iterations; ++h) {
    const double* x = ws.history.RowData(h);
    for (std::size_t c = 0; c < paired.size(); ++c) {
      LoadCurve(d, section, paired[c]);
      ProfileToSolver(d);
      d.theoryPointCount = d.pointCount;
      surface.Progress(kStatusX, kStatusY, text(inversion_texts::kCalculatingTheory));
      // The check comes before any trial of this pass is computed, and returning here leaves the
      // relation in d unchanged.
      if (d.dataLoaded != 1) {
        surface.Message(text(kDataError));
        return kNValueDataError;
      }
      for (int p = 0; p < 2; ++p) surface.Progress(kStatusX, kStatusY, Printf(text(inversion_texts::kCalculatingDerivative).data(), p));
      const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
      const int m = std::clamp(d.pointCount, 0, kMaxPoints);
      data[c].frequency.assign(d.frequency.begin(), d.frequency.begin() + m);
      data[c].observed.assign(d.observedVelocity.begin(), d.observedVelocity.begin() + m);
      data[c].modeCount = d.modeCount;
      data[c].showHigherModes = d.showHigherModes;
      data[c].nValue.assign(d.nValue.begin(), d.nValue.begin() + n);
      for (int t = 0; t < 3; ++t) SetRelationTrial(trials[3 * c + t], t, x, step, d, n, m);
    }
    ComputeTrials(trials, compute);
    RelayTrialMessages(surface, trials);
    // This return skips the end of the routine, so the relation in d is untouched, but columns
    // stored by earlier passes keep their velocities.
    if (const int status = BatchStatus(trials); status != 0) return status;

    int row = 0;
    for (std::size_t c = 0; c < paired.size(); ++c) {
      const std::vector<float>& base = trials[3 * c].velocity;
      // The rows of all curves follow one another in one system: curves of 20 and 35 points fill
      // rows 0 to 19 and 20 to 54. The bound on row keeps the writes within the size counted at
      // the start.
      for (std::size_t i = 0; i < base.size() && row < rows; ++i, ++row) {
        r[row] = static_cast<double>(data[c].observed[i]) - base[i];
        double derivative[2];
        if (analytic)
          RelationDerivatives(data[c].derivative, trials[3 * c].layers, data[c].nValue, static_cast<int>(base.size()),
                              static_cast<int>(i), x[1], derivative);
        for (int p = 0; p < 2; ++p)
          ws.jacobian[p][row] =
              analytic ? derivative[p] : (static_cast<double>(trials[3 * c + p + 1].velocity[i]) - base[i]) / step;
      }
    }
    const Step step2 = RelationStep(surface, japaneseMessages, ws, r, rows, h, s, e, previousRms, gauss, rmsHistory);
    if (step2 == Step::kGaussFailed) gaussFailed = true;
    // A rising misfit: the columns hold the velocities of the parameters before the step, the
    // best of the run, and the relation goes back to them too.
    if (step2 == Step::kMisfitRose) --h;
    if (step2 != Step::kTaken) break;
    s = std::min(s * options.optionBeta, 1.0);
    // The columns take the evaluated pair x, not the new one, so a rise in the next pass needs no
    // repair of the section. The trials recompute Vs from N and do not start from the stored Vs.
    for (int k : paired) {
      LoadCurve(d, section, k);
      const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
      for (int i = 0; i < n; ++i) {
        const double vs = VsFromNValue(d.nValue[i], x[0], x[1]);
        d.vs[i] = static_cast<float>(vs);
        d.solverVp[i] = d.vpSlope * vs + d.vpIntercept;
        d.vp[i] = static_cast<float>(d.solverVp[i]);
      }
      StoreColumn(d, section, k);
    }
    e = e / options.optionBeta;
  }

  // After a Gauss failure d keeps the relation it came with, unlike the single-curve fit, and the
  // return value is still the pass number h.
  if (!gaussFailed) {
    d.nvExponent = static_cast<float>(ws.history[h][0]);
    d.nvFactor = static_cast<float>(ws.history[h][1]);
  }
  surface.Message(Printf(text(kRelation).data(), d.nvExponent, d.nvFactor));
  return h;
}

void ConstraintRangeFromSection(const SectionModel& section, AnalysisData& d, InversionOptions& options) {
  const int curves = std::clamp(section.curveCount, 0, section.allocatedCurves());
  // The limits start beyond any real velocity, so the first point sets both. Points at 180 and 420
  // m/s give the range 0.18 to 0.42 km/s.
  float lo = 1.0e30f, hi = -1.0e30f;
  bool any = false;
  for (int k = 0; k < curves; ++k) {
    const int points = std::clamp(section.curvePointCount[k], 0, section.allocatedPoints());
    for (int i = 0; i < points; ++i) {
      const float v = KmFromM(section.curveVelocity[k][i]);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      any = true;
    }
  }
  // Without this exit the starting values, with minimum above maximum, would become the constraint
  // range.
  if (!any) return;
  d.constraintMinVelocity = options.optionMinVelocity = lo;
  d.constraintMaxVelocity = options.optionMaxVelocity = hi;
}

}  // namespace tavrin
