#include "interpretation/surface_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

// Density (g/cm3) of a layer of S velocity vs (km/s) by the default empirical relations,
// written out here: Vp = max(1.11 Vs + 1.29, 1.8 Vs), rho = 1.2475 + 0.3992 Vp - 0.026 Vp^2.
double DefaultDensity(double vs) {
  const double vp = std::max(1.11 * vs + 1.29, 1.8 * vs);
  return 1.2475 + 0.3992 * vp - 0.026 * vp * vp;
}

AmplificationLayer Layer(float thicknessM, float vsMps) {
  const double vsKm = vsMps * 0.001;
  const double vp = std::max(1.11 * vsKm + 1.29, 1.8 * vsKm);
  return {thicknessM, static_cast<float>(vp * 1000), vsMps, static_cast<float>(DefaultDensity(vsKm) * 1000)};
}

// Free-surface displacement of a uniform soft layer (thickness H, velocity b1, density r1)
// over an elastic half-space (b2, r2) for a vertically incident S wave of unit amplitude:
// 2 / sqrt(cos^2(kH) + a^2 sin^2(kH)), k = 2 pi f / b1, a = r1 b1 / (r2 b2).
double LayerOverHalfSpace(double f, double h, double b1, double r1, double b2, double r2) {
  const double kh = 2.0 * std::numbers::pi * f / b1 * h;
  const double a = r1 * b1 / (r2 * b2);
  return 2.0 / std::sqrt(std::cos(kh) * std::cos(kh) + a * a * std::sin(kh) * std::sin(kh));
}

TEST(SurfaceResponse, LayerOverHalfSpaceFollowsTheClosedForm) {
  const auto stack = ResponseStack({Layer(10.0f, 200.0f), Layer(0.0f, 600.0f)});
  const double r1 = DefaultDensity(0.2), r2 = DefaultDensity(0.6);
  for (double f : {0.0001, 0.7, 2.5, 5.0, 8.3, 10.0, 15.0, 19.9}) {
    const SurfaceMotion m = SurfaceResponse(stack, static_cast<float>(f), 10.0f, 0.0f, IncidentWave::S);
    const double expected = LayerOverHalfSpace(f, 10.0, 200.0, r1, 600.0, r2);
    EXPECT_NEAR(std::abs(m.horizontal), expected, 1e-3 * expected) << "f = " << f;
    EXPECT_LT(std::abs(m.vertical), 1e-6) << "vertical S incidence moves nothing vertically";
  }
}

TEST(SurfaceResponse, PeaksAtOddQuarterWavelengthFrequenciesWithTheImpedanceRatio) {
  // f = (2n + 1) Vs / 4H: 5, 15 Hz for 10 m at 200 m/s; peak 2 / a, a the impedance ratio.
  const auto stack = ResponseStack({Layer(10.0f, 200.0f), Layer(0.0f, 600.0f)});
  const double peak = 2.0 * DefaultDensity(0.6) * 600.0 / (DefaultDensity(0.2) * 200.0);
  for (double f0 : {5.0, 15.0}) {
    const double at = std::abs(SurfaceResponse(stack, f0, 10.0f, 0.0f, IncidentWave::S).horizontal);
    EXPECT_NEAR(at, peak, 2e-3 * peak) << f0;
    for (double df : {-0.2, 0.2})
      EXPECT_LT(std::abs(SurfaceResponse(stack, f0 + df, 10.0f, 0.0f, IncidentWave::S).horizontal), at);
  }
  // Between the peaks (kH = pi) the layer is transparent: the free-surface doubling alone.
  EXPECT_NEAR(std::abs(SurfaceResponse(stack, 10.0f, 10.0f, 0.0f, IncidentWave::S).horizontal), 2.0, 2e-3);
}

// Vertically incident SH by the Haskell-Thomson propagator of (displacement, stress) from the
// free surface down to the half-space: the surface displacement over the incident amplitude.
double HaskellSh(double f, const std::vector<std::pair<double, double>>& layersHAndVs, double vsHalfSpace) {
  using Cd = std::complex<double>;
  const double w = 2.0 * std::numbers::pi * f;
  Cd u = 1.0, tau = 0.0;
  for (const auto& [h, vs] : layersHAndVs) {
    const double mu = DefaultDensity(vs * 0.001) * vs * vs, k = w / vs;
    const Cd u2 = u * std::cos(k * h) + tau * std::sin(k * h) / (mu * k);
    const Cd t2 = -u * mu * k * std::sin(k * h) + tau * std::cos(k * h);
    u = u2, tau = t2;
  }
  const double muK = DefaultDensity(vsHalfSpace * 0.001) * vsHalfSpace * vsHalfSpace * (w / vsHalfSpace);
  const Cd incident = (u + tau / (Cd(0.0, 1.0) * muK)) / 2.0;
  return 1.0 / std::abs(incident);
}

TEST(SurfaceResponse, SeveralLayersAgreeWithTheHaskellThomsonPropagator) {
  // A soft layer, a stiff one and a velocity reversal below it.
  const std::vector<std::pair<double, double>> layers = {{4.0, 120.0}, {6.0, 250.0}, {12.0, 180.0}};
  std::vector<AmplificationLayer> model;
  for (const auto& [h, vs] : layers) model.push_back(Layer(static_cast<float>(h), static_cast<float>(vs)));
  model.push_back(Layer(0.0f, 500.0f));
  const auto stack = ResponseStack(model);
  for (double f = 0.1; f < 20.0; f += 0.37) {
    const double expected = HaskellSh(f, layers, 500.0);
    const double got = std::abs(SurfaceResponse(stack, static_cast<float>(f), 10.0f, 0.0f, IncidentWave::S).horizontal);
    EXPECT_NEAR(got, expected, 2e-3 * expected) << "f = " << f;
  }
}

