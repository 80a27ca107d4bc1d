/*
 * Fits layered models to dispersion curves by damped least squares, with derivatives taken by
 * finite differences. MultiLayerInversion fits one curve. MultiCurveInversion fits a section of
 * curves that share layer velocities but keep their own thicknesses. In both, an iteration
 * computes the base model and one perturbed copy per unknown, turns the differences into a
 * Jacobian, solves the damped normal equations, and writes the clipped result to the next row of a
 * model history. AnalysisData is the shared working state: the multi-curve run loads one curve at
 * a time into it, so curve data needed later is copied out first.
 */
#include "inversion/multilayer_inversion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/trial_curves.h"
#include "inversion/inversion_texts.h"
#include "inversion/inversion_2d_texts.h"
#include "inversion/least_squares.h"
#include "platform/memory_limit.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kMatrixSize{"Matrix size : m=%d n=%d\u3000", ""};
// The layer number filled in here counts from 0, as the loops that print it do.
constexpr Text kVelocityDerivative{" calculating derivative for layer %d velocity !", ""};
constexpr Text kThicknessDerivative{" calculating derivative for layer %d thickness !", ""};
constexpr Text kNormalProducts{" calculating ata and aty !", ""};
constexpr Text kMatrixInverse{" calculating matrix inverse !", ""};
constexpr Text kMatrixInverseDone{" matrix inverse has been completed !", ""};

// Status notes share this one place, while iteration lines are sent to x = 50 at a height of their
// own.
constexpr int kStatusX = 700, kStatusY = 0;
// Each iteration's line lies 50 below the one before: h = 0 gives -50, h = 3 gives -200.
int IterationLineY(int h) { return -50 - 50 * h; }
// The single-curve model history holds 100 rows.
constexpr int kMaxSingleCurveIterations = 99;

// The upper bound is applied last, so crossed bounds give hi. std::clamp would be undefined for
// them.
double Clip(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// Solves the damped system of the 750-wide layout; a failed elimination gives no step.
void SolveWide(double* normal, double* rhs, int n) {
  // A normal element smaller than 1e-6 in size gives a zero step instead of a huge quotient.
  if (n == 1) {
    // One unknown needs no elimination (which wants two equations).
    rhs[0] = std::abs(normal[0]) >= 1e-6 ? rhs[0] / normal[0] : 0.0;
    return;
  }
  // On entry rhs is the right-hand side, on success the step. The zero fill matters because a
  // failed elimination may leave rhs half reduced, and the caller adds whatever is there to the
  // model.
  if (gauss_solve_750(normal, rhs, n, 1e-6) != 0) std::fill(rhs, rhs + n, 0.0);
}

// Unknown u of the flattened single-curve model: vs_0, h_0, vs_1, h_1, ..., vs_(N-1).
double& Unknown(std::vector<SolverLayer>& layers, int u) {
  // With 3 layers u runs from 0 to 4: u = 3 is the thickness of layer 1 and u = 4 the velocity of
  // layer 2. The half-space thickness would be u = 5, which is outside the 2N - 1 unknowns, so
  // callers must stay below that count.
  return u % 2 == 0 ? layers[u / 2].vs : layers[u / 2].thickness;
}

// One curve of a batch: its frequencies and observed velocities (Hz, km/s).
struct CurveSnapshot {
  // The single-curve run fills the frequencies alone and takes its observed velocities from
  // AnalysisData. The multi-curve run fills both.
  std::vector<float> frequency, observed;
};

// Computes the curve of one trial model in place. Solver messages are collected in the trial
// itself and passed on by RelayTrialMessages after the whole batch is done. Without loaded data
// the frequencies come from the regular grid set in d, and the number of points is the size
// PrepareTrial gave to t.velocity.
int DispersionOf(const AnalysisData& d, const CurveSnapshot& c, TrialCurve& t) {
  SolverOptions opt;
  opt.messages = &t.messages;
  if (d.dataLoaded != 1) {
    return DispersionOnGrid(t.layers, t.vp, t.density, d.frequencyStep, d.firstFrequency, d.lastFrequency,
                            static_cast<int>(t.velocity.size()), t.frequency, t.velocity, opt);
  }
  // The mode storage is handed over under the same condition, modeCount > 1, under which
  // PrepareTrial sizes it. The two tests must stay in step.
  return DispersionAtFrequencies(t.layers, t.vp, t.density, c.frequency, t.velocity, d.modeCount, d.showHigherModes,
                                 d.modeCount > 1 ? std::span<ModeSet>(t.modes) : std::span<ModeSet>(), opt);
}

// Gives a trial its own copy of the model and cleared results of m points. The caller perturbs one
// unknown afterwards, in t.layers alone, so Vp and density stay at their base values and the
// derivative is taken with both held.
void PrepareTrial(TrialCurve& t, const std::vector<SolverLayer>& layers, const std::vector<double>& vp,
                  const std::vector<double>& density, int m, int modeCount) {
  t.layers = layers;
  t.vp = vp;
  t.density = density;
  t.velocity.assign(static_cast<std::size_t>(m), 0.0f);
  t.frequency.assign(static_cast<std::size_t>(m), 0.0f);
  // Trials are reused from one iteration to the next, so resize keeps the mode sets already there.
  if (modeCount > 1) t.modes.resize(static_cast<std::size_t>(m));
}

// The trace of one perturbed model: every unknown (perturbed and base value, difference) and
// every layer's Vp and density.
void TracePerturbedModel(std::string& log, const char* format, const std::vector<SolverLayer>& pert,
                         const std::vector<SolverLayer>& base, const std::vector<double>& vp,
                         const std::vector<double>& density, double delta) {
  const int layers = static_cast<int>(base.size());
  for (int j = 0; j < layers; ++j) {
    // The format must take exactly three floating-point values: perturbed, base and difference.
    AppendPrintf(log, format, pert[j].vs, base[j].vs, delta);
    // The last layer is the half-space and has no thickness among the unknowns.
    if (j < layers - 1) AppendPrintf(log, format, pert[j].thickness, base[j].thickness, delta);
  }
  for (int j = 0; j < layers; ++j) AppendPrintf(log, "vp=%f r=%f \n", vp[j], density[j]);
}

}  // namespace

