// The multi-curve least squares with free thicknesses on a line at the program's full capacity:
// 201 curves of 201 points over 7 layers (n = 1213 unknowns, m = 40401 rows), one iteration on
// 2 threads, and the process's peak resident memory (the dense Jacobian alone would be 392 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/multilayer_inversion.h"
#include "bench_host.h"

namespace tavrin {
namespace {

constexpr int kCurves = 201, kPoints = 201, kLayers = 7;

// Curves of a site whose interfaces deepen along the line (4 .. 64 Hz), columns of 7 layers.
std::unique_ptr<Session> FullLine() {
  auto s = MakeSession();
  SectionModel& sec = s->section;
  sec.curveCount = kCurves;
  std::vector<float> f(kPoints), v(kPoints);
  for (int i = 0; i < kPoints; ++i) f[i] = 4.0f + 0.3f * i;
  for (int k = 0; k < kCurves; ++k) {
    const SolverLayer site[] = {{0.16, 0.002 + 0.00001 * k}, {0.22, 0.003}, {0.28, 0.004}, {0.34, 0.005},
                                {0.40, 0.006}, {0.46, 0.008}, {0.55, 99.0}};
    const double vp[] = {1.5, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0}, density[] = {1.8, 1.8, 1.85, 1.9, 1.9, 1.95, 2.0};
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
    double depth = 0.0;
    for (int l = 0; l <= kLayers; ++l) {
      const int j = std::min(l, kLayers - 1);
      sec.columnVs[k][l] = static_cast<float>(1.1 * site[j].vs);
      sec.boundaryElevation[k][l] = static_cast<float>(-1000.0 * depth);
      depth += l < kLayers - 1 ? 0.8 * site[l].thickness : 0.01;
    }
  }
  sec.boundaryColumnCount = sec.velocityColumnCount = kCurves;
  sec.layerNodes = sec.velocityLayerCount = kLayers;
  s->data.dataKind = DataKind::kSection;
  return s;
}

// The listings go nowhere (at this size one iteration's Jacobian listing is about 490 MB of text).
class Discard : public TraceSink {
 public:
  void Spill() override { text.clear(); }
};

// Run alone (--benchmark_filter) for a peak that is this run's.
void BM_MultiCurveIterationFullLine(benchmark::State& state) {
#ifdef _OPENMP
  omp_set_num_threads(2);
#endif
  bench::SilentHost host;
  long long points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = FullLine();
    points = 0;
    for (int k = 0; k < kCurves; ++k) points += s->section.curvePointCount[k];
    LoadCurve(s->data, s->section, 0);
    ProfileToSolver(s->data);
    InversionOptions o;
    o.optionIterations = 1;
    o.optionDifference = 1e-4;
    Discard trace, rms;
    state.ResumeTiming();
    const RoutineResult r =
        MultiCurveInversion(s->data, s->section, o, LayerBounds{}, kLayers, host, trace, rms, 0);
    benchmark::DoNotOptimize(r);
    if (r.status != 0) state.SkipWithError("the multi-curve inversion failed");
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["peak_rss_MB"] = bench::PeakResidentMB();
  state.counters["workspace_MB"] =
      static_cast<double>(MultiCurveWorkspaceBytes(kCurves, kLayers, points, 1)) / (1024.0 * 1024.0);
#ifdef _OPENMP
  omp_set_num_threads(omp_get_num_procs());
#endif
}
BENCHMARK(BM_MultiCurveIterationFullLine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace tavrin
