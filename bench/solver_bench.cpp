// Dispersion solver: time per curve and secular-function evaluations per root, for the fast root
// search (arg 0) and the reference scan (arg 1). Paired plain evaluations count as two.
// On a busy machine the times scatter; instruction counts repeat. Those of one curve:
//   valgrind --tool=callgrind --toggle-collect='tavrin::DispersionAtFrequencies*'
//     tavrin_bench --benchmark_min_time=0 --benchmark_filter=<one case, e.g. Gradient15_30freq_1mode/0>
// (one iteration per case; the collected count is that curve's).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "core/analysis_data.h"
#include "core/conversions.h"
#include "forward/dispersion.h"
#include "forward/secular.h"

namespace {

using namespace tavrin;

struct BenchModel {
  std::vector<SolverLayer> layers;
  std::vector<double> vp;
  std::vector<double> density;
};

BenchModel ValidationModel() {
  return {{{0.2, 0.005}, {0.35, 0.010}, {0.6, 99.0}}, {0.5, 1.2, 1.8}, {1.8, 1.9, 2.0}};
}

// n layers (the last the half-space) with Vs rising linearly from 120 to 600 m/s over depthM
// metres; Vp and density from the default empirical relations.
BenchModel Gradient(int n, double depthM) {
  static const auto defaults = std::make_unique<AnalysisData>();
  BenchModel m;
  for (int i = 0; i < n; ++i) {
    const float vs = static_cast<float>(0.120 + (0.600 - 0.120) * i / (n - 1));
    const float vp = VpFromVs(*defaults, vs);
    m.layers.push_back({vs, i + 1 < n ? depthM * 0.001 / (n - 1) : 99.0});
    m.vp.push_back(vp);
    m.density.push_back(static_cast<float>(DensityFromVp(vp)));
  }
  return m;
}

std::vector<float> Frequencies(float f1, float f2, int count) {
  std::vector<float> f;
  for (int i = 0; i < count; ++i) f.push_back(f1 + (f2 - f1) * i / (count - 1));
  return f;
}

void RunCurve(benchmark::State& state, const BenchModel& m, const std::vector<float>& f,
              int modes) {
  SolverOptions o;
  o.search = state.range(0) == 0 ? RootSearch::kFast : RootSearch::kReferenceScan;
  SolverCounters counters;
  o.counters = &counters;
  std::vector<float> v(f.size());
  std::vector<ModeSet> modeSets(f.size());
  long long curves = 0;
  for (auto _ : state) {
    const int r = DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, modes, 1, modeSets, o);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(v.data());
    ++curves;
  }
  state.counters["evals_per_root"] =
      counters.rootsFound ? static_cast<double>(counters.secularEvaluations) / counters.rootsFound : 0;
  state.counters["evals_per_curve"] = static_cast<double>(counters.secularEvaluations) / curves;
  state.counters["roots_per_curve"] = static_cast<double>(counters.rootsFound) / curves;
  state.SetLabel(state.range(0) == 0 ? "fast" : "reference");
}

void BM_ValidationModel_5to40Hz(benchmark::State& state) {
  static const BenchModel m = ValidationModel();
  static const std::vector<float> f = Frequencies(5, 40, 8);
  RunCurve(state, m, f, 1);
}
void BM_Gradient15_30freq_1mode(benchmark::State& state) {
  static const BenchModel m = Gradient(15, 30.0);
  static const std::vector<float> f = Frequencies(5, 50, 30);
  RunCurve(state, m, f, 1);
}
void BM_Gradient15_30freq_4modes(benchmark::State& state) {
  static const BenchModel m = Gradient(15, 30.0);
  static const std::vector<float> f = Frequencies(5, 50, 30);
  RunCurve(state, m, f, 4);
}
void BM_Gradient50_30freq_1mode(benchmark::State& state) {
  static const BenchModel m = Gradient(50, 50.0);
  static const std::vector<float> f = Frequencies(5, 50, 30);
  RunCurve(state, m, f, 1);
}

