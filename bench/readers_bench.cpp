// Reading and writing a full-capacity multi-curve file (201 curves of 201 points, 201 columns of
// 50 nodes) and a full analysis result (500 points, 99 layers).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/conversions.h"
#include "core/session.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/section_file.h"
#include "platform/host.h"
#include "platform/text_output.h"
#include "bench_host.h"

namespace {

using namespace tavrin;

// The process id in the name keeps benchmark processes running at the same time from sharing a
// file. It follows the given name, so the path does not end in that name's extension.
std::filesystem::path BenchFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string("tavrin_bench_") + name + "_" + std::to_string(::getpid()));
}

// Expects a section whose arrays hold at least 201 curves of 201 points and 201 columns of 50
// nodes. Velocities fall from 400 to 200 over 2 to 52 Hz, the same for every curve.
void FillSection(SectionModel& m) {
  m.curveCount = 201;
  for (int k = 0; k < 201; ++k) {
    m.curvePosition[k] = 2.0f * k;
    m.curveSpread[k] = 24.0f;
    m.curvePointCount[k] = 201;
    for (int i = 0; i < 201; ++i) {
      m.curveFrequency[k][i] = 2.0f + 0.25f * i;
      m.curveVelocity[k][i] = 400.0f - i;
      m.curveWeight[k][i] = 1.0f;
    }
  }
  m.boundaryColumnCount = m.velocityColumnCount = 201;
  m.layerNodes = m.velocityLayerCount = 50;
  for (int j = 0; j < 201; ++j)
    for (int i = 0; i < 50; ++i) {
      m.boundaryX[j][i] = 2.0f * j;
      m.boundaryElevation[j][i] = -0.5f * i;
      m.columnVs[j][i] = 0.1f + 0.01f * i;
    }
}

void BM_WriteSection(benchmark::State& state) {
  auto s = MakeSession();
  FillSection(s->section);
  const auto path = BenchFile("write.pvs");
  // Every iteration writes to the same path, so only one file has to be removed at the end.
  for (auto _ : state) benchmark::DoNotOptimize(WriteSection(s->section, path, 20));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteSection)->Unit(benchmark::kMillisecond);

void BM_ReadSection(benchmark::State& state) {
  auto s = MakeSession();
  FillSection(s->section);
  const auto path = BenchFile("read.pvs");
  // The file is written once, before timing starts, and read into a second session. That session
  // is not cleared between iterations, so reads after the first go into a model that is already
  // filled.
  WriteSection(s->section, path, 20);
  auto r = MakeSession();
  for (auto _ : state) benchmark::DoNotOptimize(ReadSection(r->section, path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSection)->Unit(benchmark::kMillisecond);

using SilentHost = bench::SilentHost;

void BM_ReadAnalysisResult(benchmark::State& state) {
  auto s = MakeSession();
  AnalysisData& d = s->data;
  d.pointCount = 500;
  for (int i = 0; i < 500; ++i) {
    d.frequency[i] = 1.0f + 0.1f * i;
    d.observedVelocity[i] = d.calculatedVelocity[i] = 0.3f;
  }
  d.layerCount = 99;
  for (int i = 0; i < 99; ++i) {
    // depth[i + 1] is the bottom of layer i, which gives 99 layers of 1 m reaching 0.099 km.
    d.depth[i + 1] = 0.001f * (i + 1);
    d.vs[i] = 0.1f + 0.005f * i;
  }
  // Derives the solver's layers from the profile, so it must follow the layer count, depths and
  // velocities set above and precede the write.
  ProfileToSolver(d);
  const auto path = BenchFile("result.rst");
  WriteAnalysisResult(*s, path);
  SilentHost host;
  for (auto _ : state) {
    // Resetting the count does not touch the data to be read, as the file was written before the
    // loop.
    s->data.pointCount = 0;  // no "Append data" question
    benchmark::DoNotOptimize(ReadAnalysisResult(*s, host, path));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadAnalysisResult)->Unit(benchmark::kMicrosecond);

// A full 500-point curve file read from memory, line by line.
void BM_ReadCurveText(benchmark::State& state) {
  std::string text;
  // The text is built once, outside the timing: the first column runs from 1.0 to 50.9, the second
  // from 400.0 down to 150.5.
  for (int i = 0; i < 500; ++i) AppendPrintf(text, "%f %f %f\n", 1.0 + 0.1 * i, 400.0 - 0.5 * i, 1.0);
  auto s = MakeSession();
  SilentHost host;
  for (auto _ : state) {
    s->data.pointCount = 0;  // no "Append data" question
    benchmark::DoNotOptimize(ReadObservedCurve(*s, host, text, 1, "bench.pv"));
  }
}
BENCHMARK(BM_ReadCurveText)->Unit(benchmark::kMicrosecond);

}  // namespace
