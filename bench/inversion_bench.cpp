// A full 1D inversion: 15 layers, 30 observed points, 10 iterations, on one thread and on all
// cores (the N + 1 dispersion computations of each iteration run in parallel), with the
// difference Jacobian and with the analytic one.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "core/conversions.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/initial_model.h"
#include "inversion/inversion1d.h"
#include "bench_host.h"

namespace tavrin {
namespace {

using SilentSurface = bench::SilentHost;

// The observed curve of a four-layer site (30 points, 5..50 Hz) and a 15-layer start model
// from its depth conversion (variable thicknesses to 20 m).
std::unique_ptr<Session> Problem() {
  auto s = MakeSession();
  AnalysisData& d = s->data;
  const float vs[] = {0.15f, 0.25f, 0.40f, 0.60f};
  const float bottom[] = {0.002f, 0.006f, 0.014f};
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) d.vs[i] = vs[i];
  for (int i = 0; i < 3; ++i) d.depth[i + 1] = bottom[i];
  ProfileToSolver(d);
  d.pointCount = 30;
  for (int i = 0; i < 30; ++i) d.frequency[i] = 5.0f + 45.0f * i / 29.0f;
  DispersionAtFrequencies(std::span<const SolverLayer>(d.solverLayers.data(), 4),
                          std::span<const double>(d.solverVp.data(), 4),
                          std::span<const double>(d.solverDensity.data(), 4),
                          std::span<const float>(d.frequency.data(), 30),
                          std::span<float>(d.observedVelocity.data(), 30), 1, 0, {});
  d.dataLoaded = 1;
  d.layerCount = LayerBottoms(20.0f, 15, kThicknessVariable, s->section, kMaxSolverLayers, d.depth);
  std::vector<int> counts(15);
  DepthConversionVelocities(std::span<const float>(d.frequency.data(), 30),
                            std::span<const float>(d.observedVelocity.data(), 30), 15,
                            std::span<const float>(d.depth.data() + 1, 15), d.vs, counts);
  d.vs[14] = *std::max_element(d.vs.begin(), d.vs.begin() + 15);
  d.theoryValid = 0;
  return s;
}

void BM_Inversion1D(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
#ifdef _OPENMP
  omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
#endif
  const auto start = Problem();
  SilentSurface surface;
  InversionRun run;
  run.layerCount = 15;
  run.iterations = 10;
  std::vector<float> rms(10);
  auto s = MakeSession();
  for (auto _ : state) {
    s->data = start->data;
    InversionOptions options;
    options.jacobian = state.range(1) == 1 ? JacobianKind::kAnalytic : JacobianKind::kDifference;
    const RoutineResult done = InvertCurve(surface, s->data, run, rms, options);
    benchmark::DoNotOptimize(done);
    if (!done.ok() || done.count != 10) state.SkipWithError("the inversion did not run 10 iterations");
  }
#ifdef _OPENMP
  state.counters["threads"] = threads > 0 ? threads : omp_get_num_procs();
#endif
}
// {threads (0: all cores), Jacobian (0 difference, 1 analytic)}.
BENCHMARK(BM_Inversion1D)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tavrin