namespace {

// Conjugate gradients with the product of the matrix and a vector given as `apply(p, q)`
// (q = A p, each element summed over the columns in ascending order).
template <class Apply>
int ConjugateGradients(const Apply& apply, std::span<double> b, std::span<const double> x0, int n, int limit,
                       std::span<double> norms) {
  // On entry b is the right-hand side, on return the solution. The size is cut to the shortest
  // input, so no vector is read past its end.
  n = std::min({n, static_cast<int>(b.size()), static_cast<int>(x0.size())});
  if (n < 1) return 0;
  std::vector<double> x(x0.begin(), x0.begin() + n), p(n, 0.0), r(n), q(n);
  // The starting residual is b - A x0. With the zero start the callers here use, it is b itself.
  apply(x, r);
  for (int i = 0; i < n; ++i) r[i] = b[i] - r[i];
  // Because p starts as zeros, the value 1 has no effect on the first direction: beta p vanishes
  // and p becomes the residual.
  double previous = 1.0, previousNorm = 0.0;
  int stopped = 0;
  for (int it = 0; it < limit; ++it) {
    double rho = 0.0;
    for (int i = 0; i < n; ++i) rho += r[i] * r[i];
    const double norm = std::sqrt(rho / n);
    if (static_cast<std::size_t>(it) < norms.size()) norms[it] = norm;
    // Two ways to stop: from the fifth pass on, a residual norm more than ten times the previous
    // one, or a sum of squares under 0.00001. The second limit is absolute, not relative to b.
    // With a zero start, a right-hand side of two elements of 0.002 has rho = 0.000008, so the
    // loop ends at once and the solution stays zero.
    if ((it >= 4 && norm > 10.0 * previousNorm) || rho < 0.00001) {
      // The return value is the pass that stopped the loop. It is 0 both for a stop in the first
      // pass and when the limit runs out.
      stopped = it;
      break;
    }
    previousNorm = norm;
    // The ratio of this pass's squared residual to the last one keeps the new direction conjugate
    // to the earlier ones, so previous must be updated after each step.
    const double beta = rho / previous;
    for (int i = 0; i < n; ++i) p[i] = beta * p[i] + r[i];
    apply(p, q);
    double pq = 0.0;
    for (int i = 0; i < n; ++i) pq += p[i] * q[i];
    // A direction without curvature cannot be followed; what was reached stands.
    if (pq == 0.0) {
      stopped = it;
      break;
    }
    const double alpha = rho / pq;
    // The residual is updated with the product q already at hand, not recomputed from x, so a pass
    // costs one matrix product.
    for (int i = 0; i < n; ++i) {
      x[i] += alpha * p[i];
      r[i] -= alpha * q[i];
    }
    previous = rho;
  }
  std::copy(x.begin(), x.end(), b.begin());
  return stopped;
}

}  // namespace

// The dense form of the solver. It sums each row in ascending column order, as ArrowApply does, so
// both give the same iterates for the same matrix. The vector b is overwritten with the solution.
int cg_solve(const DMatrix& a, std::span<double> b, std::span<const double> x0, int n, int limit,
             std::span<double> norms) {
  // The same minimum that ConjugateGradients takes, so the product covers exactly the elements the
  // solver uses.
  const int size = std::min({n, static_cast<int>(b.size()), static_cast<int>(x0.size())});
  const auto apply = [&](const std::vector<double>& p, std::vector<double>& q) {
    for (int i = 0; i < size; ++i) {
      double sum = 0.0;
      for (int j = 0; j < size; ++j) sum += a[i][j] * p[j];
      q[i] = sum;
    }
  };
  return ConjugateGradients(apply, b, x0, n, limit, norms);
}

// Fits the N velocities and N - 1 thicknesses of one curve. Each iteration runs 2N forward models
// as one batch, solves for a step and stores the clipped model in the history. The layers in d are
// written after the last iteration, while calculated velocities, Vp and density change during the
// run. With 0 iterations the starting model goes through the same final write-back.
RoutineResult MultiLayerInversion(AnalysisData& d, const InversionOptions& o, const LayerBounds& bounds,
                                  Reporter& progress, TraceSink& log, int japaneseMessages,
                                  std::vector<float>* rmsHistory) {
  if (rmsHistory) rmsHistory->clear();
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  const int layers = std::clamp(d.layerCount, 1, kMaxFreeLayers);
  const int unknowns = 2 * layers - 1;
  const int m = std::clamp(d.pointCount, 0, kMaxPoints);
  // The cap keeps the history, which has one row more than there are iterations, within 100 rows.
  const int iterations = std::clamp(o.optionIterations, 0, kMaxSingleCurveIterations);
  // The difference divides every derivative below, so it must not be zero.
  const double delta = o.optionDifference;
  double step = o.optionAlpha, e = o.optionEpsilon;

  std::vector<SolverLayer> model(d.solverLayers.begin(), d.solverLayers.begin() + layers);
  // Row h is the model iteration h starts from, and row h + 1 the one it produces.
  std::vector<std::vector<double>> history(iterations + 1, std::vector<double>(unknowns));
  for (int u = 0; u < unknowns; ++u) history[0][u] = Unknown(model, u);
  // The Jacobian is stored by unknown: the derivatives of unknown u start at u * kWideRow, one per
  // point. The normal matrix uses the same row stride, which the 750-wide routines expect.
  std::vector<double> jacobian(static_cast<std::size_t>(unknowns) * kWideRow);
  std::vector<double> normal(static_cast<std::size_t>(unknowns) * kWideRow), r(m), dx(unknowns);
  std::vector<TrialCurve> trials(unknowns + 1);
  CurveSnapshot curve{std::vector<float>(d.frequency.begin(), d.frequency.begin() + m), {}};
  const auto compute = [&](TrialCurve& t) { return DispersionOf(d, curve, t); };

  for (int h = 0; h < iterations; ++h) {
    progress.Progress(kStatusX, kStatusY, text(inversion_texts::kCalculatingTheory));
    for (int u = 0; u < unknowns; ++u) Unknown(model, u) = history[h][u];
    // Copied anew in each iteration because the end of the loop may replace Vp and density in d.
    const std::vector<double> vp(d.solverVp.begin(), d.solverVp.begin() + layers);
    const std::vector<double> density(d.solverDensity.begin(), d.solverDensity.begin() + layers);
    // Trial 0 is the unperturbed model and trial t raises unknown t - 1. With 3 layers there are 6
    // trials, and trial 4 raises unknown 3, the thickness of layer 1.
    for (int t = 0; t <= unknowns; ++t) {
      PrepareTrial(trials[t], model, vp, density, m, d.modeCount);
      if (t > 0) Unknown(trials[t].layers, t - 1) += delta;
    }
    ComputeTrials(trials, compute);
    RelayTrialMessages(progress, trials);
    const std::vector<float>& base = trials[0].velocity;
    // These velocities, and the RMS below, belong to the model this iteration starts from, before
    // its step.
    std::copy(base.begin(), base.end(), d.calculatedVelocity.begin());
    double sum = 0.0;
    for (int i = 0; i < m; ++i) {
      r[i] = static_cast<double>(d.observedVelocity[i]) - base[i];
      sum += r[i] * r[i];
      AppendPrintf(log.text, "obs=%f cal=%f \n", d.observedVelocity[i], base[i]);
    }
    for (int u = 0; u < unknowns; ++u) {
      progress.Progress(kStatusX, kStatusY,
                    Printf(text(u % 2 == 0 ? kVelocityDerivative : kThicknessDerivative).data(), u / 2));
      TracePerturbedModel(log.text, "m %f %f %f \n", trials[u + 1].layers, model, vp, density, delta);
      double* row = &jacobian[static_cast<std::size_t>(u) * kWideRow];
      for (int i = 0; i < m; ++i) {
        // A forward difference: a base of 0.200, a perturbed value of 0.206 and a difference of
        // 0.01 give 0.6. The velocities are floats, so they are widened to double before
        // subtracting.
        row[i] = (static_cast<double>(trials[u + 1].velocity[i]) - base[i]) / delta;
        AppendPrintf(log.text, "%d cal=%f cal0=%f %f \n", u + 1, trials[u + 1].velocity[i], base[i], row[i]);
      }
    }
    // With no points the sum is 0 and the division is skipped, which keeps the RMS from becoming
    // NaN.
    const double rms = m > 0 ? std::sqrt(sum / m) : 0.0;
    if (rmsHistory) rmsHistory->push_back(static_cast<float>(rms));
    AppendPrintf(log.text, " m=%d n=%d \n", unknowns, m);
    for (int i = 0; i < m; ++i) {
      for (int u = 0; u < unknowns; ++u) AppendPrintf(log.text, " %f ", jacobian[static_cast<std::size_t>(u) * kWideRow + i]);
      AppendPrintf(log.text, " %f \n ", r[i]);
    }

    normal_matrix_750(jacobian.data(), normal.data(), unknowns, m);
    // dx first receives the Jacobian times the residuals. SolveWide then replaces it with the
    // step.
    matvec_750(jacobian.data(), r.data(), dx.data(), unknowns, m);
    // Damping goes on the diagonal after the products are formed. It keeps the system solvable
    // when some unknown hardly changes the curve, and it shortens the step.
    for (int u = 0; u < unknowns; ++u) normal[static_cast<std::size_t>(u) * kWideRow + u] += e;
    SolveWide(normal.data(), dx.data(), unknowns);

    for (int u = 0; u < unknowns; ++u) {
      const int j = u / 2;
      double v = history[h][u] + step * dx[u];
      AppendPrintf(log.text, "%d %d %f %f %f \n", h + 1, u, v, history[h][u], dx[u]);
      // Each unknown is clipped on its own after the scaled step. From 0.30 with dx = 0.20 and
      // step = 0.5 the value is 0.40, and an upper bound of 0.35 makes it 0.35. The trace line
      // above shows the value before clipping.
      v = u % 2 == 0 ? Clip(v, bounds.minVs[j], bounds.maxVs[j]) : Clip(v, bounds.minThickness[j], bounds.maxThickness[j]);
      history[h + 1][u] = v;
    }
    // The line always shows four velocities and three thicknesses; layers the model lacks show 0.
    double shown[7] = {};
    for (int j = 0; j < 4; ++j)
      if (2 * j < unknowns) shown[j] = history[h][2 * j];
    for (int j = 0; j < 3; ++j)
      if (2 * j + 1 < unknowns) shown[4 + j] = history[h][2 * j + 1];
    progress.Progress(50, IterationLineY(h),
                  Printf(" iter=%d * %f %f %f %f * %f %f %f RMS=%f e=%f \n", h, shown[0], shown[1], shown[2], shown[3],
                         shown[4], shown[5], shown[6], rms, e));

    // With beta above 1 the steps grow to at most full length while the damping shrinks. For a
    // step of 0.25, a damping of 0.1 and beta = 2, the steps are 0.25, 0.5, 1, 1 and the dampings
    // 0.1, 0.05, 0.025, 0.0125. Beta also divides, so it must not be zero.
    step = std::min(step * o.optionBeta, 1.0);
    if (!d.vpFixed) {
      for (int j = 0; j < layers; ++j) {
        const float vpj = VpFromVs(d, static_cast<float>(history[h][2 * j]));
        d.solverVp[j] = vpj;
        d.solverDensity[j] = static_cast<float>(DensityFromVp(vpj));
      }
    }
    e = e / o.optionBeta;
  }

  for (int u = 0; u < unknowns; ++u) Unknown(model, u) = history[iterations][u];
  for (int j = 0; j < layers; ++j) {
    d.solverLayers[j].vs = model[j].vs;
    // The half-space thickness in d is left as it was, since the fit has no value for it.
    if (j < layers - 1) d.solverLayers[j].thickness = model[j].thickness;
  }
  // The profile form shows the fitted model: its velocities and the depths the fitted
  // thicknesses make.
  SolverToProfile(d);
  BestSolutionStore& b = d.best;
  // The fitted model is copied to the selected slot when one is selected, limited to four
  // velocities and three thicknesses.
  if (b.bestSelected == 1) {
    const int k = std::clamp(b.selectedBest, 0, kMaxBestSolutions - 1);
    for (int j = 0; j < std::min(layers, 4); ++j) b.bestVs[k][j] = static_cast<float>(model[j].vs);
    for (int j = 0; j < std::min(layers - 1, 3); ++j) b.bestThickness[k][j] = static_cast<float>(model[j].thickness);
  }
  return {0, iterations};
}

