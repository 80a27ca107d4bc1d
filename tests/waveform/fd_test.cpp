#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "waveform/fd_grid.h"
#include "waveform/fd_kernel.h"
#include "waveform/wavelet.h"

namespace tavrin {
namespace {

// The time (samples, interpolated) at which |trace| first exceeds `fraction` of its largest
// value before sample `end`.
double Onset(const float* trace, int end, double fraction) {
  float largest = 0.0f;
  for (int j = 0; j < end; ++j) largest = std::max(largest, std::fabs(trace[j]));
  const double level = fraction * largest;
  for (int j = 1; j < end; ++j) {
    const double a = std::fabs(trace[j - 1]), b = std::fabs(trace[j]);
    if (b > level) return j - 1 + (level - a) / (b - a);
  }
  return -1.0;
}

// Least-squares slope of distance (m) against time (s): the apparent velocity of a pick.
double Velocity(const std::vector<double>& distanceM, const std::vector<double>& timeS) {
  double mx = 0, my = 0;
  for (size_t i = 0; i < timeS.size(); ++i) mx += timeS[i], my += distanceM[i];
  mx /= timeS.size();
  my /= timeS.size();
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < timeS.size(); ++i) {
    sxy += (timeS[i] - mx) * (distanceM[i] - my);
    sxx += (timeS[i] - mx) * (timeS[i] - mx);
  }
  return sxy / sxx;
}

std::vector<float> Record(const FdRun& run, int waveletType, double f) {
  std::vector<double> w(static_cast<size_t>(run.nt + 1));
  EXPECT_EQ(MakeWavelet(waveletType, f, run.dt, w), 0);
  const int ns = FdSampleCount(run.nt);
  std::vector<float> traces(static_cast<size_t>(run.receiverCount) * ns);
  EXPECT_EQ(RunFd(run, w, traces.data(), ns, ns), ns);
  return traces;
}

TEST(FdGrid, DefaultGridGeometry) {
  FdRun run;
  BuildHomogeneousFdGrid(600, 200, 1800, 0.5, run);
  EXPECT_EQ(run.nx, 200);
  EXPECT_EQ(run.nz, 100);
  EXPECT_DOUBLE_EQ(run.dt, 0.0001);
  EXPECT_DOUBLE_EQ(run.nx * run.dx, 100.0);
  EXPECT_DOUBLE_EQ(run.nz * run.dx, 50.0);
  EXPECT_DOUBLE_EQ(run.sourceColumn * run.dx, 26.0);
  ASSERT_EQ(run.receiverCount, 48);
  EXPECT_DOUBLE_EQ(run.receivers[0].column * run.dx, 27.0);
  EXPECT_DOUBLE_EQ(run.receivers[47].column * run.dx, 74.0);
  for (int r = 0; r < 48; ++r) EXPECT_EQ(run.receivers[r].row, 0);
  EXPECT_EQ(FdSampleCount(2000), 201);
}

TEST(FdGrid, LayersFromTheSolverModel) {
  AnalysisData d;
  d.layerCount = 2;
  d.solverLayers[0] = {0.15, 0.002};  // 2 m
  d.solverLayers[1] = {0.3, 99.0};
  d.solverVp[0] = 1.4565;
  d.solverVp[1] = 1.623;
  d.solverDensity[0] = 1.76;
  d.solverDensity[1] = 1.82;
  FdRun run;
  ASSERT_EQ(BuildFdGrid(d, 0.5, run), 0);
  // Rows at depths 0.25, 0.75, 1.25, 1.75 m are in the top layer; 2.25 m and deeper in the
  // half-space, down to the grid bottom.
  for (int k : {0, 3}) {
    EXPECT_FLOAT_EQ(run.vs[k][0], 150.0f);
    EXPECT_FLOAT_EQ(run.vp[k][199], 1456.5f);
    EXPECT_FLOAT_EQ(run.density[k][100], 1760.0f);
  }
  for (int k : {4, 99}) {
    EXPECT_FLOAT_EQ(run.vs[k][0], 300.0f);
    EXPECT_FLOAT_EQ(run.density[k][0], 1820.0f);
  }
  EXPECT_DOUBLE_EQ(FdMaximumFrequency(run), 30.0);  // 150 m/s over ten 0.5 m cells
  const std::string text = FormatFdModelFile(run);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "0 0 1456.500000 150.000000 1760.000000 \n");
  EXPECT_NE(text.find("0 99 1623.000000 300.000000 1820.000000 \n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
}

TEST(FdGrid, RefusesModelsThatCannotBeGridded) {
  AnalysisData d;
  FdRun run;
  EXPECT_EQ(BuildFdGrid(d, 0.5, run), -1);  // no layers
  d.layerCount = 2;
  d.solverLayers[0] = {0.15, 0.002};
  d.solverLayers[1] = {0.3, 99.0};
  d.solverVp[0] = 1.4;
  d.solverVp[1] = 1.6;
  d.solverDensity[0] = 1.7;
  d.solverDensity[1] = 0.0;  // no density: no buoyancy
  EXPECT_EQ(BuildFdGrid(d, 0.5, run), 2);
  d.solverDensity[1] = 1.8;
  d.solverLayers[0].vs = NAN;
  EXPECT_EQ(BuildFdGrid(d, 0.5, run), 1);
  d.solverLayers[0].vs = 0.15;
  EXPECT_EQ(BuildFdGrid(d, 0.0, run), -1);
}

// SH in a homogeneous half-space: the surface receivers see the direct S wave only, whose
// onset moves out at vs.
TEST(FdPhysics, ShArrivalsMoveOutAtTheShearVelocity) {
  FdRun run;
  BuildHomogeneousFdGrid(600, 200, 1800, 0.5, run);
  run.waveType = 1;
  run.nt = 3000;
  const std::vector<float> traces = Record(run, kRicker, 15.0);
  const int ns = FdSampleCount(run.nt);
  std::vector<double> x, t;
  for (int r = 9; r < 48; r += 6) {
    x.push_back(2.0 * (r + 1) * run.dx);
    t.push_back(Onset(&traces[static_cast<size_t>(r) * ns], ns, 0.1) * 10 * run.dt);
  }
  EXPECT_NEAR(Velocity(x, t), 200.0, 200.0 * 0.02);
}

// P-SV: below the source, the first arrival is the P wave, moving out at vp; the S wave arrives
// later at vs.
TEST(FdPhysics, PArrivalsBelowTheSourceMoveOutAtThePVelocity) {
  FdRun run;
  BuildHomogeneousFdGrid(600, 300, 1800, 0.5, run);
  run.nt = 2000;
  run.receiverCount = 0;
  for (int k = 35; k <= 75; k += 5) run.receivers[run.receiverCount++] = {run.sourceColumn, k};
  const std::vector<float> traces = Record(run, kRicker, 40.0);
  const int ns = FdSampleCount(run.nt);
  std::vector<double> z, t;
  for (int r = 0; r < run.receiverCount; ++r) {
    const double depth = (run.receivers[r].row + 0.5) * run.dx;
    // The window ends between the P and the S arrival.
    const int end = static_cast<int>(((depth / 600 + depth / 300) / 2 + 1.0 / 40.0) / (10 * run.dt));
    z.push_back(depth);
    t.push_back(Onset(&traces[static_cast<size_t>(r) * ns], end, 0.1) * 10 * run.dt);
  }
  EXPECT_NEAR(Velocity(z, t), 600.0, 600.0 * 0.02);
}

TEST(FdPhysics, EnergyDecaysAtAStableTimeStepAndGrowsBeyondIt) {
  for (int waveType : {0, 1}) {
    SCOPED_TRACE(waveType);
    FdRun run;
    BuildHomogeneousFdGrid(2900, 1160, 2000, 0.5, run);  // vp dt / dx = 0.58
    run.waveType = waveType;
    std::vector<double> w(2000);
    ASSERT_EQ(MakeWavelet(kRicker, 40.0, run.dt, w), 0);
    FdSimulation sim(run);
    double largest = 0.0, last = 0.0;
    for (int s = 0; s <= 6000; ++s) {
      sim.Step(s, w);
      if (s % 250 == 0) {
        last = sim.KineticEnergy();
        ASSERT_TRUE(std::isfinite(last)) << "step " << s;
        largest = std::max(largest, last);
      }
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_LT(last, 1e-4 * largest);  // the waves have left through the damped edges
  }
  FdRun fast;
  BuildHomogeneousFdGrid(3400, 1360, 2000, 0.5, fast);  // 0.68, beyond the limit
  EXPECT_GT(3400 * fast.dt / fast.dx, kFdCourantLimit);
  std::vector<double> w(2000);
  MakeWavelet(kRicker, 40.0, fast.dt, w);
  FdSimulation sim(fast);
  for (int s = 0; s <= 1000; ++s) sim.Step(s, w);
  EXPECT_FALSE(sim.KineticEnergy() < 1.0);
}

TEST(FdKernel, TracesDoNotDependOnTheThreadCount) {
#ifndef _OPENMP
  GTEST_SKIP() << "built without OpenMP";
#else
  FdRun run;
  BuildHomogeneousFdGrid(800, 250, 1900, 0.5, run);
  // A layer under the surface so that the rows differ.
  for (int k = 0; k < 12; ++k)
    for (int i = 0; i < run.nx; ++i) run.vs[k][i] = 150.0f;
  run.nt = 600;
  for (int waveType : {0, 1}) {
    run.waveType = waveType;
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    const std::vector<float> one = Record(run, kRicker, 15.0);
    omp_set_num_threads(4);
    const std::vector<float> four = Record(run, kRicker, 15.0);
    omp_set_num_threads(before);
    EXPECT_EQ(one, four);
  }
#endif
}

TEST(FdKernel, RefusesTracesLongerThanTheStorage) {
  FdRun run;
  BuildHomogeneousFdGrid(600, 200, 1800, 0.5, run);
  run.nt = 100;  // 11 samples
  std::vector<double> w(101);
  std::vector<float> traces(48 * 10);
  EXPECT_EQ(RunFd(run, w, traces.data(), 10, 10), -1);
}

TEST(Wavelet, RickerClosedForm) {
  const double f = 15.0, dt = 0.0001;
  std::vector<double> w(2001);
  ASSERT_EQ(MakeWavelet(kRicker, f, dt, w), 0);
  const int peak = static_cast<int>(std::lround(1.0 / f / dt));
  EXPECT_NEAR(w[peak], 1.0, 1e-3);
  // Zero crossings at t0 +- 1 / (pi f sqrt 2); the trough at t0 +- sqrt(3/2) / (pi f) is -2 e^-1.5.
  const double zero = 1.0 / (M_PI * f * std::sqrt(2.0));
  EXPECT_NEAR(w[static_cast<int>(std::lround((1.0 / f + zero) / dt))], 0.0, 5e-3);
  const double trough = std::sqrt(1.5) / (M_PI * f);
  EXPECT_NEAR(w[static_cast<int>(std::lround((1.0 / f - trough) / dt))], -2.0 * std::exp(-1.5), 1e-3);
  // Cut where (pi f (t - t0))^2 exceeds 15, about 1.233 / f after the peak.
  EXPECT_NE(w[static_cast<int>(std::lround((1.0 / f + 1.2 / f) / dt))], 0.0);
  EXPECT_EQ(w[static_cast<int>(std::lround((1.0 / f + 1.25 / f) / dt))], 0.0);
}

TEST(Wavelet, ThreeRickerPeaksAtFourPeriods) {
  const double f = 20.0, dt = 0.0001;
  std::vector<double> w(4001);
  ASSERT_EQ(MakeWavelet(kThreeRicker, f, dt, w), 0);
  const auto peak = std::max_element(w.begin(), w.end()) - w.begin();
  EXPECT_EQ(peak, std::lround(4.0 / f / dt));
  EXPECT_NEAR(w[peak], 3.0, 1e-9);
}

TEST(Wavelet, WindowedIsSilentOutsideItsWindow) {
  std::vector<double> w(2001);
  ASSERT_EQ(MakeWavelet(kWindowed, 40.0, 0.0001, w), 0);
  // Samples 0 to 9 are zero; four 1-2-1 passes spread the window by four samples.
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(w[i], 0.0) << i;
  for (int i = 2001 / 4 + 4; i < 2001; ++i) ASSERT_EQ(w[i], 0.0) << i;
  double energy = 0.0;
  for (double v : w) energy += v * v;
  EXPECT_GT(energy, 0.0);
}

// The band of 5 Hz to f with phase +90 degrees is, sample by sample, the sum of sines
// x[j] = -(2/N) sum over the band's bins k of sin(2 pi k j / N); tapered beyond n/8 and smoothed.
TEST(Wavelet, WindowedIsTheBandOfSinesDelayedByTenSamples) {
  const int n = 2001, big = 2048;
  const double dt = 0.0001, f = 40.0;
  std::vector<double> w(n);
  ASSERT_EQ(MakeWavelet(kWindowed, f, dt, w), 0);
  std::vector<double> expected(n, 0.0);
  for (int i = 10; i < n / 4; ++i) {
    double x = 0.0;
    for (int k = 1; k < big / 2; ++k)
      if (k / (big * dt) > 5.0 && k / (big * dt) < f) x -= 2.0 / big * std::sin(2 * M_PI * k * (i - 10) / big);
    expected[i] = i > n / 8 ? x * (n / 4 - i) / static_cast<double>(n / 8) : x;
  }
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<double> copy = expected;
    for (int i = 1; i < n - 1; ++i) expected[i] = 0.25 * copy[i - 1] + 0.5 * copy[i] + 0.25 * copy[i + 1];
  }
  for (int i = 0; i < n; ++i) ASSERT_NEAR(w[i], expected[i], 1e-12) << i;
}

TEST(Wavelet, RefusesUnknownTypesAndTooManySamples) {
  std::vector<double> w(100, 7.0);
  EXPECT_EQ(MakeWavelet(3, 15.0, 0.0001, w), -1);
  EXPECT_EQ(w[0], 0.0);
  std::vector<double> big(kMaxWaveletSamples + 1);
  EXPECT_EQ(MakeWavelet(kRicker, 15.0, 0.0001, big), -2);
  EXPECT_EQ(MakeWavelet(kRicker, 0.0, 0.0001, w), -2);
  EXPECT_EQ(MakeWavelet(kWindowed, NAN, 0.0001, w), -2);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Rayleigh velocity of a half-space (m/s): the root c < vs of
// (2 - c^2/vs^2)^2 = 4 sqrt(1 - c^2/vp^2) sqrt(1 - c^2/vs^2).
double RayleighVelocity(double vp, double vs) {
  auto f = [&](double c) {
    const double x = c * c / (vs * vs);
    return (2 - x) * (2 - x) - 4 * std::sqrt(1 - c * c / (vp * vp)) * std::sqrt(1 - x);
  };
  double lo = 0.5 * vs, hi = 0.999999 * vs;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

// P-SV in a homogeneous half-space: on the surface the vertical motion is dominated by the
// Rayleigh wave, whose peak moves out at the Rayleigh velocity of the medium.
TEST(FdPhysics, SurfacePeaksMoveOutAtTheRayleighVelocity) {
  FdRun run;
  BuildHomogeneousFdGrid(600, 200, 1800, 0.5, run);
  run.nt = 3500;
  const std::vector<float> traces = Record(run, kRicker, 15.0);
  const int ns = FdSampleCount(run.nt);
  std::vector<double> x, t;
  for (int r = 15; r <= 39; r += 4) {
    const float* trace = &traces[static_cast<size_t>(r) * ns];
    int peak = 0;
    for (int j = 0; j < ns; ++j)
      if (std::fabs(trace[j]) > std::fabs(trace[peak])) peak = j;
    ASSERT_GT(peak, 0);
    ASSERT_LT(peak, ns - 1);
    // Parabola through the three samples around the peak.
    const double a = trace[peak - 1], b = trace[peak], c = trace[peak + 1];
    x.push_back(2.0 * (r + 1) * run.dx);
    t.push_back((peak + 0.5 * (a - c) / (a - 2 * b + c)) * 10 * run.dt);
  }
  const double vr = RayleighVelocity(600, 200);
  // Poisson's ratio 7/16; Viktorov's approximation (0.862 + 1.14 nu) / (1 + nu) agrees to 0.1%.
  EXPECT_NEAR(vr / 200, (0.862 + 1.14 * 0.4375) / 1.4375, 0.002);
  EXPECT_NEAR(Velocity(x, t), vr, vr * 0.02);
}

}  // namespace
}  // namespace tavrin
