// The free-thickness and few-layer inversions on one thread and on all cores: the four-layer
// tool (8 grid curves per iteration) and the multi-curve inversion of a 10-curve line
// (8 curves per curve and iteration).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "core/conversions.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/few_layer_command.h"
#include "inversion/multilayer_inversion_command.h"
#include "bench_host.h"

namespace tavrin {
namespace {

// Answers every dialog with its defaults and every question with yes.
using DefaultsHost = bench::SilentHost;

// Sets the OpenMP thread count from the first argument, where 0 stands for all processors, and
// records the resolved number as a counter. The setting outlasts the benchmark, so each benchmark
// here calls this before its work. Without OpenMP the argument comes back unchanged, 0 included.
int UseThreads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
#ifdef _OPENMP
  const int used = threads > 0 ? threads : omp_get_num_procs();
  omp_set_num_threads(used);
  state.counters["threads"] = used;
  return used;
#else
  return threads;
#endif
}

// Both benchmarks use this folder as the session's working folder. Creating it again when it
// exists is harmless, and it is left in place afterwards.
std::filesystem::path TraceFolder() {
  const auto p = std::filesystem::temp_directory_path() / "tavrin_layered_model_bench";
  std::filesystem::create_directories(p);
  return p;
}

// The scale applies to Vs only. Vp is derived from the unscaled Vs, so with 1.2 the top layer gets
// Vs 0.18 but keeps the Vp that belongs to 0.15.
void SetFourLayerModel(AnalysisData& d, double scale) {
  const double vs[] = {0.15, 0.25, 0.40, 0.60}, h[] = {0.002, 0.004, 0.008, 99.0};
  d.layerCount = 4;
  for (int i = 0; i < 4; ++i) {
    d.solverLayers[i] = {vs[i] * scale, h[i]};
    d.solverVp[i] = VpFromVs(d, static_cast<float>(vs[i]));
    d.solverDensity[i] = 1.8 + 0.1 * i;
  }
}

void BM_FourLayerTool(benchmark::State& state) {
  UseThreads(state);
  auto start = MakeSession();
  AnalysisData& d = start->data;
  SetFourLayerModel(d, 1.0);
  // 31 points from 5 Hz in steps of 1.5 Hz end exactly at 50 Hz; the count, step and limits must
  // be changed together, here and in the call below.
  d.pointCount = d.theoryPointCount = 31;
  d.firstFrequency = 5.0f, d.frequencyStep = 1.5f, d.lastFrequency = 50.0f;
  // The observed curve has to be computed while the solver arrays still hold the true model,
  // because the next call overwrites them with the start model, whose Vs is 20 % too high.
  DispersionOnGrid(std::span<const SolverLayer>(d.solverLayers.data(), 4), std::span<const double>(d.solverVp.data(), 4),
                   std::span<const double>(d.solverDensity.data(), 4), 1.5, 5.0, 50.0, 31,
                   std::span<float>(d.frequency.data(), 31), std::span<float>(d.observedVelocity.data(), 31));
  SetFourLayerModel(d, 1.2);
  d.theoryValid = 1;
  auto s = MakeSession();
  s->workingFolder = TraceFolder();
  DefaultsHost host;
  for (auto _ : state) {
    // Restores the start model, so every iteration inverts the same problem; the cost of this copy
    // is part of the measured time.
    s->data = d;
    const int done = LsmInversionCommand(*s, host);
    benchmark::DoNotOptimize(done);
    // A run that stops early would look fast, so anything but 10 completed iterations is reported
    // as an error.
    if (done != 10) state.SkipWithError("the four-layer tool did not run 10 iterations");
  }
}
BENCHMARK(BM_FourLayerTool)->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten curves of 30 points over four layers whose interfaces deepen along the line.
void BuildLine(Session& s) {
  SectionModel& m = s.section;
  m.curveCount = 10;
  m.layerNodes = 4;
  std::vector<float> f(30), v(30);
  for (int i = 0; i < 30; ++i) f[i] = 5.0f + 1.5f * i;
  for (int k = 0; k < 10; ++k) {
    // The model is reset for each curve because the next line scales the thicknesses in place;
    // without the reset the factors would compound.
    SetFourLayerModel(s.data, 1.0);
    // Only the three layers above the half-space are stretched: the top one grows from 2 m at k =
    // 0 to 2.9 m at k = 9.
    for (int i = 0; i < 3; ++i) s.data.solverLayers[i].thickness *= 1.0 + 0.05 * k;
    DispersionAtFrequencies(std::span<const SolverLayer>(s.data.solverLayers.data(), 4),
                            std::span<const double>(s.data.solverVp.data(), 4),
                            std::span<const double>(s.data.solverDensity.data(), 4), f, v, 1, 0, {});
    m.curvePosition[k] = 5.0f * k;
    m.curvePointCount[k] = 30;
    double depth = 0.0;
    m.boundaryElevation[k][0] = 0.0f;
    for (int j = 0; j < 4; ++j) {
      m.columnVs[k][j] = static_cast<float>(1.1 * s.data.solverLayers[j].vs);
      // The start column is 10 % too thin, and its last layer gets a nominal 10 m instead of the
      // 99 km half-space. For k = 0 the boundaries lie at 0, -1.8, -5.4, -12.6 and -22.6 m.
      depth += j < 3 ? 0.9 * s.data.solverLayers[j].thickness : 0.01;
      m.boundaryElevation[k][j + 1] = static_cast<float>(-1000.0 * depth);
    }
    // Four layers have five boundary nodes, so the last velocity is repeated for the bottom node.
    m.columnVs[k][4] = m.columnVs[k][3];
    for (int i = 0; i < 30; ++i) m.curveFrequency[k][i] = f[i], m.curveVelocity[k][i] = 1000.0f * v[i], m.curveWeight[k][i] = 1;
  }
  s.data.dataKind = DataKind::kSection;
}

void BM_MultiCurveInversion(benchmark::State& state) {
  UseThreads(state);
  DefaultsHost host;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration gets a new session, built while the timer is paused, so no result of one
    // inversion becomes the start of the next.
    auto s = MakeSession();
    s->workingFolder = TraceFolder();
    BuildLine(*s);
    state.ResumeTiming();
    const int done = MultiCurveInversionCommand(*s, host);
    benchmark::DoNotOptimize(done);
    if (done != 1) state.SkipWithError("the multi-curve inversion did not run");
  }
}
BENCHMARK(BM_MultiCurveInversion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrin
