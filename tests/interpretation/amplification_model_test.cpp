#include "interpretation/amplification_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "core/conversions.h"

namespace tavrin {
namespace {

// Solver form of a model: thickness (km) and Vs (km/s) per layer, the last the half-space.
void SetSolverModel(AnalysisData& d, std::initializer_list<std::pair<double, double>> thicknessAndVs) {
  d.layerCount = 0;
  for (const auto& [h, vs] : thicknessAndVs) {
    d.solverLayers[d.layerCount] = {vs, h};
    ++d.layerCount;
  }
}

TEST(AmplificationModel, ExtendsAShallowModelDownToTheModelDepth) {
  AnalysisData d;
  SetSolverModel(d, {{0.005, 0.15}, {99.0, 0.3}});
  const auto model = BuildAmplificationModel(d);
  ASSERT_EQ(model.size(), 12u);
  EXPECT_FLOAT_EQ(model[0].thickness, 5.0f);
  EXPECT_FLOAT_EQ(model[0].vs, 150.0f);
  double bottom = 0.0;
  for (std::size_t i = 1; i < model.size(); ++i) {
    EXPECT_NEAR(model[i].thickness, 195.0 / 11.0, 1e-4) << i;
    bottom += model[i].thickness;
  }
  EXPECT_NEAR(5.0 + bottom, 200.0, 1e-3);  // the last added layer ends at 200 m
  // From the 300 m/s half-space to 500 m/s in ten equal steps.
  EXPECT_FLOAT_EQ(model[1].vs, 300.0f);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(model[1 + k].vs, 300.0 + 20.0 * k, 1e-3) << k;
  EXPECT_NEAR(model.back().vs, 500.0, 1e-3);
}

TEST(AmplificationModel, AHalfSpaceBelowTheModelDepthTakesTheDistanceAsItIs) {
  AnalysisData d;
  SetSolverModel(d, {{0.150, 0.2}, {0.080, 0.35}, {99.0, 0.6}});  // half-space top at 230 m
  const auto model = BuildAmplificationModel(d);
  ASSERT_EQ(model.size(), 13u);
  for (std::size_t i = 2; i < model.size(); ++i) EXPECT_NEAR(model[i].thickness, 30.0 / 11.0, 1e-4);
  // Vs falls from 600 to 500 m/s.
  EXPECT_NEAR(model[3].vs, 590.0, 1e-3);
  EXPECT_NEAR(model.back().vs, 500.0, 1e-3);
}

TEST(AmplificationModel, VpAndDensityFollowTheEmpiricalRelations) {
  AnalysisData d;
  SetSolverModel(d, {{0.005, 0.15}, {99.0, 2.0}});
  d.ampLayerCount = 0;
  const auto model = BuildAmplificationModel(d);
  ASSERT_EQ(model.size(), 2u);
  // 0.15 km/s: Vp = 1.11 x 0.15 + 1.29 = 1.4565 km/s; rho = 1.2475 + 0.3992 Vp - 0.026 Vp^2.
  EXPECT_NEAR(model[0].vp, 1456.5, 1e-2);
  EXPECT_NEAR(model[0].density, 1000 * (1.2475 + 0.3992 * 1.4565 - 0.026 * 1.4565 * 1.4565), 1e-2);
  EXPECT_NEAR(model[1].vp, 3600.0, 1e-2);  // 1.8 Vs wins at 2 km/s
  EXPECT_EQ(model[0].qs, 1.0e7f);
  EXPECT_NEAR(model[1].thickness, 195.0, 1e-4);  // no added layers: the half-space takes it all
}

TEST(AmplificationModel, NoModelNoLayers) {
  AnalysisData d;
  EXPECT_TRUE(BuildAmplificationModel(d).empty());
  d.layerCount = 1;
  d.solverLayers[0] = {0.4, 99.0};
  d.ampLayerCount = -3;  // nothing to add
  EXPECT_EQ(BuildAmplificationModel(d).size(), 1u);
}

TEST(AmplificationModel, ModelTextListsEveryLayerWithItsBottom) {
  AnalysisData d;
  SetSolverModel(d, {{0.005, 0.15}, {99.0, 0.3}});
  d.ampLayerCount = 1;
  d.ampModelDepth = 25.0f;
  d.ampBaseVelocity = 400.0f;
  const std::string text = FormatAmplificationModel(BuildAmplificationModel(d));
  // index, vp, vs, density, thickness, bottom
  std::istringstream in(text);
  std::vector<std::array<double, 6>> rows;
  for (std::array<double, 6> r; in >> r[0] >> r[1] >> r[2] >> r[3] >> r[4] >> r[5];) rows.push_back(r);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(text.substr(0, 3), " 0 ");
  const std::array<std::array<double, 3>, 3> expected = {{{150, 5, 5}, {300, 10, 15}, {400, 10, 25}}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i][0], i);
    EXPECT_NEAR(rows[i][2], expected[i][0], 1e-4);
    EXPECT_NEAR(rows[i][4], expected[i][1], 1e-4);  // (25 - 5) / 2 below the first layer
    EXPECT_NEAR(rows[i][5], expected[i][2], 1e-4);
  }
  EXPECT_NEAR(rows[0][1], 1456.5, 1e-3);
}

}  // namespace
}  // namespace tavrin