namespace {

// The linearised rows of one multi-curve iteration by curve: curve k's points touch its N - 1
// thicknesses and the N common velocities only. Its block holds unknown t (thickness t for
// t < N - 1, velocity t - N + 1 after them) at [t M_k + i].
struct CurveBlocks {
  // Curves lie one after another. With N = 3 and curves of 10 and 12 points, first is 0 and 10,
  // the second block starts at 5 * 10 = 50, and the whole array holds 110 values.
  int layers = 0;
  std::vector<std::size_t> first;  // first row (point) of each curve
  std::vector<int> points;
  std::vector<double> jacobian;    // curve k at (2N - 1) first[k]
  double* Block(int k) { return jacobian.data() + static_cast<std::size_t>(2 * layers - 1) * first[k]; }
  const double* Block(int k) const {
    return jacobian.data() + static_cast<std::size_t>(2 * layers - 1) * first[k];
  }
};

// The normal matrix as an arrow: per curve the thickness block T_k ((N-1) x (N-1)) and the
// thickness-velocity block C_k ((N-1) x N), and the velocity block V (N x N) of all curves.
struct ArrowNormal {
  // Thicknesses of different curves share no data row, so their products are zero and are not
  // stored. For 20 curves and 5 layers the arrow holds 20 * (16 + 20) + 25 = 745 values, against
  // 85 * 85 = 7225 in the dense matrix.
  int curves = 0, layers = 0;
  std::vector<double> t, c, v;
  double& T(int k, int a, int b) { return t[(static_cast<std::size_t>(k) * (layers - 1) + a) * (layers - 1) + b]; }
  double& C(int k, int a, int b) { return c[(static_cast<std::size_t>(k) * (layers - 1) + a) * layers + b]; }
  double& V(int a, int b) { return v[static_cast<std::size_t>(a) * layers + b]; }
  double T(int k, int a, int b) const { return t[(static_cast<std::size_t>(k) * (layers - 1) + a) * (layers - 1) + b]; }
  double C(int k, int a, int b) const { return c[(static_cast<std::size_t>(k) * (layers - 1) + a) * layers + b]; }
  double V(int a, int b) const { return v[static_cast<std::size_t>(a) * layers + b]; }
  // Element (row, column) of the whole matrix (unknowns: thicknesses curve by curve, then the
  // velocities); 0 where no row touches both.
  double At(int row, int col) const {
    // The velocity test must come first: with one layer th is 0, every index counts as a velocity,
    // and the divisions by th are not reached. Below the diagonal, C is read transposed. With 2
    // curves and 3 layers, element (5, 3) is C(1, 1, 1).
    const int th = layers - 1, firstVelocity = curves * th;
    if (row >= firstVelocity && col >= firstVelocity) return V(row - firstVelocity, col - firstVelocity);
    if (row >= firstVelocity) return C(col / th, col % th, row - firstVelocity);
    if (col >= firstVelocity) return C(row / th, row % th, col - firstVelocity);
    return row / th == col / th ? T(row / th, row % th, col % th) : 0.0;
  }
};

// One matrix entry of a listing, " %f ": most entries of a line's matrices are exact zeros,
// written without formatting.
void AppendEntry(std::string& text, double v) {
  // Negative zero goes through the formatter, which prints its sign, so the shortcut leaves the
  // listing unchanged.
  if (v == 0.0 && !std::signbit(v)) text += " 0.000000 ";
  else AppendPrintf(text, " %f ", v);
}

// Jacobian element (row, unknown) of the blocks, as the dense layout holds it.
double BlockElement(const CurveBlocks& b, int curveOfRow, int i, int u) {
  // Here i counts points within the curve, while u is the index in the whole model. With one layer
  // th is 0, and the velocity branch returns before u is divided by it.
  const int th = b.layers - 1, firstVelocity = static_cast<int>(b.first.size()) * th;
  const int mk = b.points[curveOfRow];
  const double* block = b.Block(curveOfRow);
  if (u >= firstVelocity) return block[static_cast<std::size_t>(th + u - firstVelocity) * mk + i];
  if (u / th != curveOfRow) return 0.0;
  return block[static_cast<std::size_t>(u % th) * mk + i];
}

// The normal matrix and right-hand side of the blocks. Every element is summed over its rows in
// ascending row order, curve after curve, as the dense products sum them (the rows that do not
// touch an element add exact zeros there): the same values bit for bit.
void ArrowNormalEquations(const CurveBlocks& b, std::span<const double> r, ArrowNormal& a, std::span<double> y) {
  const int curves = a.curves, n = a.layers, th = n - 1, firstVelocity = curves * th;
#pragma omp parallel for schedule(dynamic, 4)
  // Each curve writes its own T and C blocks and its own part of y, so the threads share no
  // output. Scheduling is dynamic because curves can differ in number of points.
  for (int k = 0; k < curves; ++k) {
    const int mk = b.points[k];
    const double* block = b.Block(k);
    const double* res = r.data() + b.first[k];
    for (int p = 0; p < th; ++p) {
      const double* jp = block + static_cast<std::size_t>(p) * mk;
      double rhs = 0.0;
      for (int i = 0; i < mk; ++i) rhs += jp[i] * res[i];
      y[k * th + p] = rhs;
      // One pass over the columns of the block fills both parts of a row: the first N - 1 products
      // go to T, the remaining N to C.
      for (int q = 0; q < 2 * n - 1; ++q) {
        const double* jq = block + static_cast<std::size_t>(q) * mk;
        double sum = 0.0;
        for (int i = 0; i < mk; ++i) sum += jp[i] * jq[i];
        if (q < th) a.T(k, p, q) = sum;
        else a.C(k, p, q - th) = sum;
      }
    }
  }
  // The velocity elements gather over every curve. The curve loop stays inside and sequential
  // because adding partial sums from threads would change the rounding.
  for (int p = 0; p < n; ++p) {
    double rhs = 0.0;
    for (int k = 0; k < curves; ++k) {
      const int mk = b.points[k];
      const double* jp = b.Block(k) + static_cast<std::size_t>(th + p) * mk;
      const double* res = r.data() + b.first[k];
      for (int i = 0; i < mk; ++i) rhs += jp[i] * res[i];
    }
    y[firstVelocity + p] = rhs;
  }
#pragma omp parallel for schedule(static)
  // Threads divide the rows of V, not the curves, so each element is still summed by one thread in
  // row order.
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q) {
      double sum = 0.0;
      for (int k = 0; k < curves; ++k) {
        const int mk = b.points[k];
        const double* jp = b.Block(k) + static_cast<std::size_t>(th + p) * mk;
        const double* jq = b.Block(k) + static_cast<std::size_t>(th + q) * mk;
        for (int i = 0; i < mk; ++i) sum += jp[i] * jq[i];
      }
      a.V(p, q) = sum;
    }
}

