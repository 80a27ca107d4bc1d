#include "inversion/inversion1d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/phase_velocity_jacobian.h"
#include "forward/theoretical_curve.h"
#include "inversion/inversion_texts.h"
#include "inversion/least_squares.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr int kStatusX = 700, kStatusY = -68;
int IterationLineY(int h) { return -120 - 50 * h; }

// The N + 1 theoretical computations of one iteration: task 0 is the trial model, task j + 1
// the trial model with vs_j raised by the difference. Each task has its own model copy, output
// slot and message list, so the outcome does not depend on how tasks meet threads.
class Jacobian {
 public:
  // analytic: the trial model alone, its derivatives from the secular function (a stand-in
  // forward model has none, so it keeps the differences).
  Jacobian(const AnalysisData& d, int n, int m, const ForwardModel* forward, bool analytic)
      : d_(d), n_(n), m_(m), forward_(forward), analytic_(analytic && !forward),
        derivative_(analytic_ ? static_cast<std::size_t>(n) * m : 0),
        layers_(static_cast<std::size_t>(n + 1) * n),
        velocity_(static_cast<std::size_t>(n + 1) * m),
        status_(n + 1),
        messages_(n + 1) {
    const int threads =
#ifdef _OPENMP
        omp_get_max_threads();
#else
        1;
#endif
    scratch_.resize(threads);
    for (auto& t : scratch_) {
      t.frequency.resize(m);
      if (d.modeCount > 1) t.modes.resize(m);
    }
  }

  // Runs all tasks for the trial velocities x; the trial model's frequencies and modes go to
  // the slots of d (task 0 alone writes them).
  void Compute(const double* x, double delta, std::span<float> dFrequency, std::span<ModeSet> dModes) {
    for (int t = 0; t <= n_; ++t) {
      SolverLayer* layers = &layers_[static_cast<std::size_t>(t) * n_];
      for (int j = 0; j < n_; ++j) layers[j] = {x[j], d_.solverLayers[j].thickness};
      if (t > 0) layers[t - 1].vs += delta;
      messages_[t].texts.clear();
    }
    const int tasks = analytic_ ? 1 : n_ + 1;
#pragma omp parallel for schedule(dynamic, 1)
    for (int t = 0; t < tasks; ++t) {
      int thread = 0;
#ifdef _OPENMP
      thread = omp_get_thread_num();
#endif
      Scratch& sc = scratch_[thread];
      SolverOptions opt;
      opt.messages = &messages_[t];
      TheoryOutput out{Velocity(t),
                       t == 0 ? dFrequency.first(m_) : std::span<float>(sc.frequency),
                       t == 0 ? dModes : std::span<ModeSet>(sc.modes)};
      const std::span<const SolverLayer> layers(&layers_[static_cast<std::size_t>(t) * n_], n_);
      if (forward_) {
        status_[t] = (*forward_)(layers, out.velocity);
        continue;
      }
      status_[t] = TheoreticalVelocities(
          d_, layers,
          std::span<const double>(d_.solverVp.data(), n_), std::span<const double>(d_.solverDensity.data(), n_),
          m_, m_, out, opt);
    }
    if (analytic_ && status_[0] == 0)
      status_[0] = PhaseVelocityJacobian(
          std::span<const SolverLayer>(layers_.data(), n_), std::span<const double>(d_.solverVp.data(), n_),
          std::span<const double>(d_.solverDensity.data(), n_), dFrequency.first(m_), Velocity(0), derivative_);
  }

  // d(velocity of point i) / d(vs_j), km/s per km/s: analytic, or the difference quotient.
  void Row(int j, double delta, double* row) {
    const std::span<const float> base = Velocity(0);
    if (analytic_) {
      for (int i = 0; i < m_; ++i) {
        const double v = derivative_[static_cast<std::size_t>(j) * m_ + i];
        row[i] = std::isfinite(v) ? v : 0.0;
      }
      return;
    }
    const std::span<const float> pert = Velocity(j + 1);
    for (int i = 0; i < m_; ++i) row[i] = (static_cast<double>(pert[i]) - base[i]) / delta;
  }

