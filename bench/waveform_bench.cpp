// Waveform modelling: one finite-difference time step of the 200 x 100 grid (P-SV arg 0, SH
// arg 1), the default 200 ms run of the synthetic model, and one generation of the genetic
// algorithm on a three-layer curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/analysis_data.h"
#include "core/conversions.h"
#include "forward/theoretical_curve.h"
#include "waveform/fd_grid.h"
#include "waveform/fd_kernel.h"
#include "waveform/genetic_algorithm.h"
#include "waveform/wavelet.h"

namespace {

using namespace tavrin;

// The simulation is built ahead of the timed loop, so its setup is not measured and each step
// follows on from the one before.
void BM_FdStep(benchmark::State& state) {
  FdRun run;
  BuildHomogeneousFdGrid(600, 200, 1800, 0.5, run);
  run.waveType = static_cast<int>(state.range(0));
  std::vector<double> w(2001);
  MakeWavelet(kRicker, 15.0, run.dt, w);
  FdSimulation sim(run);
  int s = 0;
  for (auto _ : state) {
    // Wraps the step index inside the 2001 wavelet entries: s = 1999 passes 1999, s = 2000 passes
    // 0 again, however many iterations the library runs.
    sim.Step(s % 2000, w);
    ++s;
  }
  // The flag has the library multiply nx * nz by the iteration count and divide by the elapsed
  // time.
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(run.nx) * run.nz, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FdStep)->Arg(0)->Arg(1);

// The "Finite-difference calculation" defaults on the "Modeling(1D)" model: 2001 steps.
void BM_FdDefaultRun(benchmark::State& state) {
  AnalysisData d;
  BuildSyntheticModel(d, 25.0f, 4.5f, 30.0f, 60);
  FdRun run;
  BuildFdGrid(d, 0.5, run);
  run.nt = 2000;
  std::vector<double> w(2001);
  MakeWavelet(kRicker, 15.0, run.dt, w);
  std::vector<float> traces(48 * 201);
  for (auto _ : state) benchmark::DoNotOptimize(RunFd(run, w, traces.data(), 201, 201));
}
BENCHMARK(BM_FdDefaultRun)->Unit(benchmark::kMillisecond);

// One generation of 100 three-layer models against a 20-point curve.
void BM_GaGeneration(benchmark::State& state) {
  AnalysisData d;
  d.layerCount = 3;
  d.depth[1] = 0.003f;
  d.depth[2] = 0.008f;
  d.vs[0] = 0.15f, d.vs[1] = 0.25f, d.vs[2] = 0.4f;
  // Must follow the profile values above and precede the search bands, which read solverLayers.
  ProfileToSolver(d);
  d.pointCount = 20;
  for (int i = 0; i < 20; ++i) d.frequency[i] = 6.0f + 2.0f * i;
  for (int i = 0; i < 20; ++i) d.observedVelocity[i] = 0.2f;
  d.dataLoaded = 1;
  GaSearch search;
  search.population = 100;
  search.iterations = 1;
  for (int i = 0; i < 3; ++i) search.parameters.push_back(VelocityBand(d.solverLayers[i].vs, 0.5, 5));
  // Scores one candidate: only the three vs values vary, set in a copy of the layers so that d
  // stays the same for the next candidate. The misfit is the root mean square over 20 points; if
  // each point is off by 0.01, rms is 0.01. It captures d by reference, so d must outlive the
  // search.
  search.evaluate = [&](std::span<const double> v, double& rms) {
    std::vector<SolverLayer> layers(d.solverLayers.begin(), d.solverLayers.begin() + 3);
    for (int i = 0; i < 3; ++i) layers[i].vs = v[i];
    std::vector<float> c(20), f(20);
    const int status = TheoreticalVelocities(d, layers, std::span<const double>(d.solverVp.data(), 3),
                                             std::span<const double>(d.solverDensity.data(), 3), 20, 20, {c, f, {}});
    double sum = 0;
    for (int i = 0; i < 20; ++i) sum += (d.observedVelocity[i] - c[i]) * (d.observedVelocity[i] - c[i]);
    rms = std::sqrt(sum / 20);
    return status;
  };
  for (auto _ : state) {
    // Fresh seed and population in each iteration, so that each one repeats the same search;
    // building them is part of the measured time.
    GaRandom random(1);
    GaPopulation pop(100, 3, 5);
    std::vector<double> rms;
    std::vector<int> ranking;
    benchmark::DoNotOptimize(RunGeneticSearch(search, random, pop, rms, ranking));
  }
}
BENCHMARK(BM_GaGeneration)->Unit(benchmark::kMillisecond);

}  // namespace