// q = A p over the arrow, each element summed over the columns in ascending order (the zeros of
// the dense matrix left out): what the dense product gives.
void ArrowApply(const ArrowNormal& a, const std::vector<double>& p, std::vector<double>& q) {
  // p and q must be different vectors, since q is written while p is still being read.
  const int curves = a.curves, n = a.layers, th = n - 1, firstVelocity = curves * th;
#pragma omp parallel for schedule(static)
  for (int k = 0; k < curves; ++k)
    for (int row = 0; row < th; ++row) {
      double sum = 0.0;
      for (int col = 0; col < th; ++col) sum += a.T(k, row, col) * p[k * th + col];
      for (int col = 0; col < n; ++col) sum += a.C(k, row, col) * p[firstVelocity + col];
      q[k * th + row] = sum;
    }
  for (int row = 0; row < n; ++row) {
    double sum = 0.0;
    // The stored C blocks serve here as their own transpose, with the thickness index first and
    // the velocity index second.
    for (int k = 0; k < curves; ++k)
      for (int col = 0; col < th; ++col) sum += a.C(k, col, row) * p[k * th + col];
    for (int col = 0; col < n; ++col) sum += a.V(row, col) * p[firstVelocity + col];
    q[firstVelocity + row] = sum;
  }
}

}  // namespace

std::size_t MultiCurveWorkspaceBytes(int curves, int layers, long long dataRows, int iterations) {
  // Negative inputs are raised to 0, and the layers to at least 1, before the unsigned arithmetic,
  // where they would wrap to huge sizes.
  const std::size_t k = static_cast<std::size_t>(std::max(curves, 0)), nl = static_cast<std::size_t>(std::max(layers, 1));
  const std::size_t rows = static_cast<std::size_t>(std::max(dataRows, 0LL));
  // Common velocities plus N - 1 thicknesses per curve. For 2 curves, 3 layers, 20 rows and 5
  // iterations n is 7, and the double arrays come to 120 + 29 + 42 + 56 = 247 values, or 1976
  // bytes.
  const std::size_t n = nl + k * (nl - 1);
  std::size_t doubles = 0;
  doubles += rows * (2 * nl - 1) + rows;                      // Jacobian blocks and residuals
  doubles += k * ((nl - 1) * (nl - 1) + (nl - 1) * nl) + nl * nl;  // the arrow
  doubles += static_cast<std::size_t>(std::max(iterations, 0) + 1) * n;  // model history
  doubles += 8 * n;                                           // step, start, conjugate gradients
  std::size_t bytes = doubles * sizeof(double);
  // Theoretical velocities and frequencies of every curve's model and perturbed models, and
  // the curves' copies.
  bytes += rows * 2 * nl * 2 * sizeof(float) + rows * 2 * sizeof(float);
  // Every curve has 2N trials, each with its own layers, Vp and density, plus a flat 256 bytes.
  bytes += k * 2 * nl * (nl * (sizeof(SolverLayer) + 2 * sizeof(double)) + 256);
  return bytes;
}