  std::span<float> Velocity(int t) { return std::span<float>(&velocity_[static_cast<std::size_t>(t) * m_], m_); }
  // Failure codes summed in task order, each counted as negative so that a failure can never
  // pass for an iteration count.
  int Status() const {
    int sum = 0;
    for (int s : status_) sum -= std::abs(s);
    return sum;
  }
  void RelayMessages(Reporter& to) const {
    for (const auto& m : messages_)
      for (const auto& t : m.texts) to.Message(t);
  }

 private:
  struct Scratch {
    std::vector<float> frequency;
    std::vector<ModeSet> modes;
  };
  const AnalysisData& d_;
  int n_, m_;
  const ForwardModel* forward_;
  bool analytic_;
  std::vector<double> derivative_;  // layer j, point i at [j m + i]
  std::vector<SolverLayer> layers_;
  std::vector<float> velocity_;
  std::vector<int> status_;
  std::vector<CollectedMessages> messages_;
  std::vector<Scratch> scratch_;
};

}  // namespace

RoutineResult InvertCurve(Reporter& surface, AnalysisData& d, const InversionRun& run, std::span<float> rmsHistory,
                          const InversionOptions& options, int japaneseMessages, int* modelsEvaluated) {
  if (modelsEvaluated) *modelsEvaluated = 0;
  auto text = [&](const Text& t) { return Pick(t, japaneseMessages); };
  const int n = run.layerCount;
  const int m = d.pointCount;
  if (n < 1 || n > kMaxSolverLayers || m < 1 || m > kMaxPoints) return {-1, 0};
  const bool smoothing = run.regularization > 1e-7;
  const int rows = smoothing ? m + n - 1 : m;
  const int iterations = std::max(run.iterations, 0);

  LsqWorkspace ws(n, rows, iterations);
  const bool weighted = options.robust != 0 || options.weightByQuality != 0;
  std::vector<double> w(weighted ? rows : 0, 1.0);
  std::vector<double> r(rows, 0.0), dx(n, 0.0);

  if (d.theoryValid == 0 || d.dataKind == DataKind::kSection) ProfileToSolver(d);
  for (int j = 0; j < n; ++j) ws.history[0][j] = d.solverLayers[j].vs;
  double s = run.alpha, e = run.epsilon;

  Jacobian jac(d, n, m, run.forward, options.jacobian == JacobianKind::kAnalytic);
  const std::vector<double> startVp(d.solverVp.begin(), d.solverVp.begin() + n);
  const auto cancelled = [&]() {
    if (!surface.CancelRequested()) return false;
    std::copy(startVp.begin(), startVp.end(), d.solverVp.begin());
    return true;
  };
  int status = 0;
  int h = 0;
  float previousRms = 0.0f, currentRms = 0.0f;
  // The Vp with which the model before the current one was evaluated: a rising misfit returns to
  // that model exactly as it was computed.
  std::vector<double> previousVp = startVp;
  while (h < iterations) {
    const double* x = ws.history.RowData(h);
    surface.Progress(kStatusX, kStatusY, text(inversion_texts::kCalculatingTheory));
    for (int j = 0; j < n; ++j)
      surface.Progress(kStatusX, kStatusY, Printf(text(inversion_texts::kCalculatingDerivative).data(), j + 1));
    if (cancelled()) return {kRunCancelled, h};
    jac.Compute(x, run.difference, std::span<float>(d.frequency), std::span<ModeSet>(d.modeSets));
    jac.RelayMessages(surface);
    if (cancelled()) return {kRunCancelled, h};
    status = jac.Status();
    if (status != 0) return {status, h};

    const std::span<const float> base = jac.Velocity(0);
    for (int i = 0; i < m; ++i) r[i] = static_cast<double>(d.observedVelocity[i]) - base[i];
    if (weighted && d.dataLoaded == 1) {
      for (int i = 0; i < m; ++i) {
        // Recomputed from 1 every iteration: the quality factor applies once, not compounded.
        double wi = 1.0;
        if (options.robust)
          wi = robust_weight(options.robustConstant, static_cast<float>(100.0 * r[i] / d.observedVelocity[i]));
        if (options.weightByQuality) wi *= d.weight[i];
        w[i] = wi;
      }
    }
    for (int j = 0; j < n; ++j) {
      double* row = ws.jacobian.RowData(j);
      jac.Row(j, run.difference, row);
      if (smoothing) {
        for (int k = m; k < rows; ++k) row[k] = 0.0;
        if (j <= n - 2) row[m + j] = run.regularization;
        if (j >= 1) row[m + j - 1] = -run.regularization;
      }
    }

    double sum = 0.0;
    for (int i = 0; i < m; ++i) sum += r[i] * r[i];
    const float rms = static_cast<float>(std::sqrt(sum / m));
    previousRms = currentRms;
    currentRms = rms;
    if (static_cast<std::size_t>(h) < rmsHistory.size()) rmsHistory[h] = rms;
    if (modelsEvaluated) *modelsEvaluated = h + 1;
    surface.Progress(kStatusX, kStatusY, Printf(text(inversion_texts::kRmse).data(), rms));
    if (h > 0 && currentRms >= previousRms) {
      // The step overshot: the model before it is the best one of the run, and is kept.
      surface.Progress(50, IterationLineY(h), text(inversion_texts::kRmseIncreased));
      --h;
      std::copy(previousVp.begin(), previousVp.end(), d.solverVp.begin());
      break;
    }

    surface.Progress(kStatusX, kStatusY, text(inversion_texts::kJacobianDone));
    if (weighted) {
      weighted_normal_matrix(ws.jacobian, ws.normal, w, n, rows);
      weighted_normal_rhs(ws.jacobian, r, dx, w, n, rows);
    } else {
      normal_matrix(ws.jacobian, ws.normal, n, rows);
      normal_rhs(ws.jacobian, r, dx, n, rows);
    }
    surface.Progress(kStatusX, kStatusY, text(inversion_texts::kNormalDone));
    for (int i = 0; i < n; ++i) ws.normal[i][i] += e;
    surface.Progress(kStatusX, kStatusY, text(inversion_texts::kGaussDone));
    const int gauss = gauss_solve(ws.normal, dx, n, 1e-6);
    if (gauss != 0) {
      surface.Message(text(inversion_texts::kGaussFatal));
      status = gauss;
      break;
    }

    double* next = ws.history.RowData(h + 1);
    double fastest = -1.0e300;
    for (int i = 0; i < n; ++i) {
      next[i] = x[i] + s * dx[i];
      fastest = std::max(fastest, next[i]);
    }
    next[n - 1] = fastest;  // the half-space is never slower than a layer above it
    const int corrected =
        d.constraintEnabled ? ClipToRange(std::span<double>(next, n), run.minVelocity, run.maxVelocity) : 0;
    surface.Progress(50, IterationLineY(h),
                     Printf(text(corrected > 0 ? inversion_texts::kIterationClipped : inversion_texts::kIteration).data(), h, rms, e));

    s = std::min(s * run.beta, 1.0);
    std::copy(d.solverVp.begin(), d.solverVp.begin() + n, previousVp.begin());
    if (!d.vpFixed)
      for (int i = 0; i < n; ++i) d.solverVp[i] = d.vpSlope * x[i] + d.vpIntercept;
    e = e / run.beta;
    ++h;
  }

  for (int j = 0; j < n; ++j) d.solverLayers[j].vs = ws.history[h][j];
  if (status == 0) SolverToProfile(d);
  return {status, h};
}

int TheoryOfFinalModel(AnalysisData& d) {
  // The iterations' last forward run belongs to the model before the last update.
  const int rc = TheoryOfModel(d);
  d.theoryValid = rc == 0 ? 1 : 0;
  return rc;
}

}  // namespace tavrin
