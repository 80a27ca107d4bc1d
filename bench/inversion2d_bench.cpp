// The joint 2D inversion of a synthetic line (24 curves of 25 points, 12 layers, 3 iterations) on
// one thread and on all cores, and the normal equations of the joint problem formed densely and
// over the nonzeros only.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "core/session.h"
#include "forward/dispersion.h"
#include "inversion/inversion_2d.h"
#include "inversion/least_squares.h"
#include "bench_host.h"

namespace tavrin {
namespace {

using SilentHost = bench::SilentHost;

constexpr int kCurves = 24, kPoints = 25, kLayers = 12;

// Curves of a two-layer site whose soft top thickens along the line, and start columns of 12
// layers of 2 m with a uniform gradient.
std::unique_ptr<Session> Line() {
  auto s = MakeSession();
  SectionModel& sec = s->section;
  sec.curveCount = kCurves;
  for (int k = 0; k < kCurves; ++k) {
    const SolverLayer site[] = {{0.18, 0.006 + 0.0002 * k}, {0.40, 99.0}};
    const double vp[] = {1.6, 2.0}, density[] = {1.8, 2.0};
    std::vector<float> f(kPoints), v(kPoints);
    for (int i = 0; i < kPoints; ++i) f[i] = 4.0f + 1.0f * i;
    DispersionAtFrequencies(site, vp, density, f, v, 1, 0, {});
    sec.curvePosition[k] = 2.0f * k;
    sec.curveSpread[k] = 24.0f;
    sec.curvePointCount[k] = kPoints;
    for (int i = 0; i < kPoints; ++i) {
      sec.curveFrequency[k][i] = f[i];
      sec.curveVelocity[k][i] = v[i] * 1000.0f;
      sec.curveWeight[k][i] = 1.0f;
    }
    for (int l = 0; l <= kLayers; ++l) {
      sec.columnVs[k][l] = 0.16f + 0.02f * std::min(l, kLayers - 1);
      sec.boundaryElevation[k][l] = -2.0f * l;
    }
  }
  sec.boundaryColumnCount = sec.velocityColumnCount = kCurves;
  sec.layerNodes = sec.velocityLayerCount = kLayers;
  s->data.dataKind = DataKind::kSection;
  return s;
}

void BM_JointInversion2D(benchmark::State& state) {
#ifdef _OPENMP
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
#endif
  SilentHost host;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Line();
    InversionOptions o;
    o.optionIterations = 3;
    state.ResumeTiming();
    const int result = InvertSection(host, s->section, s->data, o);
    benchmark::DoNotOptimize(result);
    if (result != 0) state.SkipWithError("the joint inversion failed");
  }
#ifdef _OPENMP
  omp_set_num_threads(omp_get_num_procs());
#endif
}
BENCHMARK(BM_JointInversion2D)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Jacobian shaped like the joint problem of `curves` curves of 27 points and 15 layers: data
// and vertical rows per column, horizontal rows between neighbours.
struct JointShape {
  int n = 0, m = 0;
  DMatrix jacobian;
  std::vector<double> r;
  explicit JointShape(int curves) {
    const int layers = 15, points = 27;
    n = curves * layers;
    m = curves * (points + layers - 1) + (curves - 1) * layers;
    jacobian = dmatrix(0, n, 0, m);
    r.assign(m, 0.01);
    int row = 0;
    for (int k = 0; k < curves; ++k) {
      for (int j = 0; j < layers; ++j)
        for (int i = 0; i < points; ++i) jacobian[k * layers + j][row + i] = 0.1 + 0.001 * (i + j);
      row += points;
      for (int t = 0; t + 1 < layers; ++t, ++row) {
        jacobian[k * layers + t][row] = 0.1;
        jacobian[k * layers + t + 1][row] = -0.1;
      }
    }
    for (int k = 0; k + 1 < curves; ++k)
      for (int j = 0; j < layers; ++j, ++row) {
        jacobian[k * layers + j][row] = 0.1 * (j + 1);
        jacobian[(k + 1) * layers + j][row] = -0.1 * (j + 1);
      }
  }
};

void BM_NormalEquationsDense(benchmark::State& state) {
  JointShape p(static_cast<int>(state.range(0)));
  DMatrix normal = dmatrix(0, p.n, 0, p.n);
  std::vector<double> y(p.n);
  for (auto _ : state) {
    normal_matrix(p.jacobian, normal, p.n, p.m);
    normal_rhs(p.jacobian, p.r, y, p.n, p.m);
    benchmark::DoNotOptimize(normal.data());
  }
}
BENCHMARK(BM_NormalEquationsDense)->Arg(31)->Unit(benchmark::kMillisecond);

void BM_NormalEquationsSparse(benchmark::State& state) {
  JointShape p(static_cast<int>(state.range(0)));
  DMatrix normal = dmatrix(0, p.n, 0, p.n);
  std::vector<double> y(p.n);
  for (auto _ : state) {
    SparseNormalEquations(p.jacobian, p.r, normal, y, p.n, p.m);
    benchmark::DoNotOptimize(normal.data());
  }
}
BENCHMARK(BM_NormalEquationsSparse)->Arg(31)->Arg(101)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrin
