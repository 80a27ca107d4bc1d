/*
 * Repeats a curve inversion on randomly perturbed copies of the data and starting model, then
 * condenses the resulting velocities into percentiles per layer. Every run draws from a stream
 * fixed by its index, works on its own copy of the analysis data and writes only its own slots in
 * `models` and `ok`, which lets the loop run in parallel. Results are gathered serially in index
 * order, with failures counted instead of kept.
 */
#include "inversion/ensemble.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/conversions.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {

namespace {

// Discards what the inversions report, since several of them may run at once on different threads.
class QuietReporter : public Reporter {
 public:
  void Message(std::string_view) override {}
  void Progress(int, int, std::string_view) override {}
};

}  // namespace

double EnsembleRandom::Normal() {
  // Uniform can return exactly 0, whose logarithm is infinite, so such draws are repeated.
  double u = Uniform();
  while (u <= 0.0) u = Uniform();
  const double v = Uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
}

InversionRun InversionRunFrom(const InversionSettings& set, const AnalysisData& d) {
  InversionRun run;
  run.layerCount = d.layerCount;
  run.alpha = set.lsmAlpha;
  run.beta = set.lsmBeta;
  run.epsilon = set.lsmEpsilon;
  run.iterations = set.lsmIterations;
  run.difference = set.options.optionDifference;
  run.regularization = set.lsmRegularization;
  run.maxVelocity = d.constraintMaxVelocity;
  run.minVelocity = d.constraintMinVelocity;
  return run;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  // Fractional position in the sorted values: five values and p = 5 give 0.2, so the result is 0.8
  // v[0] + 0.2 v[1].
  const double at = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(at));
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (at - static_cast<double>(lo)) * (v[hi] - v[lo]);
}

EnsembleResult RunEnsemble(const AnalysisData& start, const InversionRun& run, const InversionOptions& options,
                           std::span<const double> sigmaKmS, const EnsembleSettings& settings,
                           const std::function<void(int)>& progress) {
  EnsembleResult out;
  out.runs = std::max(settings.runs, 0);
  const int n = std::clamp(start.layerCount, 0, kMaxSolverLayers);
  const int m = std::clamp(start.pointCount, 0, kMaxPoints);
  std::vector<std::vector<float>> models(static_cast<std::size_t>(out.runs));
  // Not vector<bool>, whose packed bits would make neighbouring runs write to the same memory.
  std::vector<char> ok(static_cast<std::size_t>(out.runs), 0);
#ifdef _OPENMP
  const int batch = progress ? std::max(1, omp_get_max_threads()) : std::max(out.runs, 1);
#else
  const int batch = progress ? 1 : std::max(out.runs, 1);
#endif
  for (int first = 0; first < out.runs; first += batch) {
    const int last = std::min(out.runs, first + batch);
#pragma omp parallel for schedule(dynamic, 1)
    for (int k = first; k < last; ++k) {
      // Each run's stream: the seed and the run's index, mixed.
      EnsembleRandom random = EnsembleRandom::Stream(settings.seed, static_cast<std::uint64_t>(k));
      auto d = std::make_unique<AnalysisData>(start);
      for (int i = 0; i < m; ++i) {
        // No sigma means no noise, and a list shorter than the curve repeats its last value for
        // the remaining points.
        const double sigma =
            sigmaKmS.empty() ? 0.0 : sigmaKmS[sigmaKmS.size() == 1 ? 0 : std::min<std::size_t>(i, sigmaKmS.size() - 1)];
        const double v = d->observedVelocity[i] + sigma * random.Normal();
        // Limits a large negative draw: an observed 0.4 never falls below 0.02.
        d->observedVelocity[i] = static_cast<float>(std::max(v, 0.05 * d->observedVelocity[i]));
      }
      for (int j = 0; j < n; ++j) {
        // A spread of 0.1 and a draw of 0.75 give the factor 1.05. These draws follow the noise
        // draws in the same stream, so swapping the two loops changes the results for a given
        // seed.
        double v = d->vs[j] * (1.0 + settings.startSpread * (2.0 * random.Uniform() - 1.0));
        if (d->constraintEnabled)
          v = std::clamp(v, static_cast<double>(run.minVelocity), static_cast<double>(run.maxVelocity));
        d->vs[j] = static_cast<float>(v);
      }
      d->theoryValid = 0;
      d->vpFixed = 0;  // as the inversion command runs it
      QuietReporter quiet;
      std::vector<float> history(static_cast<std::size_t>(std::max(run.iterations, 0)));
      const RoutineResult r = InvertCurve(quiet, *d, run, history, options);
      if (!r.ok()) continue;
      std::vector<float> vs(static_cast<std::size_t>(n));
      for (int j = 0; j < n; ++j) vs[j] = static_cast<float>(d->solverLayers[j].vs);
      models[k] = std::move(vs);
      ok[k] = 1;
    }
    if (progress) progress(last);
  }
  for (int k = 0; k < out.runs; ++k) {
    if (ok[k])
      out.vs.push_back(std::move(models[k]));
    else
      ++out.failed;
  }
  // With no successful run the percentile vectors stay empty rather than holding NaN.
  for (int j = 0; j < n && !out.vs.empty(); ++j) {
    std::vector<double> layer;
    for (const auto& model : out.vs) layer.push_back(model[j]);
    out.p05.push_back(static_cast<float>(Percentile(layer, 5)));
    out.median.push_back(static_cast<float>(Percentile(layer, 50)));
    out.p95.push_back(static_cast<float>(Percentile(layer, 95)));
  }
  return out;
}

}  // namespace tavrin
