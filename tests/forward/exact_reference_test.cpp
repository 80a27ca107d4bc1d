// The exact reference of the tests against closed forms and published values, and the solver
// against the exact reference on models whose roots were once wrong.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "forward/dispersion.h"
#include "forward/solver_models.h"
#include "support/exact_rayleigh.h"

namespace tavrin {
namespace {

// Model rows in m, m/s, m/s, g/cm3 (the last row the half-space), as the CLI reads them.
test::LayeredModel FromMetres(std::initializer_list<std::array<double, 4>> rows) {
  test::LayeredModel m;
  for (const auto& r : rows) m.Add(r[0] * 0.001, r[1] * 0.001, r[2] * 0.001, r[3]);
  return m;
}

double MinBeta(const test::LayeredModel& m) {
  double b = m.layers[0].vs;
  for (const auto& l : m.layers) b = std::min(b, l.vs);
  return b;
}

std::vector<double> Roots(const test::LayeredModel& m, double f, int count) {
  return test::ExactRoots(m, f, 0.5 * MinBeta(m), m.layers.back().vs, 2e-4, count);
}

// A homogeneous half-space, whether cut into layers or not, has one root at every frequency:
// the Rayleigh velocity, 0.919402 Vs for Poisson's ratio 0.25 (vp = sqrt 3 vs), the root of
// the Rayleigh equation (2 - x)^2 = 4 sqrt(1 - x/3) sqrt(1 - x), x = (c/vs)^2, which is
// x = 2 - 2/sqrt 3.
TEST(ExactReference, HomogeneousHalfSpaceHasOnlyTheRayleighVelocity) {
  const double vs = 0.25, cR = vs * std::sqrt(2.0 - 2.0 / std::sqrt(3.0));
  EXPECT_NEAR(cR / vs, 0.9194, 5e-5);
  test::LayeredModel stack;
  for (double h : {0.002, 0.03, 0.4}) stack.Add(h, vs, vs * std::sqrt(3.0), 1.9);
  stack.Add(99.0, vs, vs * std::sqrt(3.0), 1.9);
  for (double f : {0.5, 8.0, 60.0, 400.0}) {
    const std::vector<double> r = Roots(stack, f, 5);
    ASSERT_EQ(r.size(), 1u) << f << " Hz";
    EXPECT_NEAR(r[0], cR, 1e-9 * cR) << f << " Hz";
  }
}

// The published check of the solver's definition.
TEST(ExactReference, ValidationCase) {
  const test::LayeredModel m = test::ValidationModel();
  const double fundamental[][2] = {{5, 0.5248}, {10, 0.4206}, {20, 0.2227}, {40, 0.1902}};
  for (const auto& [f, c] : fundamental) {
    const std::vector<double> r = Roots(m, f, 1);
    ASSERT_EQ(r.size(), 1u) << f;
    EXPECT_NEAR(r[0], c, 1e-4) << f << " Hz";
  }
  const std::vector<double> r = Roots(m, 40, 10);
  const double modes[] = {0.1902, 0.2960, 0.3557, 0.4545, 0.5653};
  ASSERT_EQ(r.size(), 5u);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r[k], modes[k], 5e-4) << "mode " << k + 1;
}

// A thin very slow top over a stiff layer: two modes are born as a pair between 29.1 and
// 29.8 Hz, far below the mode above them (values of two independent solvers).
test::LayeredModel SlowTopOverStiffLayer() {
  return FromMetres({{1.263151, 56.338717, 200.708126, 1.567960234},
                     {9.577437, 777.620780, 1316.024709, 1.868812939},
                     {0.0, 841.703264, 2466.144611, 1.727840737}});
}
constexpr double kSlowTopModes[] = {0.05849, 0.17727, 0.24661, 0.64445};

// A pavement: a thin stiff layer over soft ones.
test::LayeredModel Pavement() {
  return FromMetres({{0.4, 1500, 2600, 2.3},
                     {1.0, 100, 300, 1.7},
                     {2.0, 150, 450, 1.75},
                     {3.0, 250, 700, 1.8},
                     {5.0, 400, 1100, 1.9},
                     {0.0, 490, 1400, 2.0}});
}

// Two slow guides buried under faster layers, each almost uncoupled from the other and from the
// surface: F is a staircase of nearly vertical sign changes, flat between them, and at 21.73 Hz
// a mode of each guide lies 0.15 m/s from the other's (sign changes of both formulations at
// 0.199524, 0.199673, 0.200932 km/s, found by sampling every 1e-8 km/s).
test::LayeredModel TwoBuriedGuides() {
  test::LayeredModel m;
  m.Add(0.012694187424119058, 0.63318312291313184, 1.2571696548958087, 1.7195041208197992);
  m.Add(0.022799313784923614, 0.19873626461778135, 1.6821007479616354, 1.5849341441614673);
  m.Add(0.0077109072497895019, 0.18933267556708905, 0.32792894192185118, 1.5413534402104685);
  m.Add(0.11114408011986339, 0.47318812693675366, 0.79871157272214144, 1.7343491937543083);
  m.Add(0.17323642470925293, 0.20085301744269862, 0.46446626747657971, 1.6023895327351427);
  m.Add(0.018897017751534014, 0.18582889466534866, 0.31816445581292663, 1.7759014088737097);
  m.Add(99, 0.27830250566007214, 1.7042155486921677, 1.5698262841078034);
  return m;
}

TEST(ExactReference, CrossingModesOfTwoBuriedGuides) {
  const std::vector<double> r = Roots(TwoBuriedGuides(), 21.730722427368164, 4);
  ASSERT_EQ(r.size(), 4u);
  const double expected[] = {0.189534, 0.199524, 0.199673, 0.200932};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[k], expected[k], 2e-6) << "mode " << k + 1;
}

