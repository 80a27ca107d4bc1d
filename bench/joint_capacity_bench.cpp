// A line at the program's full capacity, 201 curves of 201 points under columns of 50 layers:
// one joint iteration on 2 threads with either Jacobian, and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/inversion_2d.h"
#include "bench_host.h"

namespace tavrin {
namespace {

constexpr int kCurves = 201, kPoints = 201, kLayers = 50;

// Curves of a three-layer site whose soft top thickens along the line (4 .. 64 Hz), and start
// columns of 50 layers of 0.6 m: a gradient with small velocity reversals, the same in every
// column (as a start from one profile), or, `distinct`, a little different in each (as every
// later iteration), so that no column's computation serves another.
std::unique_ptr<Session> FullLine(bool distinct) {
  auto s = MakeSession();
  SectionModel& sec = s->section;
  sec.curveCount = kCurves;
  std::vector<float> f(kPoints), v(kPoints);
  for (int i = 0; i < kPoints; ++i) f[i] = 4.0f + 0.3f * i;
  for (int k = 0; k < kCurves; ++k) {
    const SolverLayer site[] = {{0.16, 0.004 + 0.00003 * k}, {0.28, 0.010}, {0.50, 99.0}};
    const double vp[] = {1.5, 1.7, 2.0}, density[] = {1.8, 1.9, 2.0};
    std::fill(v.begin(), v.end(), std::numeric_limits<float>::quiet_NaN());
    DispersionAtFrequencies(site, vp, density, f, v, 1, 0, {});
    int points = 0;
    for (int i = 0; i < kPoints; ++i) {
      if (!std::isfinite(v[i])) continue;
      sec.curveFrequency[k][points] = f[i];
      sec.curveVelocity[k][points] = v[i] * 1000.0f;
      sec.curveWeight[k][points] = 1.0f;
      ++points;
    }
    sec.curvePointCount[k] = points;
    sec.curvePosition[k] = 1.0f * k;
    sec.curveSpread[k] = 24.0f;
    for (int l = 0; l <= kLayers; ++l) {
      const int j = std::min(l, kLayers - 1);
      const double scale = distinct ? 1.0 + 0.0005 * k : 1.0;
      sec.columnVs[k][l] = static_cast<float>(scale * (0.15 + 0.30 * j / (kLayers - 1) + 0.015 * std::sin(1.3 * j)));
      sec.boundaryElevation[k][l] = -0.6f * l;
    }
    sec.columnVs[k][kLayers - 1] = sec.columnVs[k][kLayers] = 0.50f;
  }
  sec.boundaryColumnCount = sec.velocityColumnCount = kCurves;
  sec.layerNodes = sec.velocityLayerCount = kLayers;
  s->data.dataKind = DataKind::kSection;
  return s;
}

// Args: 0 difference, 1 analytic; 0 start columns alike, 1 distinct. Run alone
// (--benchmark_filter) for a peak that is this run's.
void BM_JointIterationFullLine(benchmark::State& state) {
#ifdef _OPENMP
  omp_set_num_threads(2);
#endif
  bench::SilentHost host;
  int points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = FullLine(state.range(1) == 1);
    points = 0;
    for (int k = 0; k < kCurves; ++k) points += s->section.curvePointCount[k];
    InversionOptions o;
    o.optionIterations = 1;
    o.jacobian = state.range(0) == 1 ? JacobianKind::kAnalytic : JacobianKind::kDifference;
    state.ResumeTiming();
    const int result = InvertSection(host, s->section, s->data, o);
    benchmark::DoNotOptimize(result);
    if (result != 0) state.SkipWithError("the joint inversion failed");
  }
  state.counters["points"] = points;
  state.counters["peak_rss_MB"] = bench::PeakResidentMB();
  state.counters["workspace_MB"] =
      static_cast<double>(JointWorkspaceBytes(kCurves, kLayers, points)) / (1024.0 * 1024.0);
#ifdef _OPENMP
  omp_set_num_threads(omp_get_num_procs());
#endif
}
BENCHMARK(BM_JointIterationFullLine)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace tavrin
