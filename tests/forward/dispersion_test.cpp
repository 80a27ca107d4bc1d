/*
 * Checks the computation of Rayleigh-wave dispersion curves through two drivers, one taking a list
 * of frequencies and one an even grid, and the helpers that pick a dominant mode and a search
 * increment. Tests under BothSearches run once with each root search and must meet the same
 * numbers, which are fixed values, limiting velocities or a group velocity derived from the
 * curve's slope. Return code and prefilled output must be read together: 0 can come back although
 * later points were never written.
 */
#include "forward/dispersion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "forward/root_search.h"
#include "forward/solver_models.h"

namespace tavrin {
namespace {

// Keeps the messages in order of arrival; each is copied into a string, since the view passed in
// need not outlive the call.
struct MessageLog : SolverMessageSink {
  std::vector<std::string> messages;
  void Message(std::string_view text) override { messages.emplace_back(text); }
};

// Rayleigh velocity of a Poisson solid (vp = sqrt 3 vs).
double PoissonRayleigh(double vs) { return vs * std::sqrt(2.0 - 2.0 / std::sqrt(3.0)); }

int AtFrequencies(const test::LayeredModel& m, const std::vector<float>& f, std::vector<float>& v,
                  int modeCount = 1, int showHigherModes = 0, std::span<ModeSet> modes = {},
                  const SolverOptions& o = {}) {
  // Each entry starts at -1, which is no velocity, so a test can tell a point that was never
  // written from a computed one.
  v.assign(f.size(), -1.0f);
  return DispersionAtFrequencies(m.layers, m.vp, m.density, f, v, modeCount, showHigherModes, modes,
                                 o);
}

// Fixture whose parameter selects the root search. A TEST_P that leaves Options() out would run
// twice with the same default search.
class BothSearches : public ::testing::TestWithParam<RootSearch> {
 protected:
  SolverOptions Options() const {
    SolverOptions o;
    o.search = GetParam();
    return o;
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, BothSearches,
                         ::testing::Values(RootSearch::kFast, RootSearch::kReferenceScan),
                         [](const auto& info) {
                           return std::string(info.param == RootSearch::kFast ? "Fast" : "Reference");
                         });

TEST_P(BothSearches, ValidationModelFundamentalMode) {
  std::vector<float> v;
  ASSERT_EQ(AtFrequencies(test::ValidationModel(), {5, 10, 20, 40}, v, 1, 0, {}, Options()), 0);
  const double expected[] = {0.5248, 0.4206, 0.2227, 0.1902};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], expected[i], 0.0001) << i;
}

TEST_P(BothSearches, ValidationModelHigherModesAt40Hz) {
  std::vector<ModeSet> modes(4);
  std::vector<float> v;
  ASSERT_EQ(AtFrequencies(test::ValidationModel(), {5, 10, 20, 40}, v, 5, 1, modes, Options()), 0);
  const ModeSet& m = modes[3];
  EXPECT_EQ(m.modeCount, 5);
  EXPECT_FLOAT_EQ(m.frequency, 40.0f);
  const double expected[] = {0.1902, 0.2960, 0.3557, 0.4545, 0.5653};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(m.velocity[k], expected[k], 0.0005) << "mode " << k + 1;
  // Higher modes shown: velocityOut keeps the fundamental.
  EXPECT_NEAR(v[3], 0.1902, 0.0001);
  // At 5 Hz only the fundamental exists below the half-space velocity; the rest stay 0.
  EXPECT_NEAR(modes[0].velocity[0], 0.5248, 0.0001);
  for (int k = 1; k < 5; ++k) EXPECT_EQ(modes[0].velocity[k], 0.0f);
  for (const ModeSet& s : modes)
    for (int k = 0; k < 5; ++k)
      if (s.velocity[k] > 0) {
        EXPECT_GT(s.groupVelocity[k], 0.0f);
        EXPECT_GT(s.amplitude[k], 0.0f);
      }
}

// A thin slow top layer: at short wavelengths the curve tends to that layer's Rayleigh velocity,
// at long wavelengths to the half-space's, approaching it in proportion to frequency.
TEST_P(BothSearches, CurveTendsToTheRayleighVelocitiesOfTopLayerAndHalfSpace) {
  test::LayeredModel m;
  m.Add(0.002, 0.2, 0.2 * std::sqrt(3.0), 1.8);
  m.Add(99.0, 0.5, 0.5 * std::sqrt(3.0), 2.0);
  std::vector<float> v;
  ASSERT_EQ(AtFrequencies(m, {0.05f, 0.1f, 300, 500}, v, 1, 0, {}, Options()), 0);
  EXPECT_NEAR(v[3], PoissonRayleigh(0.2), 2e-6);
  EXPECT_NEAR(v[2], PoissonRayleigh(0.2), 2e-6);
  // The gaps below the half-space's limit, about 0.4597 km/s, at 0.05 and 0.1 Hz. The gap grows in
  // proportion to frequency, so twice the frequency must give a ratio of about 2.
  const double gap1 = PoissonRayleigh(0.5) - v[0], gap2 = PoissonRayleigh(0.5) - v[1];
  EXPECT_GT(gap1, 0);
  EXPECT_LT(gap1, 2e-4);
  EXPECT_NEAR(gap2 / gap1, 2.0, 0.05);
}

// U = c / (1 - (f/c) dc/df) with dc/df from the computed curve itself.
TEST_P(BothSearches, GroupVelocityAgreesWithTheSlopeOfThePhaseVelocityCurve) {
  const test::LayeredModel m = test::ValidationModel();
  for (float f : {6.0f, 12.0f, 25.0f}) {
    const float h = 0.02f;
    std::vector<ModeSet> modes(3);
    std::vector<float> v;
    ASSERT_EQ(AtFrequencies(m, {f - h, f, f + h}, v, 1, 0, modes, Options()), 0);
    // Phase velocities to full double precision by bisection of the secular function.
    SolverModel sm;
    ASSERT_TRUE(BuildSolverModel(m.layers, m.vp, m.density, nullptr, sm));
    // Bisects between guess - 1e-4 and guess + 1e-4, where the function must change sign. The end
    // a keeps the sign of fa, b the other, and 80 halvings of a 2e-4 interval go beyond double
    // precision. The slope below divides a small difference by 0.04 Hz, so the rounding of the
    // float velocities would count there.
    auto rootAt = [&](double freq, double guess) {
      const double omega = 2 * std::numbers::pi * freq;
      SecularState st;
      double a = guess - 1e-4, b = guess + 1e-4;
      SecularFunction(sm, omega, a, 0, st);
      const double fa = st.x[4];
      for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (a + b);
        SecularFunction(sm, omega, mid, 0, st);
        (st.x[4] * fa > 0 ? a : b) = mid;
      }
      return 0.5 * (a + b);
    };
    struct {
      double c;
    } lo{rootAt(f - h, v[0])}, mid{rootAt(f, v[1])}, hi{rootAt(f + h, v[2])};
    const double slope = (hi.c - lo.c) / (2.0 * h);
    const double u = mid.c / (1.0 - f / mid.c * slope);
    // Within 4e-5: where a layer is near |x2| = 1 the value series and the derivative series
    // (the closer one to sinh) differ by that much, so the slope of the computed curve does.
    EXPECT_NEAR(modes[1].groupVelocity[0], u, 4e-5 * u) << f << " Hz";
  }
}

