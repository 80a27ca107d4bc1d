#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "forward/root_search.h"
#include "forward/secular.h"
#include "forward/solver_models.h"

namespace tavrin {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

SolverModel Build(const test::LayeredModel& lm) {
  SolverModel m;
  EXPECT_TRUE(BuildSolverModel(lm.layers, lm.vp, lm.density, nullptr, m));
  return m;
}

// A model in which every layer is slower than c = 0.5 km/s in both P and S, so that every
// layer's waves propagate (series and circular forms). With the validation model the layers turn
// evanescent and the vectors carry the factors 1/cosh x; D and W are the derivatives of the
// scaled X all the same, component by component.
test::LayeredModel PropagatingModel() {
  test::LayeredModel m;
  m.Add(0.010, 0.2, 0.4, 1.7);
  m.Add(0.006, 0.25, 0.45, 1.8);
  m.Add(99.0, 0.6, 1.8, 2.0);
  return m;
}

std::array<double, 5> X(const SolverModel& m, double omega, double c) {
  SecularState st;
  EXPECT_EQ(SecularFunction(m, omega, c, 0, st), 0);
  return st.x;
}

struct DerivativeCase {
  const char* what;
  bool propagatingModel;  // else the validation model, whose layers turn evanescent
  double frequency;       // Hz
  double c;               // km/s
};

class SecularDerivatives : public ::testing::TestWithParam<DerivativeCase> {};

TEST_P(SecularDerivatives, MatchCentralDifferencesComponentByComponent) {
  const DerivativeCase& k = GetParam();
  const SolverModel m = Build(k.propagatingModel ? PropagatingModel() : test::ValidationModel());
  const double omega = kTwoPi * k.frequency;
  SecularState st;
  ASSERT_EQ(SecularFunction(m, omega, k.c, 2, st), 0);
  const double h = 1e-6;
  const auto xcp = X(m, omega, k.c * (1 + h)), xcm = X(m, omega, k.c * (1 - h));
  const auto xwp = X(m, omega * (1 + h), k.c), xwm = X(m, omega * (1 - h), k.c);
  for (int j = 0; j < 5; ++j) {
    const double scale = std::fabs(st.x[j]) + std::fabs(st.d[j]) + std::fabs(st.w[j]);
    EXPECT_NEAR(st.d[j], (xcp[j] - xcm[j]) / (2 * h), 1e-4 * scale) << k.what << " D" << j + 1;
    EXPECT_NEAR(st.w[j], (xwp[j] - xwm[j]) / (2 * h), 1e-4 * scale) << k.what << " W" << j + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Branches, SecularDerivatives,
    ::testing::Values(DerivativeCase{"series forms", true, 1.0, 0.5},
                      DerivativeCase{"circular forms", true, 20.0, 0.5},
                      DerivativeCase{"mixed", true, 6.0, 0.45},
                      DerivativeCase{"evanescent, scaled", false, 40.0, 0.18},
                      DerivativeCase{"evanescent and circular", false, 20.0, 0.3}));

// At a root the Newton step, the group velocity and the amplitude use D5 and W5.
TEST(SecularDerivatives, D5AndW5AreTheDerivativesOfFAtARoot) {
  const test::LayeredModel lm = test::ValidationModel();
  const SolverModel m = Build(lm);
  for (double f : {5.0, 20.0, 40.0}) {
    const double omega = kTwoPi * f;
    RootResult root;
    ASSERT_EQ(FindRoot(m, omega, 0.19, 0.61, 0.01, 1e-4, root), 0);
    SecularState st;
    ASSERT_EQ(SecularFunction(m, omega, root.c, 2, st), 0);
    const double h = 1e-6;
    const double dF = (X(m, omega, root.c * (1 + h))[4] - X(m, omega, root.c * (1 - h))[4]) / (2 * h);
    const double wF = (X(m, omega * (1 + h), root.c)[4] - X(m, omega * (1 - h), root.c)[4]) / (2 * h);
    EXPECT_NEAR(st.d[4], dF, 1e-5 * std::fabs(dF)) << f << " Hz";
    EXPECT_NEAR(st.w[4], wF, 1e-5 * std::fabs(wF)) << f << " Hz";
  }
}

// The tracked root search mixes values of plain and derivative evaluations on one scan grid.
TEST(SecularFunction, ValuesDoNotDependOnTheDerivativesAsked) {
  const SolverModel m = Build(test::ValidationModel());
  for (double f : {1.0, 10.0, 40.0, 200.0})
    for (double c = 0.1; c < 0.6; c += 0.037) {
      SecularState s0, s1, s2;
      ASSERT_EQ(SecularFunction(m, kTwoPi * f, c, 0, s0), 0);
      ASSERT_EQ(SecularFunction(m, kTwoPi * f, c, 1, s1), 0);
      ASSERT_EQ(SecularFunction(m, kTwoPi * f, c, 2, s2), 0);
      EXPECT_EQ(s0.x, s1.x) << f << " " << c;
      EXPECT_EQ(s0.x, s2.x) << f << " " << c;
      EXPECT_EQ(s1.d, s2.d) << f << " " << c;
    }
}

// The tracked root search evaluates two scan velocities in one pass; its values must be those of
// single evaluations, whatever branch (series, circular, evanescent) and rescaling each lane
// takes, in the same branch (close velocities, whose terms run on the pair) or not. The 40-layer
// stack rescales many times, at different layers for different velocities.
std::vector<test::LayeredModel> LaneModels() {
  test::LayeredModel deep;
  for (int i = 0; i < 40; ++i) deep.Add(0.02, 0.15 + 0.01 * i, 0.4 + 0.02 * i, 1.8);
  deep.Add(99.0, 0.7, 1.9, 2.1);
  return {test::ValidationModel(), PropagatingModel(), deep};
}

TEST(SecularFunction, PairedValuesEqualSingleValuesBitForBit) {
  for (const test::LayeredModel& lm : LaneModels()) {
    const SolverModel m = Build(lm);
    for (double f : {1.0, 10.0, 40.0, 200.0})
      for (double c = 0.05; c < 0.9; c += 0.031)
        for (const double c2 : {c * 1.37 + 0.002, c * (1.0 + 1.0e-5)}) {
          SecularState a, b, pa, pb;
          ASSERT_EQ(SecularFunction(m, kTwoPi * f, c, 0, a), 0);
          ASSERT_EQ(SecularFunction(m, kTwoPi * f, c2, 0, b), 0);
          ASSERT_EQ(SecularValues(m, kTwoPi * f, c, c2, pa, pb), 0);
          EXPECT_EQ(a.x, pa.x) << f << " Hz, " << c;
          EXPECT_EQ(b.x, pb.x) << f << " Hz, " << c2;
        }
  }
  SecularState a, b;
  EXPECT_EQ(SecularValues(Build(test::ValidationModel()), 10.0, 0.3, -0.1, a, b), -1);
}

// The same for four velocities in one pass (four lanes where the processor has AVX2): close
// ones that share every branch, spread ones that do not, and the lanes' own rescaling.
TEST(SecularFunction, FourLaneValuesEqualSingleValuesBitForBit) {
  for (const test::LayeredModel& lm : LaneModels()) {
    const SolverModel m = Build(lm);
    for (double f : {1.0, 10.0, 40.0, 200.0})
      for (double c = 0.05; c < 0.9; c += 0.031)
        for (const double spread : {1.0e-3, 0.37}) {
          const std::array<double, 4> cs{c, c + spread * c, c + 2 * spread * c, c + 3 * spread * c};
          std::array<SecularState, 4> quad;
          ASSERT_EQ(SecularValues4(m, kTwoPi * f, cs, quad), 0);
          for (int l = 0; l < 4; ++l) {
            SecularState single;
            ASSERT_EQ(SecularFunction(m, kTwoPi * f, cs[l], 0, single), 0);
            EXPECT_EQ(single.x, quad[l].x) << f << " Hz, " << cs[l];
          }
        }
  }
  std::array<SecularState, 4> s;
  EXPECT_EQ(SecularValues4(Build(test::ValidationModel()), 10.0, {0.3, 0.2, -0.1, 0.4}, s), -1);
}

TEST(SecularFunction, RefusesNonPositiveInput) {
  const SolverModel m = Build(test::ValidationModel());
  SecularState st;
  EXPECT_EQ(SecularFunction(m, 0.0, 0.3, 0, st), -1);
  EXPECT_EQ(SecularFunction(m, 10.0, 0.0, 1, st), -1);
  EXPECT_EQ(SecularFunction(m, 10.0, -0.2, 2, st), -1);
  test::LayeredModel bad = test::ValidationModel();
  bad.density[1] = 0.0;
  EXPECT_EQ(SecularFunction(Build(bad), 10.0, 0.3, 0, st), -1);
  bad = test::ValidationModel();
  bad.vp[2] = -1.8;
  EXPECT_EQ(SecularFunction(Build(bad), 10.0, 0.3, 0, st), -1);
}

// A homogeneous half-space cut into many layers has no dispersion: its secular function must
// vanish at the Rayleigh velocity of the material at every frequency, however many layers and
// rescalings lie in between. For a Poisson solid (vp = sqrt 3 vs) that velocity is
// vs sqrt(2 - 2/sqrt 3).
TEST(SecularFunction, HomogeneousStackVanishesAtTheRayleighVelocity) {
  const double vs = 0.3, vp = vs * std::sqrt(3.0);
  const double cR = vs * std::sqrt(2.0 - 2.0 / std::sqrt(3.0));
  test::LayeredModel lm;
  for (int i = 0; i < 40; ++i) lm.Add(0.025, vs, vp, 1.9);
  lm.Add(99.0, vs, vp, 1.9);
  const SolverModel m = Build(lm);
  for (double f : {0.5, 5.0, 50.0, 200.0}) {
    RootResult root;
    ASSERT_EQ(FindRoot(m, kTwoPi * f, 0.29, 0.31, 0.01, 1e-4, root), 0) << f;
    EXPECT_NEAR(root.c, cR, 1e-6) << f << " Hz";
    // No dispersion: the group velocity equals the phase velocity.
    EXPECT_NEAR(root.groupVelocity, cR, 1e-5) << f << " Hz";
  }
}

}  // namespace
}  // namespace tavrin
