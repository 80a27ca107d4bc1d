#include "forward/root_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "forward/solver_models.h"

namespace tavrin {
namespace {

struct MessageLog : SolverMessageSink {
  std::vector<std::string> messages;
  void Message(std::string_view text) override { messages.emplace_back(text); }
};

SolverModel Build(const test::LayeredModel& lm) {
  SolverModel m;
  EXPECT_TRUE(BuildSolverModel(lm.layers, lm.vp, lm.density, nullptr, m));
  return m;
}

constexpr double kOmega40 = 2.0 * std::numbers::pi * 40.0;

TEST(FindRoot, ReturnCodes) {
  const SolverModel m = Build(test::ValidationModel());
  RootResult r;
  EXPECT_EQ(FindRoot(m, 0.0, 0.2, 0.6, 0.01, 1e-4, r), -1);     // no frequency
  EXPECT_EQ(FindRoot(m, kOmega40, 0.2, 0.6, 0.0, 1e-4, r), -1);  // zero increment
  EXPECT_EQ(FindRoot(m, kOmega40, 0.2, -5.0, 0.01, 1e-4, r), -1);  // no scan step below the cap
  // A negative increment bounds the scan by the start velocity instead.
  EXPECT_EQ(FindRoot(m, kOmega40, 0.2, -5.0, -0.01, 1e-4, r), 0);
  EXPECT_NEAR(r.c, 0.1902, 1e-4);
  // A negative eps never refines: no sign change is taken.
  EXPECT_EQ(FindRoot(m, kOmega40, 0.2, 0.6, 0.01, -1.0, r), 2);
  test::LayeredModel bad = test::ValidationModel();
  bad.density[0] = -1.0;
  EXPECT_EQ(FindRoot(Build(bad), kOmega40, 0.2, 0.6, 0.01, 1e-4, r), -1);
}

TEST(FindModeRoot, ModesAreNumberedFromOneAndMissingModesGiveTwo) {
  const SolverModel m = Build(test::ValidationModel());
  const double expected[] = {0.1902, 0.2960, 0.3557, 0.4545, 0.5653};
  for (int k = 1; k <= 5; ++k) {
    RootResult r;
    ASSERT_EQ(FindModeRoot(m, kOmega40, 0.01, 1e-4, k, r, nullptr), 0) << k;
    EXPECT_NEAR(r.c, expected[k - 1], 5e-4) << k;
  }
  RootResult r;
  r.c = 7.0;
  EXPECT_EQ(FindModeRoot(m, kOmega40, 0.01, 1e-4, 6, r, nullptr), 2);
  EXPECT_EQ(r.c, 0.0);
  EXPECT_EQ(r.amplitude, 0.0);
}

TEST(FindModeRoot, MessagesOfItsFailures) {
  struct Case {
    double omega, increment, eps;
    bool negativeVelocity;
    int code;
    const char* message;
  } cases[] = {
      {0.0, 0.01, 1e-4, false, -1, "Parameter error !"},
      {kOmega40, 0.0, 1e-4, false, -1, "Parameter error !"},
      {kOmega40, 0.01, -1.0, false, 2, "eps=0"},
      {kOmega40, 0.01, 1e-4, true, -1, "kx error !"},
  };
  for (const Case& c : cases) {
    test::LayeredModel lm = test::ValidationModel();
    if (c.negativeVelocity)
      for (auto& l : lm.layers) l.vs = -5.0;
    SolverModel m;
    ASSERT_TRUE(BuildSolverModel(lm.layers, lm.vp, lm.density, nullptr, m));
    MessageLog log;
    RootResult r;
    EXPECT_EQ(FindModeRoot(m, c.omega, c.increment, c.eps, 1, r, &log), c.code) << c.message;
    ASSERT_EQ(log.messages.size(), 1u) << c.message;
    EXPECT_EQ(log.messages[0], c.message);
  }
}

// The scan stops at the half-space velocity: a root just below it, between the last 0.001 km/s
// step and the half-space velocity, is not found by the fundamental-mode scan.
TEST(FindRoot, ScansOnlyUpToTheHalfSpaceVelocity) {
  // Stiff layer over a slower half-space: above about 3 Hz the fundamental lies above it.
  test::LayeredModel lm;
  lm.Add(0.010, 0.3, 0.3 * std::sqrt(3.0), 1.9);
  lm.Add(99.0, 0.2, 0.2 * std::sqrt(3.0), 1.8);
  const SolverModel m = Build(lm);
  RootResult r;
  EXPECT_EQ(FindRoot(m, 2 * std::numbers::pi * 1.0, 0.1, 0.31, 0.01, 1e-4, r), 0);
  EXPECT_LT(r.c, 0.2);
  EXPECT_EQ(FindRoot(m, 2 * std::numbers::pi * 8.0, 0.1, 0.31, 0.01, 1e-4, r), 2);
  EXPECT_EQ(FindModeRoot(m, 2 * std::numbers::pi * 8.0, 0.01, 1e-4, 1, r, nullptr), 2);
}

}  // namespace
}  // namespace tavrin