TEST(DispersionDrivers, OneLayerIsRefusedByBoth) {
  test::LayeredModel m;
  m.Add(99.0, 0.3, 0.6, 1.8);
  std::vector<float> v;
  MessageLog log;
  SolverOptions o;
  o.messages = &log;
  EXPECT_EQ(AtFrequencies(m, {5, 10}, v, 1, 0, {}, o), -1);
  // The list driver refuses silently although a sink is set; only the grid driver describes its
  // input.
  EXPECT_TRUE(log.messages.empty());
  float fo[3], vo[3];
  EXPECT_EQ(DispersionOnGrid(m.layers, m.vp, m.density, 1.0, 5.0, 7.0, 3, fo, vo, o), -1);
  ASSERT_EQ(log.messages.size(), 1u);
  // Here cmn and cmx are the single layer's S velocity 0.3 less and plus dc = 0.01.
  EXPECT_EQ(log.messages[0],
            "n=1 df=1.000000 dc=0.010000 fmn=5.000000 fmx=7.000000 cmn=0.290000 cmx=0.310000");
}

TEST(DispersionDrivers, GridValidationNamesTheOffendingValues) {
  const test::LayeredModel m = test::ValidationModel();
  MessageLog log;
  SolverOptions o;
  o.messages = &log;
  float fo[3], vo[3];
  EXPECT_EQ(DispersionOnGrid(m.layers, m.vp, m.density, 1.0, 7.0, 5.0, 3, fo, vo, o), -1);
  EXPECT_EQ(DispersionOnGrid(m.layers, m.vp, m.density, 0.0, 5.0, 7.0, 3, fo, vo, o), -1);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[0],
            "n=3 df=1.000000 dc=0.010000 fmn=7.000000 fmx=5.000000 cmn=0.190000 cmx=0.610000");
  EXPECT_EQ(log.messages[1].substr(0, 16), "n=3 df=0.000000 ");
}

