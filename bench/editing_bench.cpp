// Smoothing of a full section: 201 curves of 201 points on one frequency grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "editing/curve_smoothing.h"
#include "bench_host.h"
#include "editing/curve_smoothing_command.h"

namespace tavrin {
namespace {

using QuietHost = bench::SilentHost;

// Fills a section to capacity, every curve with kMaxCurvePoints points and equal weights, so each
// smoothing command has the largest input the arrays take.
std::unique_ptr<Session> FullSection() {
  auto s = MakeSession();
  s->workingFolder = std::filesystem::temp_directory_path();
  s->data.dataKind = DataKind::kSection;
  SectionModel& sec = s->section;
  sec.curveCount = kMaxCurves;
  for (int k = 0; k < kMaxCurves; ++k) {
    sec.curvePointCount[k] = kMaxCurvePoints;
    for (int i = 0; i < kMaxCurvePoints; ++i) {
      // The grid does not depend on k, so all curves share their frequencies: 3 Hz at i = 0, 53 Hz
      // at i = 200.
      sec.curveFrequency[k][i] = 3.0f + 0.25f * i;
      // A rising trend with a ripple of 20 on it gives the filters something to smooth; the 0.1 *
      // k phase makes neighbouring curves differ.
      sec.curveVelocity[k][i] = 150.0f + 2.0f * i + 20.0f * std::sin(0.1f * k + 0.3f * i);
      sec.curveWeight[k][i] = 1.0f;
    }
  }
  return s;
}

void BM_MedianFilterFullSection(benchmark::State& state) {
  auto s = FullSection();
  QuietHost host;
  // The section is built once, outside the loop, so each call works on it as the previous call
  // left it.
  for (auto _ : state) benchmark::DoNotOptimize(MedianFilterCommand(*s, host));
}
BENCHMARK(BM_MedianFilterFullSection)->Unit(benchmark::kMillisecond);

void BM_MultiCurveSmoothingFullSection(benchmark::State& state) {
  auto s = FullSection();
  QuietHost host;
  for (auto _ : state) benchmark::DoNotOptimize(SmoothMultipleCurvesCommand(*s, host));
}
BENCHMARK(BM_MultiCurveSmoothingFullSection)->Unit(benchmark::kMillisecond);

void BM_IndividualSmoothingFullSection(benchmark::State& state) {
  auto s = FullSection();
  QuietHost host;
  for (auto _ : state) benchmark::DoNotOptimize(SmoothIndividualCurvesCommand(*s, host));
}
BENCHMARK(BM_IndividualSmoothingFullSection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrin
