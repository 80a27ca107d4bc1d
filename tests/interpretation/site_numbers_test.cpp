#include "interpretation/site_numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

// Expected values are hand computations: VsZ = Z / sum(h_i / v_i) over the top Z metres.
TEST(SiteNumbers, TimeAveragesCarryTheHalfSpaceBelowAShallowProfile) {
  const std::vector<SiteLayer> p = {{10.0, 200.0}, {0.0, 400.0}};
  const auto s = ComputeSiteNumbers(p);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->vs5, 200.0);
  EXPECT_DOUBLE_EQ(s->vs10, 200.0);
  EXPECT_NEAR(s->vs20, 20.0 / (10.0 / 200 + 10.0 / 400), 1e-9);
  EXPECT_NEAR(s->vs30, 300.0, 1e-9);  // 30 / (0.05 + 0.05)
  EXPECT_TRUE(s->extrapolated);
  EXPECT_DOUBLE_EQ(s->profileDepthM, 10.0);
  EXPECT_FALSE(s->depthTo800M);
  EXPECT_EQ(s->nehrp, 'D');
  EXPECT_EQ(s->ec8, 'C');
  // 4 x 10/200 = 0.2 s; no layer above the half-space is faster than 300 m/s.
  EXPECT_NEAR(s->ground.period, 0.2, 1e-6);
  EXPECT_EQ(s->ground.type, 2);
  EXPECT_FALSE(s->ground.bedrockFound);
}

TEST(SiteNumbers, ClassBoundariesOfBothCodes) {
  // A uniform profile has Vs30 equal to its velocity. NEHRP: A > 1500, B > 760, C > 360,
  // D 180-360, E < 180. Eurocode 8: A > 800, B > 360, C 180-360, D < 180.
  struct Case {
    double vs;
    char nehrp, ec8;
  } cases[] = {{1501, 'A', 'A'}, {1500, 'B', 'A'}, {801, 'B', 'A'}, {800, 'B', 'B'}, {761, 'B', 'B'},
               {760, 'C', 'B'}, {361, 'C', 'B'}, {360, 'D', 'C'}, {180, 'D', 'C'}, {179.5, 'E', 'D'}};
  for (const auto& c : cases) {
    const std::vector<SiteLayer> p = {{40.0, c.vs}, {0.0, c.vs}};
    const auto s = ComputeSiteNumbers(p);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->vs30, c.vs, 1e-9 * c.vs);
    EXPECT_EQ(s->nehrp, c.nehrp) << c.vs;
    EXPECT_EQ(s->ec8, c.ec8) << c.vs;
    EXPECT_FALSE(s->extrapolated);
  }
}

TEST(SiteNumbers, Ec8TypeEIsAThinSoftLayerOverRock) {
  struct Case {
    double soft, softVs;
    char ec8;
  } cases[] = {
      {10.0, 250.0, 'E'},  // Vs30 = 30 / (0.04 + 20/900) = 482 m/s would be B
      {20.0, 300.0, 'E'},
      {25.0, 250.0, 'C'},  // thicker than 20 m: Vs30 = 30 / (0.1 + 5/900) = 284 m/s
      {3.0, 250.0, 'B'},   // thinner than 5 m: Vs30 = 30 / (0.012 + 27/900) = 714 m/s
      {10.0, 400.0, 'B'},  // not type C or D velocities
  };
  for (const auto& c : cases) {
    const std::vector<SiteLayer> p = {{c.soft, c.softVs}, {0.0, 900.0}};
    const auto s = ComputeSiteNumbers(p);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ec8, c.ec8) << c.soft << " m at " << c.softVs;
    ASSERT_TRUE(s->depthTo800M);
    EXPECT_DOUBLE_EQ(*s->depthTo800M, c.soft);
  }
}

TEST(SiteNumbers, GroundPeriodStopsAtTheFirstLayerAbove300) {
  // 4 x (5/150 + 10/250) = 0.2933 s, type 2, found; then 30 m that would count if not stopped.
  const std::vector<SiteLayer> p = {{5.0, 150.0}, {10.0, 250.0}, {5.0, 400.0}, {30.0, 200.0}, {0.0, 800.0}};
  const auto s = ComputeSiteNumbers(p);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->ground.period, 4.0 * (5.0 / 150 + 10.0 / 250), 1e-6);
  EXPECT_EQ(s->ground.type, 2);
  EXPECT_TRUE(s->ground.bedrockFound);
  EXPECT_NEAR(s->vs30, 30.0 / (5.0 / 150 + 10.0 / 250 + 5.0 / 400 + 10.0 / 200), 1e-9);
  EXPECT_DOUBLE_EQ(*s->depthTo800M, 50.0);
}

TEST(SiteNumbers, TheModelsProfileFormGivesTheSameNumbers) {
  AnalysisData d;
  d.layerCount = 3;
  d.depth[0] = 0.0f;
  d.depth[1] = 0.005f;
  d.depth[2] = 0.015f;
  d.vs[0] = 0.15f;
  d.vs[1] = 0.25f;
  d.vs[2] = 0.4f;
  const auto s = ComputeSiteNumbers(d);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->vs30, 30.0 / (5.0 / 150 + 10.0 / 250 + 15.0 / 400), 1e-3);
  EXPECT_NEAR(s->ground.period, 0.2933, 1e-4);
  EXPECT_FALSE(s->ground.bedrockFound);  // the 400 m/s layer is the half-space
  EXPECT_NEAR(s->profileDepthM, 15.0, 1e-4);
}

TEST(SiteNumbers, ProfilesWithoutMeaningAreRefused) {
  const std::vector<std::vector<SiteLayer>> bad = {
      {}, {{5.0, 0.0}, {0.0, 300.0}}, {{-1.0, 200.0}, {0.0, 300.0}}, {{5.0, 200.0}, {0.0, -300.0}}};
  for (const auto& p : bad) EXPECT_FALSE(ComputeSiteNumbers(p));
  EXPECT_EQ(TimeAveragedVs(bad[1], 30.0), 0.0);
}

}  // namespace
}  // namespace tavrin
