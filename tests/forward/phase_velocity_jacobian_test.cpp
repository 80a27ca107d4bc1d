#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "forward/dispersion.h"
#include "forward/phase_velocity_jacobian.h"
#include "solver_models.h"

namespace tavrin {
namespace {

using test::LayeredModel;

// Rayleigh's equation of a homogeneous half-space, G(c) = (2 - c2/b2)^2 - 4 ra rb, written
// for the test: its root by bisection and dc/dbeta = -G_beta / G_c by hand.
struct Rayleigh {
  long double a, b;
  long double G(long double c, long double beta) const {
    const long double q = c * c / (beta * beta), p = c * c / (a * a);
    return (2 - q) * (2 - q) - 4 * std::sqrt(1 - p) * std::sqrt(1 - q);
  }
  long double Root() const {
    long double lo = 0.5L * b, hi = 0.99999L * b;
    for (int i = 0; i < 200; ++i) {
      const long double mid = 0.5L * (lo + hi);
      (G(mid, b) > 0) == (G(lo, b) > 0) ? lo = mid : hi = mid;
    }
    return 0.5L * (lo + hi);
  }
  long double Derivative(long double c) const {
    const long double q = c * c / (b * b), p = c * c / (a * a);
    const long double ra = std::sqrt(1 - p), rb = std::sqrt(1 - q);
    // dq/dc = 2c/b2, dq/db = -2c2/b3, dp/dc = 2c/a2.
    const long double dGdq = -2 * (2 - q) + 2 * ra / rb, dGdp = 2 * rb / ra;
    const long double gc = dGdq * 2 * c / (b * b) + dGdp * 2 * c / (a * a);
    const long double gb = dGdq * (-2 * c * c / (b * b * b));
    return -gb / gc;
  }
};

TEST(PhaseVelocityJacobian, HomogeneousGroundFollowsRayleighsEquation) {
  // Three equal layers are one half-space: the derivatives of the layers add up to the
  // derivative of the Rayleigh velocity, whatever the frequency.
  for (const double poisson : {1.8, 2.0, 3.5}) {
    const double b = 0.25, a = poisson * b;
    LayeredModel m;
    m.Add(0.004, b, a, 1.9);
    m.Add(0.006, b, a, 1.9);
    m.Add(99.0, b, a, 1.9);
    const Rayleigh r{a, b};
    const double c = static_cast<double>(r.Root());
    const std::vector<float> f = {5.0f, 20.0f, 60.0f};
    const std::vector<float> v(3, static_cast<float>(c));
    std::vector<double> d(9);
    ASSERT_EQ(PhaseVelocityJacobian(m.layers, m.vp, m.density, f, v, d), 0);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(d[i] + d[3 + i] + d[6 + i], static_cast<double>(r.Derivative(c)), 2e-6) << poisson << " " << f[i];
    // Deeper layers matter less at higher frequency.
    EXPECT_GT(d[2], d[0]);
    EXPECT_LT(d[6 + 2], d[6 + 0]);
  }
}

// Random models (reversals included) against central differences of the solver's roots.
TEST(PhaseVelocityJacobian, EqualsCentralDifferencesOnRandomModels) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int compared = 0, points = 0;
  for (int trial = 0; trial < 12; ++trial) {
    const int n = 2 + trial % 6;
    LayeredModel m;
    for (int j = 0; j < n; ++j) {
      const double vs = 0.12 + 0.35 * u(rng) + (j == n - 1 ? 0.3 : 0.0);
      m.Add(0.001 + 0.008 * u(rng), vs, vs * (1.8 + 2.0 * u(rng)), 1.7 + 0.4 * u(rng));
    }
    std::vector<float> f;
    for (int i = 0; i < 12; ++i) f.push_back(4.0f + 5.0f * i);
    std::vector<float> c(f.size(), NAN);
    if (DispersionAtFrequencies(m.layers, m.vp, m.density, f, c, 1, 0, {}) != 0) continue;
    std::vector<double> d(f.size() * n);
    ASSERT_EQ(PhaseVelocityJacobian(m.layers, m.vp, m.density, f, c, d), 0);
    // Central differences at two steps, extrapolated (error of order step^4); a point where the
    // two steps disagree grossly has the fundamental mode change branch within the step.
    auto central = [&](int j, double step, std::vector<double>& out) {
      LayeredModel up = m, down = m;
      up.layers[j].vs += step;
      down.layers[j].vs -= step;
      std::vector<float> cu(f.size(), NAN), cd(f.size(), NAN);
      const bool ok = DispersionAtFrequencies(up.layers, up.vp, up.density, f, cu, 1, 0, {}) == 0 &&
                      DispersionAtFrequencies(down.layers, down.vp, down.density, f, cd, 1, 0, {}) == 0;
      out.assign(f.size(), NAN);
      for (size_t i = 0; ok && i < f.size(); ++i) out[i] = (static_cast<double>(cu[i]) - cd[i]) / (2 * step);
    };
    for (int j = 0; j < n; ++j) {
      std::vector<double> wide, narrow;
      central(j, 1e-3, wide);
      central(j, 5e-4, narrow);
      for (size_t i = 0; i < f.size(); ++i) {
        ++points;
        if (!std::isfinite(wide[i]) || !std::isfinite(narrow[i])) continue;
        if (std::fabs(wide[i] - narrow[i]) > 0.05 * std::fabs(narrow[i]) + 0.005) continue;
        const double extrapolated = (4.0 * narrow[i] - wide[i]) / 3.0;
        EXPECT_NEAR(d[j * f.size() + i], extrapolated, 3e-4 + 3e-3 * std::fabs(extrapolated))
            << "trial " << trial << " layer " << j << " f " << f[i];
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(compared, 9 * points / 10);
}

TEST(PhaseVelocityJacobian, PointsWithoutAVelocityAndBadModels) {
  const LayeredModel m = test::ValidationModel();
  const std::vector<float> f = {10.0f, 20.0f};
  std::vector<float> c(2);
  ASSERT_EQ(DispersionAtFrequencies(m.layers, m.vp, m.density, f, c, 1, 0, {}), 0);
  c[1] = NAN;
  std::vector<double> d(6);
  ASSERT_EQ(PhaseVelocityJacobian(m.layers, m.vp, m.density, f, c, d), 0);
  EXPECT_TRUE(std::isfinite(d[0]));
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isnan(d[j * 2 + 1])) << j;
  LayeredModel bad = m;
  bad.density[1] = 0.0;
  EXPECT_EQ(PhaseVelocityJacobian(bad.layers, bad.vp, bad.density, f, c, d), -1);
  EXPECT_EQ(PhaseVelocityJacobian(m.layers, m.vp, m.density, f, c, std::span<double>(d.data(), 5)), -1);
}

}  // namespace
}  // namespace tavrin