// Models of the kinds that need the closer look of the fast search (m, m/s, g/cm3 rows, the last
// the half-space).
BenchModel FromMetres(std::initializer_list<std::array<double, 4>> rows) {
  BenchModel m;
  for (const auto& r : rows) {
    m.layers.push_back({r[1] * 0.001, r[0] * 0.001});
    m.vp.push_back(r[2] * 0.001);
    m.density.push_back(r[3]);
  }
  return m;
}

// A thin very slow top over a stiff layer: modes born in pairs.
void BM_SlowTop_30freq_4modes(benchmark::State& state) {
  static const BenchModel m = FromMetres({{1.263151, 56.338717, 200.708126, 1.567960234},
                                          {9.577437, 777.620780, 1316.024709, 1.868812939},
                                          {99000, 841.703264, 2466.144611, 1.727840737}});
  static const std::vector<float> f = Frequencies(10, 60, 30);
  RunCurve(state, m, f, 4);
}
// A pavement over soft layers.
void BM_Pavement_30freq_1mode(benchmark::State& state) {
  static const BenchModel m = FromMetres({{0.4, 1500, 2600, 2.3},
                                          {1.0, 100, 300, 1.7},
                                          {2.0, 150, 450, 1.75},
                                          {3.0, 250, 700, 1.8},
                                          {5.0, 400, 1100, 1.9},
                                          {99000, 490, 1400, 2.0}});
  static const std::vector<float> f = Frequencies(5, 50, 30);
  RunCurve(state, m, f, 1);
}
// A slow layer under a faster top: its modes crowd closer than the scan step.
void BM_LowVelocityLayer_30freq_1mode(benchmark::State& state) {
  static const BenchModel m = FromMetres({{2.63, 186, 1597, 1.64},
                                          {6.30, 85.4, 146, 1.585},
                                          {2.39, 305, 705, 1.606},
                                          {7.88, 365, 938, 1.744},
                                          {99000, 470, 1542, 1.864}});
  static const std::vector<float> f = Frequencies(5, 90, 30);
  RunCurve(state, m, f, 1);
}
// 60 layers rising with depth, alternately faster and slower, as inversions give them.
void BM_Zigzag60_30freq_1mode(benchmark::State& state) {
  static const BenchModel m = [] {
    BenchModel z;
    for (int i = 0; i < 60; ++i) {
      const double vs = (0.12 + 0.5 * i / 59.0) * (i % 2 ? 0.8 : 1.0);
      z.layers.push_back({vs, i + 1 < 60 ? 0.0005 : 99.0});
      z.vp.push_back(vs * 2.0);
      z.density.push_back(1.6 + 0.4 * vs);
    }
    return z;
  }();
  static const std::vector<float> f = Frequencies(5, 50, 30);
  RunCurve(state, m, f, 1);
}
// Crustal layers at low frequencies, three modes.
void BM_KmScale_20freq_3modes(benchmark::State& state) {
  static const BenchModel m = FromMetres({{400, 800, 1600, 2.0},
                                          {1200, 1800, 3300, 2.3},
                                          {2500, 2900, 5000, 2.6},
                                          {99000, 3600, 6200, 2.8}});
  static const std::vector<float> f = Frequencies(0.1f, 2.0f, 20);
  RunCurve(state, m, f, 3);
}

// One secular-function evaluation of the 15-layer gradient model near its fundamental root at
// 20 Hz, in each mode (0: X, 1: X and D, 2: X, D and W).
void BM_SecularFunction_Gradient15(benchmark::State& state) {
  static const BenchModel m = Gradient(15, 30.0);
  SolverModel model;
  BuildSolverModel(m.layers, m.vp, m.density, nullptr, model);
  const int mode = static_cast<int>(state.range(0));
  const double omega = 2.0 * 3.14159265358979323846 * 20.0;
  SecularState st;
  double c = 0.2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SecularFunction(model, omega, c, mode, st));
    benchmark::DoNotOptimize(st);
    c = c < 0.3 ? c + 1e-4 : 0.2;
  }
}

BENCHMARK(BM_SecularFunction_Gradient15)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ValidationModel_5to40Hz)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gradient15_30freq_1mode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gradient15_30freq_4modes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gradient50_30freq_1mode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlowTop_30freq_4modes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pavement_30freq_1mode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LowVelocityLayer_30freq_1mode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zigzag60_30freq_1mode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KmScale_20freq_3modes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
