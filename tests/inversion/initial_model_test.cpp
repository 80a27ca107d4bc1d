/*
 * Checks how a starting layer model for the inversion is built. The first tests call the
 * layer-depth, depth-conversion and N-value functions directly; the fixture tests then run the
 * whole command on a session, with the dialog answered by a scripted host. Each answer has to be
 * queued on the host before the command runs, and the results are then read from the session data,
 * the section, the host's messages and the listing in a temporary folder. Layer depths and
 * velocities in the session data are in km and km/s, while dialog depths, N-value depths and
 * section elevations are in metres, so expected values often differ by a factor of 1000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/session.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

TEST(ConversionDepth, ThirdOfTheWavelengthOrAQuarterFromOneKilometre) {
  // The wavelength is velocity over frequency: 0.2 / 10 = 0.02 km, so a third of it applies. In
  // the next case 7 / 2 = 3.5 km is past one kilometre, and a quarter gives 0.875 km.
  EXPECT_NEAR(ConversionDepth(10.0f, 0.2f), 0.02 / 3.0, 1e-7);
  EXPECT_NEAR(ConversionDepth(2.0f, 7.0f), 0.875, 1e-6);
}

TEST(LayerBottoms, IdenticalAndVariableRules) {
  SectionModel none;
  // Four layers need five entries, because entry 0 holds the surface. The -1 fill shows up any
  // entry left unwritten, including that zero.
  std::vector<float> depth(5, -1.0f);
  ASSERT_EQ(LayerBottoms(20.0f, 4, kThicknessIdentical, none, 99, depth), 4);
  const float identical[] = {0.0f, 0.005f, 0.010f, 0.015f, 0.020f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(depth[i], identical[i], 1e-7) << i;
  ASSERT_EQ(LayerBottoms(20.0f, 4, kThicknessVariable, none, 99, depth), 4);
  // The thicknesses are 2.75, 3, 10.5 and 4 m. They add up to 20.25 m, so the last bottom under
  // this rule need not equal the 20 m asked for.
  const float variable[] = {0.0f, 0.00275f, 0.00575f, 0.01625f, 0.02025f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(depth[i], variable[i], 1e-7) << i;
}

TEST(LayerBottoms, NValueSpacingSetsCountAndThickness) {
  SectionModel sec;
  // Two profiles: spacings 1 m (0..10 m) and 2 m (0..8 m): mean 1.5 m, deepest 10 m.
  sec.nProfileCount = 2;
  sec.nProfiles[0].Reallocate(11);
  for (int i = 0; i <= 10; ++i) sec.nProfiles[0].points[i] = {static_cast<float>(i), 5.0f};
  sec.nProfiles[0].pointCount = 11;
  sec.nProfiles[1].Reallocate(5);
  for (int i = 0; i <= 4; ++i) sec.nProfiles[1].points[i] = {2.0f * i, 5.0f};
  sec.nProfiles[1].pointCount = 5;
  // The N-value rule replaces the requested count of 4 with its own, so the buffer must have room
  // for more than the five entries that request would need.
  std::vector<float> depth(101);
  // trunc(1.2 * trunc(10 / 1.5)) = trunc(7.2) = 7 layers of 1.5 m.
  ASSERT_EQ(LayerBottoms(20.0f, 4, kThicknessFromNValues, sec, 99, depth), 7);
  EXPECT_NEAR(depth[1], 0.0015, 1e-7);
  EXPECT_NEAR(depth[7], 0.0105, 1e-7);
  // Without profiles the rule falls back to identical layers.
  SectionModel none;
  ASSERT_EQ(LayerBottoms(20.0f, 4, kThicknessFromNValues, none, 99, depth), 4);
  EXPECT_NEAR(depth[4], 0.020, 1e-7);
}

TEST(DepthConversion, LayersTakeTheMeanOfTheirPointsAndFillGaps) {
  // Conversion depths (km): 4 Hz 0.3 -> 0.025, 10 Hz 0.24 -> 0.008, 30 Hz 0.15 -> 0.001667,
  // 40 Hz 0.12 -> 0.001.
  const std::vector<float> f = {4, 10, 30, 40};
  const std::vector<float> v = {0.3f, 0.24f, 0.15f, 0.12f};
  // Layers: 0..0.002 (two points), 0.002..0.004 (empty middle), 0.004..0.010 (one point),
  // 0.010..0.020 (empty, above the deepest point), 0.020..0.040 (the deepest point), half-space
  // below 0.040 (deeper than every point).
  const std::vector<float> bottoms = {0.002f, 0.004f, 0.010f, 0.020f, 0.040f, 0.080f};
  // Six layers and the half-space make seven velocities, but points are counted for the six layers
  // only. The -1 in the counts tells an untouched entry from a real count of 0.
  std::vector<float> vs(7, 0.0f);
  std::vector<int> count(6, -1);
  std::string log;
  DepthConversionVelocities(f, v, 6, bottoms, vs, count, &log);
  // The 30 Hz and 40 Hz points both convert to less than 0.002 km, so the top layer gets (0.15 +
  // 0.12) / 2.
  EXPECT_NEAR(vs[0], 0.135, 1e-6);
  EXPECT_EQ(count[0], 2);
  EXPECT_NEAR(vs[1], 0.135, 1e-6);  // empty middle layer: the one above
  EXPECT_NEAR(vs[2], 0.24, 1e-6);
  EXPECT_NEAR(vs[3], 0.24, 1e-6);  // empty, still above the deepest point
  EXPECT_NEAR(vs[4], 0.3, 1e-6);
  EXPECT_NEAR(vs[5], 0.3, 1e-6);  // deeper than all points: lowest-frequency velocity
  // A count of 0 shows that this velocity was filled in and not averaged from points.
  EXPECT_EQ(count[5], 0);
  EXPECT_NEAR(vs[6], 0.3, 1e-6);
  EXPECT_NE(log.find(" 0 4.000000 0.300000 0.025000 \n"), std::string::npos);
  // A layer with points is listed as count, velocity sum, top, bottom and mean: 0.27 / 2 = 0.135.
  EXPECT_NE(log.find(" 2 0.270000 0.000000 0.002000 0.135000 \n"), std::string::npos);
  EXPECT_NE(log.find(" 5 0.300000 \n"), std::string::npos);
}

TEST(NValueRule, LayerMeansAndTheNVsRelation) {
  auto s = MakeSession();
  AnalysisData& d = s->data;
  d.layerCount = 3;
  // The bottoms are at 1.5, 2.5 and 100 m, so the points at 1, 2 and 3 m below fall into one layer
  // each and every mean is a single N-value.
  d.depth[0] = 0.0f, d.depth[1] = 0.0015f, d.depth[2] = 0.0025f, d.depth[3] = 0.1f;
  NValueProfile p(3);
  p.points[0] = {1, 2}, p.points[1] = {2, 10}, p.points[2] = {3, 30};
  p.pointCount = 3;
  NValueVelocities(p, d);
  EXPECT_FLOAT_EQ(d.nValue[0], 2.0f);
  EXPECT_FLOAT_EQ(d.nValue[1], 10.0f);
  EXPECT_FLOAT_EQ(d.nValue[2], 30.0f);
  EXPECT_NEAR(d.vs[0], 0.097 * std::pow(2.0, 0.314), 1e-6);
  // Vs in km/s is 0.097 N^0.314; N = 10 gives about 0.200.
  EXPECT_NEAR(d.vs[1], 0.097 * std::pow(10.0, 0.314), 1e-6);
  EXPECT_NEAR(d.vs[2], 0.097 * std::pow(30.0, 0.314), 1e-6);
}

// Gives each test a fresh session holding one loaded curve and a temporary working folder for the
// listing. Japanese messages are switched off because the tests compare the English texts.
struct InitialModel : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    // A curve slowing down with frequency: 5..50 Hz, 0.40 .. 0.13 km/s.
    AnalysisData& d = s->data;
    d.pointCount = 10;
    for (int i = 0; i < 10; ++i) {
      d.frequency[i] = 5.0f * (i + 1);
      d.observedVelocity[i] = 0.40f - 0.03f * i;
    }
    d.dataLoaded = 1;
  }
};

TEST_F(InitialModel, FirstRunOffersTheDataRangeAndFifteenLayers) {
  host.FormWith("Initial model for inversion", [](Form& f) {
    double v = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Min. vel. ="), v));
    EXPECT_NEAR(v, 0.13, 1e-6);
    ASSERT_TRUE(GetFieldValue(*f.Find("Max. vel. ="), v));
    EXPECT_NEAR(v, 0.40, 1e-6);
    ASSERT_TRUE(GetFieldValue(*f.Find("# of layer ="), v));
    EXPECT_EQ(v, 15);
    // The model choice is one number in these tests: 0 linear, 1 homogeneous, 2 depth conversion,
    // 3 N-value.
    ASSERT_TRUE(GetFieldValue(*f.Find("Based on depth conversion reslt"), v));
    EXPECT_EQ(v, 2);
    // The longest wavelength, 400 m/s at 5 Hz = 80 m, reaches about 80 / 3 = 27 m down.
    EXPECT_NE(f.Find("Longest wavelength 80 m: the data reach about 27 m down (a depth to try)"), nullptr);
  });
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.layerCount, 15);
  EXPECT_EQ(d.initialModelState, InitialModelState::k1D);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kInitialModel);
  EXPECT_EQ(host.redraws, 1);
  for (int k = 0; k < 15; ++k) {
    EXPECT_GE(d.vs[k], 0.13f - 1e-6f);
    EXPECT_LE(d.vs[k], 0.40f + 1e-6f);
  }
  // The maximum is taken over the last layer too, so equality means that no layer above it is
  // faster.
  EXPECT_FLOAT_EQ(d.vs[14], *std::max_element(d.vs.begin(), d.vs.begin() + 15));
  EXPECT_NEAR(d.pseudoDepth[0], 0.08 / 3.0, 1e-6);
  const std::string log = TempDir::Read(dir / "initial_model.txt");
  EXPECT_NE(log.find(" 0 5.000000 0.400000 0.026667 \n"), std::string::npos) << log;
}

// The depth-conversion listing goes to the working folder; a folder that is not there is told,
// and the model is made all the same.
TEST_F(InitialModel, AListingThatCannotBeWrittenIsToldAndTheModelIsMade) {
  s->workingFolder = dir / "missing";
  host.Form("Initial model for inversion");
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  ASSERT_EQ(host.messages.size(), 1u);
  const std::string file = (dir / "missing" / "initial_model.txt").string();
  // Searching backwards from position 0 makes this a starts-with test; the reason after the colon
  // is left open.
  EXPECT_EQ(host.messages[0].rfind("Cannot write " + file + ": ", 0), 0u) << host.messages[0];
  EXPECT_EQ(s->data.layerCount, 15);
  EXPECT_EQ(s->data.initialModelState, InitialModelState::k1D);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(InitialModel, CancelKeepsTheModelButStoresTheScanAndTheLayerCount) {
  // 0.77 lies outside the curve's range of 0.13 to 0.40, so a rebuilt model could not leave this
  // value by chance.
  s->data.vs[0] = 0.77f;
  host.CancelForm("Initial model for inversion");
  EXPECT_EQ(InitialModelCommand(*s, host), CommandResult::kCancelled);
  EXPECT_EQ(s->data.layerCount, 15);
  EXPECT_FLOAT_EQ(s->data.vs[0], 0.77f);
  // The minimum comes from scanning the curve, which therefore has to be stored even though the
  // dialog was cancelled.
  EXPECT_NEAR(s->data.constraintMinVelocity, 0.13f, 1e-6);
  EXPECT_EQ(host.redraws, 0);
}

TEST_F(InitialModel, LinearModelWithIncreasingAndHalfSpaceRules) {
  host.Form("Initial model for inversion", {{"Linear model", 0},
                                            {"# of layer =", 4},
                                            {"Min. vel. =", 0.1},
                                            {"Max. vel. =", 0.5},
                                            {"Identical", 0},
                                            {"Depth =", 20}});
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  // The step is (0.5 - 0.1) / 4 = 0.1, so the last of the four layers stops one step short of the
  // maximum velocity.
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s->data.vs[k], expected[k], 1e-6);
  EXPECT_NEAR(s->data.depth[4], 0.020f, 1e-7);
  EXPECT_FLOAT_EQ(s->data.constraintMaxVelocity, 0.5f);
  // No theoretical curve has been computed for the new model, so none may be marked valid.
  EXPECT_EQ(s->data.theoryValid, 0);
}

TEST_F(InitialModel, ClippingAndTheIncreasingOption) {
  // Homogeneous velocity 0.265 km/s clipped to at most 0.2; then a depth-conversion model made
  // non-decreasing with depth.
  host.Form("Initial model for inversion", {{"Homogeneous model", 1}, {"# of layer =", 5}, {"Max. vel. =", 0.2}});
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(s->data.vs[k], 0.2f);
  // A dip in the curve: the layer of 20 Hz would be slower than the one above it.
  s->data.observedVelocity[3] = 0.05f;
  host.FormWith("Initial model for inversion", [](Form& f) {
    SetFieldValue(*f.Find("Based on depth conversion reslt"), 2);
    // The limits are set wider than the curve, whose lowest value is now 0.05, so that clipping
    // cannot be what puts the layers in order.
    SetFieldValue(*f.Find("Max. vel. ="), 1.0);
    SetFieldValue(*f.Find("Min. vel. ="), 0.01);
    SetFieldValue(*f.Find("Use assumtion that velocity is increasing with depth"), 1);
  });
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  for (int k = 1; k < 5; ++k) EXPECT_GE(s->data.vs[k], s->data.vs[k - 1]) << k;
}

TEST_F(InitialModel, NValueModelWithoutPairsSaysSoAndKeepsVelocities) {
  for (int k = 0; k < 15; ++k) s->data.vs[k] = 0.3f;
  host.Form("Initial model for inversion", {{"Use N-value", 3}});
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  EXPECT_TRUE(host.Said("No N-value data"));
  // Missing N-values do not fail the command: it reports them, still records the chosen model kind
  // and leaves the velocities alone.
  EXPECT_EQ(s->data.initialModelState, InitialModelState::kNValue);
  EXPECT_FLOAT_EQ(s->data.vs[3], 0.3f);
}

TEST_F(InitialModel, NValueProfilePresetsTheDialog) {
  NValueProfile& p = s->view.nValueOverlay;
  p.points[0] = {1, 2}, p.points[1] = {2, 10}, p.points[2] = {10.5f, 30};
  p.pointCount = 3;
  host.FormWith("Initial model for inversion", [](Form& f) {
    double v = 0;
    GetFieldValue(*f.Find("Use N-value"), v);
    EXPECT_EQ(v, 3);
    GetFieldValue(*f.Find("Depth ="), v);
    // The preset depth is 1.2 times the deepest N-value point: 1.2 * 10.5 = 12.6 m.
    EXPECT_NEAR(v, 12.6, 1e-5);
    SetFieldValue(*f.Find("Depth ="), 12.0);
    // The limits are opened because N = 2 gives about 0.121 km/s, which the curve's own minimum of
    // 0.13 would raise.
    SetFieldValue(*f.Find("Min. vel. ="), 0.0);
    SetFieldValue(*f.Find("Max. vel. ="), 1.0);
    SetFieldValue(*f.Find("# of layer ="), 12);
    SetFieldValue(*f.Find("Identical"), 0);
  });
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  // 1 m layers: none above 1 m (0 is taken), then 2 and 10, and 10 carried down to 30 at 10.5 m.
  EXPECT_FLOAT_EQ(s->data.nValue[0], 0.0f);
  // A point on a boundary belongs to the layer below it: the one at 1 m counts for the layer from
  // 1 to 2 m, not for the top layer.
  EXPECT_FLOAT_EQ(s->data.nValue[1], 2.0f);
  EXPECT_FLOAT_EQ(s->data.nValue[2], 10.0f);
  EXPECT_FLOAT_EQ(s->data.nValue[9], 10.0f);
  EXPECT_FLOAT_EQ(s->data.nValue[10], 30.0f);
  EXPECT_NEAR(s->data.vs[1], 0.097 * std::pow(2.0, 0.314), 1e-6);
  EXPECT_TRUE(std::filesystem::exists(dir / "initial_model.txt"));
}

TEST_F(InitialModel, MultiCurveModelCreatesTheGridAndStoresTheColumn) {
  SectionModel& sec = s->section;
  sec.curveCount = 3;
  for (int k = 0; k < 3; ++k) {
    sec.curvePosition[k] = 10.0f * k;
    sec.curveSpread[k] = 24.0f;
  }
  s->data.dataKind = DataKind::kSection;
  // The current curve selects the section column that receives the model, here the middle one of
  // three.
  s->data.currentCurve = 1;
  host.Form("Initial model for inversion", {{"# of layer =", 6}, {"Identical", 0}, {"Depth =", 30}});
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  EXPECT_EQ(sec.boundaryColumnCount, 3);
  EXPECT_EQ(sec.velocityColumnCount, 3);
  EXPECT_EQ(sec.layerNodes, 6);
  // A column stands half a spread beyond its curve position: 20 + 24 / 2 = 32 m, and 0 + 12 = 12 m
  // for the first.
  EXPECT_FLOAT_EQ(sec.boundaryColumnX[2], 32.0f);
  EXPECT_FLOAT_EQ(sec.boundaryX[0][6], 12.0f);
  EXPECT_FLOAT_EQ(sec.columnVs[1][0], s->data.vs[0]);
  // Elevations are in metres and negative downwards, so the 30 m bottom of the sixth layer is
  // stored as -30.
  EXPECT_FLOAT_EQ(sec.boundaryElevation[1][6], -30.0f);
}

}  // namespace
}  // namespace tavrin