TEST(ExactReference, PairOfModesUnderAThinSlowTop) {
  const std::vector<double> r = Roots(SlowTopOverStiffLayer(), 29.82229, 10);
  ASSERT_EQ(r.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[k], kSlowTopModes[k], 1e-5) << "mode " << k + 1;
  EXPECT_EQ(Roots(SlowTopOverStiffLayer(), 29.09786, 10).size(), 2u);
}

class SolverAgainstExact : public ::testing::TestWithParam<RootSearch> {
 protected:
  SolverOptions Options() const {
    SolverOptions o;
    o.search = GetParam();
    return o;
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, SolverAgainstExact,
                         ::testing::Values(RootSearch::kFast, RootSearch::kReferenceScan),
                         [](const auto& info) {
                           return std::string(info.param == RootSearch::kFast ? "Fast" : "Reference");
                         });

// The frequencies of "--freq 29.09786:31.27115:4" with 4 modes: at 29.82 Hz the four modes;
// 29.09 Hz has two, so the pair must not be lost by following modes across frequencies.
TEST_P(SolverAgainstExact, PairOfModesUnderAThinSlowTop) {
  const test::LayeredModel m = SlowTopOverStiffLayer();
  std::vector<float> f;
  for (int i = 0; i < 4; ++i) f.push_back(29.09786f + (31.27115f - 29.09786f) * i / 3.0f);
  std::vector<float> v(f.size());
  std::vector<ModeSet> modes(f.size());
  DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, 4, 1, modes, Options());
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(modes[1].velocity[k], kSlowTopModes[k], 1e-5) << "mode " << k + 1;
  for (size_t i = 0; i < f.size(); ++i) {
    const std::vector<double> r = Roots(m, f[i], 4);
    for (int k = 0; k < 4; ++k) {
      const double expected = k < static_cast<int>(r.size()) ? r[k] : 0.0;
      EXPECT_NEAR(modes[i].velocity[k], expected, 1e-6 * expected + 1e-7)
          << f[i] << " Hz, mode " << k + 1;
    }
  }
}

// Under a thin stiff top the layer terms' rounding is amplified by g^2 = (2 beta^2/c^2)^2: the
// fundamental must be the exact one (~193 m/s at 24-25 Hz), with no root pair near 62 m/s.
TEST_P(SolverAgainstExact, FundamentalUnderAPavement) {
  const test::LayeredModel m = Pavement();
  const std::vector<float> f = {20, 22, 24, 24.5, 25, 27, 30};
  std::vector<float> v(f.size(), -1.0f);
  ASSERT_EQ(DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, 1, 1, {}, Options()), 0);
  for (size_t i = 0; i < f.size(); ++i) {
    const std::vector<double> r = Roots(m, f[i], 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GT(r[0], 0.19);
    EXPECT_NEAR(v[i], r[0], 1e-6 * r[0]) << f[i] << " Hz";
  }
}