// Fits a section of curves with one common set of velocities and separate thicknesses. Each
// iteration loads the curves in turn, prepares every trial, computes them as one batch, solves one
// system for the whole line and stores the new columns back in the section. The next iteration
// loads those columns again, so the write-back is part of the loop and not just its output.
RoutineResult MultiCurveInversion(AnalysisData& d, SectionModel& section, const InversionOptions& o,
                                  const LayerBounds& bounds, int layerCount, Reporter& progress, TraceSink& log,
                                  TraceSink& rmsLog, int japaneseMessages, std::vector<float>* rmsHistory,
                                  const MultiCurveControl* control) {
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  const int curves = std::clamp(section.curveCount, 0, section.allocatedCurves());
  const int layers = std::clamp(layerCount, 0, kMaxFreeLayers);
  if (curves < 1 || layers < 1) return {0, 0};
  const bool dense = control && control->denseReference;
  std::vector<double> common(layers);
  // The starting velocities are taken before the first LoadCurve and ProfileToSolver, which put a
  // single curve's model in the same place.
  for (int j = 0; j < layers; ++j) common[j] = d.solverLayers[j].vs;
  // Vp and density as the dialog left them, kept for the whole run when they are fixed.
  const std::vector<double> fixedVp(d.solverVp.begin(), d.solverVp.begin() + layers);
  const std::vector<double> fixedDensity(d.solverDensity.begin(), d.solverDensity.begin() + layers);

  const int thicknesses = layers - 1;
  // Unknowns are the thicknesses curve by curve, then the velocities. With 4 curves and 3 layers n
  // is 11 and the velocities start at index 8.
  const int n = layers + curves * thicknesses;
  const int firstVelocity = curves * thicknesses;
  std::vector<int> pointsOf(curves);
  long long rows = 0;
  for (int k = 0; k < curves; ++k) {
    // These counts are fixed once and size every block, offset and trial of the run.
    pointsOf[k] = std::clamp(section.curvePointCount[k], 0, std::min(kMaxPoints, section.allocatedPoints()));
    rows += pointsOf[k];
  }
  const int m = static_cast<int>(rows);
  const int iterations = std::max(o.optionIterations, 0);

  // The workspace is estimated, and then taken, before anything changes.
  const std::size_t needed = MultiCurveWorkspaceBytes(curves, layers, rows, iterations) +
                             (dense ? (static_cast<std::size_t>(n) + 1) * (static_cast<std::size_t>(m) + n + 2) *
                                          sizeof(double)
                                    : 0);
  // A positive limit from the caller replaces the amount of memory the system reports.
  const std::size_t available = control && control->memoryLimit > 0 ? control->memoryLimit : AvailableMemoryBytes();
  const auto tooLarge = [&]() {
    constexpr double kMB = 1024.0 * 1024.0;
    // The need is rounded up and the available amount down, so a shortage of a fraction of a
    // megabyte still shows as two different numbers. The cap of 2.0e9 keeps both within an int.
    progress.Message(Printf(text(inversion_2d_texts::kLineNeedsMemory).data(),
                            static_cast<int>(std::min(std::ceil(needed / kMB), 2.0e9)),
                            static_cast<int>(std::min(available / kMB, 2.0e9))));
    return RoutineResult{kMultiCurveNoMemory, 0};
  };
  if (needed > available) return tooLarge();
  CurveBlocks blocks;
  ArrowNormal arrow;
  std::vector<double> history, r, dx, zero, norms(10);
  std::vector<TrialCurve> trials;
  // The estimate can pass and an allocation still fail. Both cases end in the same message and
  // result code, before any curve is loaded.
  try {
    blocks.layers = layers;
    blocks.points = pointsOf;
    blocks.first.assign(static_cast<std::size_t>(curves), 0);
    for (int k = 1; k < curves; ++k) blocks.first[k] = blocks.first[k - 1] + static_cast<std::size_t>(pointsOf[k - 1]);
    blocks.jacobian.assign(static_cast<std::size_t>(rows) * (2 * layers - 1), 0.0);
    arrow.curves = curves;
    arrow.layers = layers;
    arrow.t.assign(static_cast<std::size_t>(curves) * thicknesses * thicknesses, 0.0);
    arrow.c.assign(static_cast<std::size_t>(curves) * thicknesses * layers, 0.0);
    arrow.v.assign(static_cast<std::size_t>(layers) * layers, 0.0);
    history.assign(static_cast<std::size_t>(iterations + 1) * n, 0.0);
    r.assign(static_cast<std::size_t>(std::max(m, 1)), 0.0);
    dx.assign(static_cast<std::size_t>(n), 0.0);
    zero.assign(static_cast<std::size_t>(n), 0.0);
    trials.resize(static_cast<std::size_t>(curves) * 2 * layers);
  } catch (const std::bad_alloc&) {
    return tooLarge();
  }
  if (rmsHistory) rmsHistory->clear();
  progress.Message(Printf(text(kMatrixSize).data(), n, m));
  // The pointers stay valid through the run because the history is not resized after this.
  const auto row = [&](int h) { return history.data() + static_cast<std::size_t>(h) * n; };
  // Starting thicknesses come from each curve's own column, while the starting velocities are the
  // common ones saved above.
  for (int k = 0; k < curves; ++k) {
    LoadCurve(d, section, k);
    ProfileToSolver(d);
    for (int j = 0; j < thicknesses; ++j) {
      const int u = k * thicknesses + j;
      row(0)[u] = d.solverLayers[j].thickness;
      AppendPrintf(log.text, "%d %d %d %f \n", u, k, j, row(0)[u]);
    }
  }
  for (int j = 0; j < layers; ++j) {
    row(0)[firstVelocity + j] = common[j];
    AppendPrintf(log.text, "%d %d %f \n", firstVelocity + j, j, common[j]);
  }
  double step = o.optionAlpha, e = o.optionEpsilon;
  const double delta = o.optionDifference;
  std::vector<CurveSnapshot> snapshots(curves);
  // Per curve: the base model, then velocity j at 1 + j, then thickness j at 1 + layers + j.
  const int perCurve = 2 * layers;
  std::vector<std::vector<double>> curveVp(curves), curveDensity(curves);
  // The curve is found from the trial's position in the trials vector, so compute must be given
  // elements of that vector and not copies. With 3 layers there are 6 trials per curve, and trial
  // 14 belongs to curve 2.
  const auto compute = [&](TrialCurve& t) {
    return DispersionOf(d, snapshots[static_cast<std::size_t>(&t - trials.data()) / perCurve], t);
  };

  for (int h = 0; h < iterations; ++h) {
    progress.Progress(kStatusX, kStatusY, text(inversion_texts::kCalculatingTheory));
    const double* x = row(h);
    for (int k = 0; k < curves; ++k) {
      LoadCurve(d, section, k);
      ProfileToSolver(d);
      const int mk = pointsOf[k];
      // d holds one curve at a time, and the batch starts after the last one is loaded, so each
      // curve's data must be copied here.
      snapshots[k].frequency.assign(d.frequency.begin(), d.frequency.begin() + mk);
      snapshots[k].observed.assign(d.observedVelocity.begin(), d.observedVelocity.begin() + mk);
      AppendPrintf(log.text, "Curve=%d, # of data=%d \n", k, mk);
      std::vector<SolverLayer> model(d.solverLayers.begin(), d.solverLayers.begin() + layers);
      // Thicknesses and velocities are taken from the history row, replacing what the loaded
      // column gave for them.
      for (int j = 0; j < thicknesses; ++j) {
        model[j].thickness = x[k * thicknesses + j];
        AppendPrintf(log.text, "para2 mm=%d %f \n", k * thicknesses + j, model[j].thickness);
      }
      for (int j = 0; j < layers; ++j) {
        model[j].vs = x[firstVelocity + j];
        AppendPrintf(log.text, "para2 %d %f \n", j, model[j].vs);
      }
      // When Vp is fixed, the values saved at the start are used for every curve. Otherwise each
      // curve uses the ones ProfileToSolver has just left in d.
      curveVp[k] = d.vpFixed ? fixedVp : std::vector<double>(d.solverVp.begin(), d.solverVp.begin() + layers);
      curveDensity[k] =
          d.vpFixed ? fixedDensity : std::vector<double>(d.solverDensity.begin(), d.solverDensity.begin() + layers);
      for (int t = 0; t < perCurve; ++t) {
        TrialCurve& trial = trials[static_cast<std::size_t>(k) * perCurve + t];
        PrepareTrial(trial, model, curveVp[k], curveDensity[k], mk, d.modeCount);
        // With 3 layers, trials 1 to 3 raise velocities 0 to 2, and trials 4 and 5 raise
        // thicknesses 0 and 1. Trial 0 matches neither test and stays the base.
        if (t >= 1 && t <= layers) trial.layers[t - 1].vs += delta;
        if (t > layers) trial.layers[t - 1 - layers].thickness += delta;
      }
    }
    ComputeTrials(trials, compute);
    RelayTrialMessages(progress, trials);

    // Counts rows over the whole line, while i restarts with each curve.
    int at = 0;
    double sum = 0.0;
    for (int k = 0; k < curves; ++k) {
      const TrialCurve* t = &trials[static_cast<std::size_t>(k) * perCurve];
      const std::vector<float>& base = t[0].velocity;
      const int mk = pointsOf[k];
      double* block = blocks.Block(k);
      for (int i = 0; i < mk; ++i) {
        r[at + i] = static_cast<double>(snapshots[k].observed[i]) - base[i];
        sum += r[at + i] * r[at + i];
        AppendPrintf(log.text, "curve=%d %d obs=%f cal=%f \n", k, i, snapshots[k].observed[i], base[i]);
      }
      for (int j = 0; j < layers; ++j) {
        // Each layer gives a velocity derivative and, except for the half-space, a thickness
        // derivative.
        for (int kind = 0; kind < (j < thicknesses ? 2 : 1); ++kind) {
          // Three numberings meet here: the trial slot, the unknown in the whole model and the
          // column in the curve's block. For curve 1 of 2 with 3 layers, the thickness of layer 0
          // is slot 4, unknown 2, column 0, and its velocity is slot 1, unknown 4, column 2.
          const int slot = kind == 0 ? 1 + j : 1 + layers + j;
          const int u = kind == 0 ? firstVelocity + j : k * thicknesses + j;
          double* out = block + static_cast<std::size_t>(kind == 0 ? thicknesses + j : j) * mk;
          progress.Progress(kStatusX, kStatusY, Printf(text(kind == 0 ? kVelocityDerivative : kThicknessDerivative).data(), j));
          TracePerturbedModel(log.text, "model %f %f %f \n", t[slot].layers, t[0].layers, curveVp[k], curveDensity[k], delta);
          for (int i = 0; i < mk; ++i) {
            const double derivative = (static_cast<double>(t[slot].velocity[i]) - base[i]) / delta;
            out[i] = derivative;
            AppendPrintf(log.text, "%d %d cal=%f cal0=%f %f \n", u, at + i, t[slot].velocity[i], base[i], derivative);
          }
          log.Spill();
        }
      }
      at += mk;
    }
    // One RMS for the whole line: each point weighs the same, so a curve with more points counts
    // for more.
    const double rms = m > 0 ? std::sqrt(sum / m) : 0.0;
    if (rmsHistory) rmsHistory->push_back(static_cast<float>(rms));
    AppendPrintf(log.text, " e-matrix: m=%d n=%d ee=%f \n", n, m, e);
    at = 0;
    for (int k = 0; k < curves; ++k)
      for (int i = 0; i < pointsOf[k]; ++i, ++at) {
        for (int u = 0; u < n; ++u) AppendEntry(log.text, BlockElement(blocks, k, i, u));
        AppendPrintf(log.text, " %f \n", r[at]);
        log.Spill();
      }

    progress.Progress(kStatusX, kStatusY, text(kNormalProducts));
    if (dense) {
      // The reference: the dense Jacobian and normal matrix of the definition.
      LsqWorkspace ws(n, std::max(m, 1), 0);
      at = 0;
      for (int k = 0; k < curves; ++k)
        for (int i = 0; i < pointsOf[k]; ++i, ++at)
          for (int u = 0; u < n; ++u) ws.jacobian[u][at] = BlockElement(blocks, k, i, u);
      // The dense path takes the same right-hand side, damping, start and iteration limit as the
      // arrow path and also leaves its step in dx, so the code after the branch serves both.
      normal_matrix(ws.jacobian, ws.normal, n, m);
      normal_rhs(ws.jacobian, r, dx, n, m);
      for (int u = 0; u < n; ++u) ws.normal[u][u] += e;
      AppendPrintf(log.text, " f-matrix: m=%d m=%d ee=%f \n", n, n, e);
      for (int i = 0; i < n; ++i) {
        for (int u = 0; u < n; ++u) AppendEntry(log.text, ws.normal[i][u]);
        log.text += "\n";
        log.Spill();
      }
      progress.Progress(kStatusX, kStatusY, text(kMatrixInverse));
      cg_solve(ws.normal, dx, zero, n, 10, norms);
    } else {
      ArrowNormalEquations(blocks, r, arrow, dx);
      // The diagonals of the T blocks and of V together make up the whole diagonal, so this is the
      // same damping the dense path adds. It must follow ArrowNormalEquations, which overwrites
      // both.
      for (int k = 0; k < curves; ++k)
        for (int j = 0; j < thicknesses; ++j) arrow.T(k, j, j) += e;
      for (int j = 0; j < layers; ++j) arrow.V(j, j) += e;
      AppendPrintf(log.text, " f-matrix: m=%d m=%d ee=%f \n", n, n, e);
      for (int i = 0; i < n; ++i) {
        for (int u = 0; u < n; ++u) AppendEntry(log.text, arrow.At(i, u));
        log.text += "\n";
        log.Spill();
      }
      progress.Progress(kStatusX, kStatusY, text(kMatrixInverse));
      // dx goes in as the right-hand side and comes out as the step. At most 10 passes are made.
      // In exact arithmetic conjugate gradients may need as many passes as there are unknowns, so
      // on longer lines the step can be approximate.
      ConjugateGradients([&](const std::vector<double>& p, std::vector<double>& q) { ArrowApply(arrow, p, q); }, dx,
                         zero, n, 10, norms);
    }
    progress.Progress(kStatusX, kStatusY, text(kMatrixInverseDone));

    double* next = row(h + 1);
    for (int u = 0; u < n; ++u) {
      next[u] = x[u] + step * dx[u];
      AppendPrintf(log.text, "%d %d %f %f %f \n", h + 1, u, next[u], x[u], dx[u]);
    }
    // The bounds belong to the layer, so layer j has the same thickness limits in every curve.
    for (int k = 0; k < curves; ++k)
      for (int j = 0; j < thicknesses; ++j) {
        double& v = next[k * thicknesses + j];
        v = Clip(v, bounds.minThickness[j], bounds.maxThickness[j]);
      }
    // The half-space velocity is left free.
    for (int j = 0; j < thicknesses; ++j)
      next[firstVelocity + j] = Clip(next[firstVelocity + j], bounds.minVs[j], bounds.maxVs[j]);
    std::string line = Printf("iter=%d RMS=%f e=%f * ", h, rms, e);
    // The velocities printed are those after the step, while the RMS on the same line was measured
    // before it.
    for (int j = 0; j < layers; ++j) AppendPrintf(line, " %f ", next[firstVelocity + j]);
    line += "\n";
    progress.Progress(50, IterationLineY(h), line);
    rmsLog.text += line;

    step = std::min(step * o.optionBeta, 1.0);
    for (int j = 0; j < layers; ++j) common[j] = next[firstVelocity + j];
    e = e / o.optionBeta;
    // Each curve is loaded again before its model is replaced, because d still holds another
    // curve's data.
    for (int k = 0; k < curves; ++k) {
      LoadCurve(d, section, k);
      for (int j = 0; j < layers; ++j) {
        d.solverLayers[j].vs = common[j];
        if (j < thicknesses) d.solverLayers[j].thickness = next[k * thicknesses + j];
        AppendPrintf(log.text, "%d %f \n", j, d.solverLayers[j].thickness);
        // Loading a curve can bring other values into d, so the fixed Vp and density are put back
        // before the column is stored.
        if (d.vpFixed) {
          d.solverVp[j] = fixedVp[j];
          d.solverDensity[j] = fixedDensity[j];
        } else {
          const float vpj = VpFromVs(d, static_cast<float>(common[j]));
          d.solverVp[j] = vpj;
          d.solverDensity[j] = static_cast<float>(DensityFromVp(vpj));
        }
      }
      // The conversion must come before StoreColumn, so that the profile form already shows the
      // new model when the column is stored.
      SolverToProfile(d);
      StoreColumn(d, section, k);
    }
  }
  // At this point d holds the last curve of the line. With 0 iterations no column is stored, and
  // the section keeps its models.
  return {0, iterations};
}

}  // namespace tavrin