TEST(SurfaceResponse, AHalfSpaceAloneDoublesTheIncidentWave) {
  const auto stack = ResponseStack({Layer(0.0f, 300.0f)});
  for (float f : {0.5f, 3.0f, 30.0f}) {
    EXPECT_NEAR(std::abs(SurfaceResponse(stack, f, 10.0f, 0.0f, IncidentWave::S).horizontal), 2.0, 1e-3);
    const SurfaceMotion pWave = SurfaceResponse(stack, f, 10.0f, 0.0f, IncidentWave::P);
    EXPECT_NEAR(std::abs(pWave.vertical), 2.0, 1e-3);
    EXPECT_LT(std::abs(pWave.horizontal), 1e-6);
  }
}

// Free-surface displacement of a half-space (alpha, beta; km/s) for an upgoing plane P or SV
// wave of unit displacement at angle theta, from the two stress-free conditions on the
// incident, reflected P and reflected SV waves written out directly in displacements.
std::pair<double, double> FreeSurfaceMotion(double alpha, double beta, double thetaDeg, bool sWave) {
  using Cd = std::complex<double>;
  const double th = thetaDeg * std::numbers::pi / 180.0;
  const double p = std::sin(th) / (sWave ? beta : alpha);
  // Vertical slownesses, decaying with depth when evanescent.
  auto eta = [p](double v) {
    Cd e = std::sqrt(Cd(1.0 / (v * v) - p * p));
    return e.imag() < 0 ? -e : e;
  };
  const Cd ea = eta(alpha), eb = eta(beta);
  const double mu = beta * beta, lambda = alpha * alpha - 2.0 * mu;  // per unit density
  struct Wave {
    Cd q, dx, dz;
  };
  auto stresses = [&](const Wave& w) {
    return std::pair<Cd, Cd>{mu * (w.q * w.dx + p * w.dz), lambda * (p * w.dx + w.q * w.dz) + 2.0 * mu * w.q * w.dz};
  };
  const Wave incident = sWave ? Wave{-eb, beta * eb, beta * p} : Wave{-ea, alpha * p, -alpha * ea};
  const Wave reflectedP{ea, alpha * p, alpha * ea};
  const Wave reflectedS{eb, beta * eb, -beta * p};
  const auto [i1, i2] = stresses(incident);
  const auto [p1, p2] = stresses(reflectedP);
  const auto [s1, s2] = stresses(reflectedS);
  const Cd det = p1 * s2 - s1 * p2;
  const Cd aP = (-i1 * s2 + s1 * i2) / det;
  const Cd aS = (-p1 * i2 + i1 * p2) / det;
  const Cd ux = incident.dx + aP * reflectedP.dx + aS * reflectedS.dx;
  const Cd uz = incident.dz + aP * reflectedP.dz + aS * reflectedS.dz;
  return {std::abs(ux), std::abs(uz)};
}

TEST(SurfaceResponse, ObliqueWavesOnAHalfSpaceMatchTheFreeSurfaceSolution) {
  const auto stack = ResponseStack({Layer(0.0f, 300.0f)});
  const double alpha = stack[1].vp, beta = stack[1].vs;
  struct Case {
    IncidentWave wave;
    double theta;
  };
  // SV below and beyond the critical angle of about 10.6 degrees, and P.
  for (const Case c : {Case{IncidentWave::S, 5.0}, Case{IncidentWave::S, 25.0}, Case{IncidentWave::P, 30.0},
                       Case{IncidentWave::P, 60.0}}) {
    const auto [ux, uz] = FreeSurfaceMotion(alpha, beta, c.theta, c.wave == IncidentWave::S);
    const SurfaceMotion m = SurfaceResponse(stack, 4.0f, 10.0f, static_cast<float>(c.theta), c.wave);
    EXPECT_NEAR(std::abs(m.horizontal), ux, 2e-3 * std::max(ux, 1.0)) << c.theta;
    EXPECT_NEAR(std::abs(m.vertical), uz, 2e-3 * std::max(uz, 1.0)) << c.theta;
  }
}

TEST(SurfaceResponse, AStackWithoutAHalfSpaceHasNoResponse) {
  const std::vector<ResponseLayer> airOnly = ResponseStack({});
  EXPECT_EQ(airOnly.size(), 1u);
  EXPECT_EQ(std::abs(SurfaceResponse(airOnly, 5.0f, 10.0f, 0.0f, IncidentWave::S).horizontal), 0.0f);
}

TEST(ResponseStack, PutsAirOnTopAndEndsWithTheHalfSpace) {
  const auto stack = ResponseStack({Layer(5.0f, 150.0f), Layer(20.0f, 300.0f)});
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[0].thickness, 0.0f);
  EXPECT_FLOAT_EQ(stack[0].vp, 0.34f);
  EXPECT_FLOAT_EQ(stack[0].vs, 0.001f);
  EXPECT_FLOAT_EQ(stack[0].density, 0.0013f);
  EXPECT_EQ(stack[0].qs, 9999.0f);
  EXPECT_FLOAT_EQ(stack[1].thickness, 0.005f);
  EXPECT_FLOAT_EQ(stack[1].vs, 0.15f);
  EXPECT_EQ(stack[2].thickness, 0.0f);  // the last layer is the half-space
}

}  // namespace
}  // namespace tavrin