// Mode 2 where d3 passes zero beside the root, so that the scanned value d5/|d3| jumps by
// thousands across the bracket: secant steps on it stall there, short of the root.
TEST(FastSearchAgainstExact, RootBesideAPoleOfTheScannedValue) {
  test::LayeredModel m;
  m.Add(0.074960810393217517, 0.13911093912042605, 0.61415148569990763, 1.7176699129397088);
  m.Add(0.15305432156229581, 0.32949077025263612, 1.6834571518666597, 1.6087292302365903);
  m.Add(99, 0.69619706165246198, 1.1379645164737506, 1.8757424023253342);
  const std::vector<float> f = {26.782482147216797f, 28.670602798461914f};
  std::vector<float> v(f.size());
  std::vector<ModeSet> modes(f.size());
  ASSERT_EQ(DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, 2, 1, modes), 0);
  for (size_t i = 0; i < f.size(); ++i) {
    const std::vector<double> r = Roots(m, f[i], 2);
    ASSERT_EQ(r.size(), 2u);
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(modes[i].velocity[k], r[k], 1e-6 * r[k]) << f[i] << " Hz, mode " << k + 1;
  }
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Where the defined upward scan passes over root pairs closer than its step (0.0002 km/s for
// modes) and so numbers the modes above them wrongly: a pavement over a buried slow layer
// (fundamental pair 0.13 m/s apart at 21 Hz), a buried slow layer under thick ones (modes 3
// and 4 26 mm/s apart) and thick layers guiding modes ~0.1 m/s apart. The fast search gives the
// exact roots; the defined scan's differ, as listed by the equivalence test's long runs.
TEST(DefinedScanMisses, RootPairsCloserThanItsStep) {
  struct Fixture {
    const char* what;
    std::vector<std::array<double, 4>> layers;  // h, vs, vp, rho (km, km/s, g/cm3)
    float f;
    int modes;
  };
  const std::vector<Fixture> fixtures = {
      {"pavement over a slow layer",
       {{0.00018848434173585911, 1.1897283701681927, 2.1048961474238634, 2.2600771908838944},
        {0.0019883660040257174, 0.099619754433664734, 0.25056986234183126, 1.6604587899107845},
        {0.0045375537785796484, 0.38574861915971892, 0.69848202940835591, 1.774346836541254},
        {0.0042079722878548319, 0.34993339203349172, 0.81068051667937735, 1.8483824040687207},
        {0.0044286810275092573, 0.098079257120339478, 1.451603094199585, 1.7235203251575673},
        {0.0040931280375757807, 0.35625025635459112, 0.63464082599292704, 1.7683044338364995},
        {99, 0.31654400221191914, 0.69843299135753933, 1.8553935905970707}},
       20.987968f, 2},
      {"slow layer under thick ones",
       {{0.01608945194413549, 0.13240620364130523, 1.4500105381454211, 1.5349418010569387},
        {0.098531845332730919, 0.38144552198106141, 0.85289798032039343, 1.8705815941178203},
        {0.01464849202388593, 0.10544345723271077, 0.19504353937432739, 1.4993183393745584},
        {0.018279851704857616, 0.71816098413182161, 1.1943886960399066, 1.9421837466851692},
        {0.010017799932288185, 0.75065492516888033, 1.265357909916732, 1.8761963869817873},
        {0.0011327216117569662, 0.34992945587381757, 0.68978748451953753, 1.7039593235267851},
        {99, 0.57131284381299841, 0.98811870146738945, 1.7050928110509853}},
       21.39677f, 4},
      {"thick layers",
       {{0.1765870158141197, 0.16425452734516502, 0.26366766386342, 1.5417468236585228},
        {0.15512645289409721, 0.34536924363759408, 0.67765280336101752, 1.6749142138516089},
        {99, 0.79189386661784233, 2.051380519194284, 2.0025504031662975}},
       29.224489f, 10},
  };
  for (const Fixture& x : fixtures) {
    test::LayeredModel m;
    for (const auto& l : x.layers) m.Add(l[0], l[1], l[2], l[3]);
    const std::vector<float> f = {x.f, x.f + 0.5f};
    const std::vector<double> exact = Roots(m, x.f, x.modes);
    ASSERT_EQ(static_cast<int>(exact.size()), x.modes) << x.what;
    bool scanDiffers = false;
    for (const RootSearch search : {RootSearch::kFast, RootSearch::kReferenceScan}) {
      std::vector<float> v(f.size());
      std::vector<ModeSet> modes(f.size());
      SolverOptions o;
      o.search = search;
      DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, x.modes, 1, modes, o);
      for (int k = 0; k < x.modes; ++k) {
        const bool same = std::fabs(modes[0].velocity[k] - exact[k]) <= 1e-6 * exact[k];
        if (search == RootSearch::kFast)
          EXPECT_TRUE(same) << x.what << ", mode " << k + 1 << ": " << modes[0].velocity[k]
                            << " vs " << exact[k];
        else
          scanDiffers = scanDiffers || !same;
      }
    }
    EXPECT_TRUE(scanDiffers) << x.what << ": the defined scan no longer misses here";
  }
}

}  // namespace
}  // namespace tavrin