TEST_P(BothSearches, ListDriverReportsFailedSearches) {
  MessageLog log;
  SolverOptions o = Options();
  o.messages = &log;
  std::vector<float> v;
  // The first frequency fails: "error 2" and "error 3", -1.
  EXPECT_EQ(AtFrequencies(test::ValidationModel(), {-1.0f, 5.0f, 10.0f}, v, 1, 0, {}, o), -1);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"error 2", "error 3"}));
  // A later one fails: "error 2", 0, the points before it computed. (The prediction towards
  // the unusable frequency already fails: "raymrxf error 0 !".)
  log.messages.clear();
  EXPECT_EQ(AtFrequencies(test::ValidationModel(), {5.0f, NAN, 10.0f}, v, 1, 0, {}, o), 0);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"raymrxf error 0 !", "error 2"}));
  EXPECT_NEAR(v[0], 0.5248, 1e-4);
  EXPECT_EQ(v[1], -1.0f);
  // 10 Hz could be computed, but the run ends at the failed point, so it stays unwritten although
  // the code is 0.
  EXPECT_EQ(v[2], -1.0f);
}

TEST(DispersionDrivers, DescendingFrequenciesAreRefused) {
  std::vector<float> v;
  EXPECT_EQ(AtFrequencies(test::ValidationModel(), {40, 20, 10}, v), -1);
  EXPECT_EQ(v[0], -1.0f);
}

// Stiff layer over a slower half-space: only the low frequencies have a root below the
// half-space velocity (about 0.191, 0.194 and 0.198 km/s at 1, 2 and 3 Hz).
test::LayeredModel SlowHalfSpace() {
  test::LayeredModel m;
  m.Add(0.010, 0.3, 0.3 * std::sqrt(3.0), 1.9);
  m.Add(99.0, 0.2, 0.2 * std::sqrt(3.0), 1.8);
  return m;
}

TEST_P(BothSearches, SlowerHalfSpaceListDriverSkipsFrequenciesWithoutRoot) {
  std::vector<float> f;
  for (int i = 1; i <= 8; ++i) f.push_back(static_cast<float>(i));
  std::vector<ModeSet> modes(f.size());
  std::vector<float> v;
  // Code 2 goes with a last frequency that has no root; the run still went through all eight
  // instead of stopping at 4 Hz.
  EXPECT_EQ(AtFrequencies(SlowHalfSpace(), f, v, 1, 0, modes, Options()), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(v[i], PoissonRayleigh(0.2)) << i;
    EXPECT_LT(v[i], 0.2f) << i;
    EXPECT_EQ(modes[i].velocity[0], v[i]);
  }
  for (size_t i = 3; i < f.size(); ++i) {
    EXPECT_EQ(v[i], -1.0f) << "skipped point " << i << " is not written";
    // A skipped point shows as 0 in its mode set but as the untouched -1 in the velocity list; its
    // frequency is filled in all the same.
    EXPECT_EQ(modes[i].velocity[0], 0.0f);
    EXPECT_EQ(modes[i].frequency, f[i]);
  }
}

TEST_P(BothSearches, SlowerHalfSpaceGridDriverStopsAtTheFirstFrequencyWithoutRoot) {
  const test::LayeredModel m = SlowHalfSpace();
  std::vector<float> fo(8, -1.0f), vo(8, -1.0f);
  // Unlike the list driver, this one stops at 4 Hz and returns 0, so only the prefilled -1 marks
  // the five missing points.
  EXPECT_EQ(DispersionOnGrid(m.layers, m.vp, m.density, 1.0, 1.0, 8.0, 8, fo, vo, Options()), 0);
  for (int i = 0; i < 3; ++i) EXPECT_LT(vo[i], 0.2f);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(vo[i], -1.0f);
  EXPECT_FLOAT_EQ(fo[7], 8.0f);
  EXPECT_EQ(DispersionOnGrid(m.layers, m.vp, m.density, 1.0, 5.0, 8.0, 4, fo, vo, Options()), -1);
}

TEST_P(BothSearches, GridDriverRepeatsTheLastVelocityBeyondTheComputedFrequencies) {
  const test::LayeredModel m = test::ValidationModel();
  // Room for six points while four are computed: the frequencies go on by 5 Hz to 30, past the
  // upper limit of 20, and the velocity at 20 Hz is copied into the rest.
  std::vector<float> fo(6), vo(6);
  ASSERT_EQ(DispersionOnGrid(m.layers, m.vp, m.density, 5.0, 5.0, 20.0, 4, fo, vo, Options()), 0);
  const float fExpected[] = {5, 10, 15, 20, 25, 30};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(fo[i], fExpected[i]);
  EXPECT_NEAR(vo[0], 0.5248, 1e-4);
  EXPECT_NEAR(vo[1], 0.4206, 1e-4);
  EXPECT_NEAR(vo[3], 0.2227, 1e-4);
  EXPECT_EQ(vo[4], vo[3]);
  EXPECT_EQ(vo[5], vo[3]);
}

// The scan runs from mode 1 and ends when an amplitude is more than ten times the one before it;
// the largest amplitude up to there wins. With {1, 9, 80, 700} the ratios are 9, 8.9 and 8.75, so
// mode 4 wins, while 900 after 80 is 11.25 times as large and leaves mode 3. A positive amplitude
// after one that is not positive also ends the scan, and if nothing positive came before, the
// result is 0.
TEST(DominantMode, TakesTheLargestAmplitudeBeforeTheFirstTenfoldJump) {
  struct Case {
    std::vector<float> amplitude;
    int expectedMode;  // 1-based, 0: none
  } cases[] = {
      {{3, 5, 1}, 2},
      {{3, 40, 1}, 1},       // the jump at mode 2 ends the scan
      {{2, 2}, 1},           // equal amplitudes: the first
      {{0, 3, 5}, 0},        // mode 1 absent: mode 2 follows a non-positive amplitude and stops
      {{-1, 0}, 0},
      {{4, 0, 30, 2}, 1},    // after an absent mode any positive amplitude stops
      {{1, 9, 80, 700}, 4},
      {{1, 9, 80, 900}, 3},
  };
  for (const Case& c : cases) {
    ModeSet m;
    m.modeCount = static_cast<int>(c.amplitude.size());
    for (size_t j = 0; j < c.amplitude.size(); ++j) {
      m.amplitude[j] = c.amplitude[j];
      // Each mode gets its own velocity, 0.1 times its number, so the returned velocity tells
      // which mode was picked.
      m.velocity[j] = 0.1f * static_cast<float>(j + 1);
    }
    const float expected = c.expectedMode == 0 ? 0.0f : 0.1f * static_cast<float>(c.expectedMode);
    EXPECT_FLOAT_EQ(DominantModeVelocity(m, m.modeCount), expected) << c.amplitude.size();
  }
}

TEST(DominantMode, ReplacesTheFundamentalWhenHigherModesAreHidden) {
  std::vector<ModeSet> modes(4);
  std::vector<float> v;
  ASSERT_EQ(AtFrequencies(test::ValidationModel(), {5, 10, 20, 40}, v, 5, 0, modes), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], DominantModeVelocity(modes[i], 5)) << i;
}

TEST(Continuation, AZeroNewtonStepGivesAPositiveIncrement) {
  EXPECT_EQ(NextIncrement(0.0, 0.3, 1e-4), 0.3);
  // Minus zero must also give +0.3, so the sign has to come from a comparison with zero; copying
  // the sign bit would give -0.3. The next line shows a tiny negative step enlarged to 0.3 with
  // its sign kept.
  EXPECT_EQ(NextIncrement(-0.0, 0.3, 1e-4), 0.3);
  EXPECT_EQ(NextIncrement(-1e-6, 0.3, 1e-4), -0.3);
  EXPECT_EQ(NextIncrement(0.02, 0.3, 1e-4), 0.02);
}

TEST(DispersionDrivers, RefusesCapacitiesItCannotHold) {
  const test::LayeredModel m = test::ValidationModel();
  std::vector<float> f(501), v(501);
  // The frequencies ascend, so the refusal comes from their number, 501, and not from their order.
  for (size_t i = 0; i < f.size(); ++i) f[i] = 1.0f + 0.1f * static_cast<float>(i);
  EXPECT_EQ(AtFrequencies(m, f, v), -1);
  std::vector<ModeSet> few(2);
  EXPECT_EQ(AtFrequencies(m, {5, 10, 20}, v, 3, 0, few), -1);
  EXPECT_EQ(AtFrequencies(m, {5, 10, 20}, v, 21, 0, std::span<ModeSet>()), -1);
  test::LayeredModel thick;
  for (int i = 0; i < 100; ++i) thick.Add(0.001, 0.2, 0.5, 1.8);
  EXPECT_EQ(AtFrequencies(thick, {5, 10}, v), -1);
}

// Many computations at once give what each gives alone.
TEST(DispersionDrivers, ComputationsOnManyThreadsAgreeWithOneThread) {
  const test::LayeredModel m = test::ValidationModel();
  std::vector<float> f;
  for (int i = 0; i < 20; ++i) f.push_back(5.0f + 2.0f * static_cast<float>(i));
  std::vector<float> serial;
  ASSERT_EQ(AtFrequencies(m, f, serial), 0);
  std::vector<std::vector<float>> results(8);
  std::vector<int> codes(8);
  std::vector<std::thread> threads;
  // Both vectors have their full size before the threads start, and each thread writes only its
  // own slot t, so no lock is needed.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] { codes[t] = AtFrequencies(m, f, results[t]); });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(codes[t], 0);
    EXPECT_EQ(results[t], serial);
  }
}

}  // namespace
}  // namespace tavrin
