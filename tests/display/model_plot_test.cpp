#include <gtest/gtest.h>

#include <limits>

#include "core/conversions.h"
#include "display/model_plot.h"
#include "display/paint.h"
#include "display/recording_canvas.h"
#include "plot_fixtures.h"

namespace tavrin {
namespace {

using Op = RecordingCanvas::Op;
using Kind = RecordingCanvas::Kind;

// Profile form of a model: velocities km/s and layer bottoms km (the last is the half-space).
void SetModel(Session& s, std::initializer_list<float> vs, std::initializer_list<float> bottoms) {
  AnalysisData& d = s.data;
  d.layerCount = static_cast<int>(vs.size());
  int i = 0;
  for (float v : vs) d.vs[i++] = v;
  d.depth[0] = 0.0f;
  i = 1;
  for (float z : bottoms) d.depth[i++] = z;
  ProfileToSolver(d);
}

std::vector<const Op*> ProfileLines(const RecordingCanvas& rc) {
  std::vector<const Op*> out;
  for (const Op* op : rc.OfKind(Kind::Polyline))
    if (op->pen.width == 2) out.push_back(op);
  return out;
}

class ModelPlot : public ::testing::Test {
 protected:
  std::unique_ptr<Session> s = MakeSession();
  RecordingCanvas Draw(int mode) {
    s->view.displayMode = static_cast<DisplayMode>(mode);
    RecordingCanvas rc;
    Paint(*s, rc);
    return rc;
  }
};

TEST_F(ModelPlot, SteppedProfileWithGreyFillEndsAtTheFrameBottom) {
  SetModel(*s, {0.1f, 0.2f, 0.3f}, {0.005f, 0.01f});
  RecordingCanvas rc = Draw(4);
  auto lines = ProfileLines(rc);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<PagePoint> expected = {{660, -200},  {660, -490},  {920, -490},
                                           {920, -780},  {1180, -780}, {1180, -1360}};
  ASSERT_EQ(lines[0]->points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[0]->points[i].x, expected[i].x) << i;
    EXPECT_EQ(lines[0]->points[i].y, expected[i].y) << i;
  }
  EXPECT_EQ(lines[0]->pen.colour, (Colour{0, 0, 0}));
  std::vector<const Op*> fills;  // the grey layer fills (the legend has swatches of its own)
  for (const Op* op : rc.OfKind(Kind::FillRect))
    if (op->fill == Colour{192, 192, 192}) fills.push_back(op);
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[1]->fill, (Colour{192, 192, 192}));
  EXPECT_EQ(fills[1]->points[0].x, 400);
  EXPECT_EQ(fills[1]->points[1].x, 920);
  EXPECT_EQ(fills[1]->points[0].y, -490);
  EXPECT_EQ(fills[1]->points[1].y, -780);
  // The frame is drawn over the profile.
  EXPECT_GT(rc.FindText("Depth (m)") - &rc.ops[0], lines[0] - &rc.ops[0]);
}

// The linearized band: a pale strip of +-2 standard deviations over each layer, on the page scale
// the grey fills above show (x = 400 + 2600 v, y = -(200 + 58000 z) for v km/s and z km).
TEST_F(ModelPlot, TheBandOfTheLastInversionShadesEachLayerWhileTheModelIsItsOwn) {
  SetModel(*s, {0.1f, 0.2f, 0.3f}, {0.005f, 0.01f});
  InversionSettings& set = s->inversion;
  set.lastBandSd = {0.01f, 0.02f, 0.005f};
  set.lastResolution = {0.9f, 0.6f, 0.2f};
  for (int j = 0; j < 3; ++j) set.lastBandVs.push_back(static_cast<float>(s->data.solverLayers[j].vs));
  auto bandFills = [](const RecordingCanvas& rc) {
    std::vector<const Op*> out;
    for (const Op* op : rc.OfKind(Kind::FillRect))
      // Not the legend's swatch (60 x 12).
      if (op->fill == kBandColour && op->points[1].x - op->points[0].x != 60) out.push_back(op);
    return out;
  };
  RecordingCanvas rc = Draw(4);
  const auto fills = bandFills(rc);
  ASSERT_EQ(fills.size(), 3u);
  const int expected[3][4] = {{608, -200, 712, -490}, {816, -490, 1024, -780}, {1154, -780, 1206, -1360}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(fills[j]->points[0].x, expected[j][0], 1) << j;
    EXPECT_EQ(fills[j]->points[0].y, expected[j][1]) << j;
    EXPECT_NEAR(fills[j]->points[1].x, expected[j][2], 1) << j;
    EXPECT_EQ(fills[j]->points[1].y, expected[j][3]) << j;
  }
  EXPECT_NE(rc.FindText("Vs +/- 2 standard deviations (linearized)"), nullptr);
  // The profile's line lies over the band.
  const auto lines = ProfileLines(rc);
  ASSERT_FALSE(lines.empty());
  EXPECT_GT(lines.back() - &rc.ops[0], fills.back() - &rc.ops[0]);
  // An initial model, or a model edited since, shows no band.
  EXPECT_TRUE(bandFills(Draw(6)).empty());
  s->data.solverLayers[1].vs = 0.25;
  EXPECT_TRUE(bandFills(Draw(4)).empty());
}

TEST_F(ModelPlot, ABottomBelowTheFrameCutsTheProfileThere) {
  SetModel(*s, {0.1f, 0.2f, 0.3f, 0.4f}, {0.005f, 0.03f, 0.04f});
  RecordingCanvas rc = Draw(4);
  auto lines = ProfileLines(rc);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 4u);  // the layers below 20 m are not drawn
  EXPECT_EQ(lines[0]->points[3].y, -1360);
  EXPECT_EQ(lines[0]->points[3].x, 920);
}

TEST_F(ModelPlot, PVelocityProfileAtAFifthOfTheScaleUnderItsAxisRow) {
  SetModel(*s, {0.1f, 0.3f}, {0.005f});
  s->data.vpSlope = 0.0f;  // Vp = max(B, 1.8 Vs) with B = 1.0 km/s
  s->data.vpIntercept = 1.0f;
  s->view.showPVelocity = true;
  RecordingCanvas rc = Draw(4);
  auto lines = ProfileLines(rc);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]->points[0].x, 920);  // 400 + trunc(1.0 x 2600 / 5), the 200 m/s tick
  EXPECT_EQ(rc.FindText("1000.0")->points[0].x, 920 - 50);
  EXPECT_FLOAT_EQ(s->data.vp[1], 0.0f);  // computed for the picture only
  KeepShownData(*s);
  EXPECT_FLOAT_EQ(s->data.vp[1], 1.0f);
  EXPECT_FALSE(rc.HasText("Velocity (m/s)"));
}

TEST_F(ModelPlot, PsLoggingRowsEndAtTheirOwnDepth) {
  s->psLog.rowCount = 2;
  s->psLog.loaded = true;
  s->psLog.depth[0] = 0.008f;
  s->psLog.depth[1] = 0.030f;  // below the frame: drawn towards its own depth, cut at the frame
  s->psLog.velocity2[0] = 0.095f;
  s->psLog.velocity2[1] = 0.15f;
  RecordingCanvas rc = Draw(4);
  auto lines = ProfileLines(rc);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 4u);
  EXPECT_EQ(lines[0]->points[1].y, -(200 + 464));
  EXPECT_EQ(lines[0]->points[3].y, -(200 + 1160));  // the frame's bottom, not YE's 30 m
  EXPECT_EQ(lines[0]->points[3].x, 400 + 390);
  EXPECT_EQ(lines[0]->pen.colour, kPsColour);
  EXPECT_TRUE(rc.HasText("PS logging Vs"));
  s->psLog.loaded = false;
  RecordingCanvas hidden = Draw(4);
  EXPECT_TRUE(ProfileLines(hidden).empty());
}

TEST_F(ModelPlot, NValuesAsDotsOfTheirOwnColourOnTheTenthVelocityScale) {
  NValueProfile& n = s->view.nValueOverlay;
  n.pointCount = 2;
  n.points[0] = {1.3f, 10.0f};
  n.points[1] = {2.3f, 20.0f};
  s->view.showNValue = true;
  RecordingCanvas rc = Draw(4);
  auto circles = rc.Circles();
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0]->Radius(), 6);
  EXPECT_EQ(circles[0]->brush.colour, kNValueColour);
  EXPECT_EQ(circles[1]->Centre().x, 400 + 520);  // N 20 on the 200 m/s tick, labelled "20"
  EXPECT_EQ(circles[1]->Centre().y, -(200 + 133));
  EXPECT_TRUE(rc.HasText("20"));
  s->view.showNValue = false;
  EXPECT_TRUE(Draw(4).Circles().empty());
}

TEST_F(ModelPlot, InitialModelShowsTheDepthConvertedPoints) {
  test::SetCurve(*s, {{10, 200}, {20, 150}});
  s->data.pseudoDepth[0] = 0.0066667f;
  s->data.pseudoDepth[1] = 0.0025f;
  SetModel(*s, {0.15f, 0.2f}, {0.005f});
  s->data.initialModelState = InitialModelState::k1D;
  RecordingCanvas rc = Draw(6);
  auto circles = rc.Circles();
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0]->Radius(), 4);
  EXPECT_EQ(circles[0]->Centre().x, 400 + 520);
  EXPECT_EQ(circles[1]->Centre().y, -(200 + 145));
  EXPECT_EQ(circles[0]->pen.width, 3);
  s->data.initialModelState = InitialModelState::k2D;
  EXPECT_TRUE(Draw(6).Circles().empty());
}

TEST_F(ModelPlot, AllModelsOfASectionWithoutFill) {
  test::SetSection(*s, 3);
  s->data.currentCurve = 1;
  RecordingCanvas rc = Draw(5);
  EXPECT_EQ(ProfileLines(rc).size(), 3u);
  for (const Op* op : rc.OfKind(Kind::FillRect)) EXPECT_NE(op->fill, (Colour{192, 192, 192}));
  EXPECT_FALSE(rc.HasText("curve=1 Distance=12.000000m"));
  RecordingCanvas current = Draw(4);
  EXPECT_EQ(ProfileLines(current).size(), 1u);
  EXPECT_TRUE(current.HasText("curve=1 Distance=12.000000m"));
  EXPECT_EQ(ProfileLines(current)[0]->points[1].y, -(200 + 290));  // 5 m below the surface node
}

TEST(NValueOverlay, ASectionShowsTheBoreholeOfTheCurrentCurveOnly) {
  auto s = MakeSession();
  test::SetSection(*s, 2);  // curves at 0 m and 10 m
  NValueProfile borehole(3);
  borehole.pointCount = 1;
  borehole.position = 5.0f;
  borehole.points[0] = {1.0f, 4.0f};
  s->section.nProfiles[0].CopyFrom(borehole);
  s->section.nProfileCount = 1;
  s->view.showNValue = true;
  s->view.displayMode = DisplayMode::kModel;
  RecordingCanvas rc;
  Paint(*s, rc);
  ASSERT_EQ(rc.Circles().size(), 1u);
  EXPECT_EQ(rc.Circles()[0]->Centre().x, 400 + 104);
  KeepShownData(*s);
  EXPECT_FLOAT_EQ(s->view.nValueOverlay.position, 5.0f);
  // Curve 1 (at 10 m) has no borehole of its own: nothing is drawn.
  s->data.currentCurve = 1;
  RecordingCanvas other;
  Paint(*s, other);
  EXPECT_TRUE(other.Circles().empty());
}

TEST(HostileValues, FarOffPageAndNonNumbersStayDefinedPageUnits) {
  auto s = MakeSession();
  s->data.layerCount = 2;
  s->data.vs[0] = 1.0e30f;
  s->data.vs[1] = std::numeric_limits<float>::quiet_NaN();
  s->data.solverLayers[0].thickness = -1.0e30;  // the model plot takes its depths from here
  s->data.solverLayers[1].thickness = 99.0;
  s->view.displayMode = DisplayMode::kModel;
  RecordingCanvas rc;
  Paint(*s, rc);
  // The layer at 1e30 km/s maps to 400 + 1e9 units and the NaN layer to 400: what is left of
  // the profile inside the frame (x 400 .. 1700, y -200 .. -1360) is the NaN layer's line at
  // the frame's left edge.
  auto lines = ProfileLines(rc);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 2u);
  EXPECT_EQ(lines[0]->points[0].x, 400);
  EXPECT_EQ(lines[0]->points[0].y, -200);
  EXPECT_EQ(lines[0]->points[1].x, 400);
  EXPECT_EQ(lines[0]->points[1].y, -1360);

  // A point at an infinite frequency lies outside every frame: it is not drawn at all.
  test::SetCurve(*s, {{std::numeric_limits<float>::infinity(), 1.0e38f, 1.0e20f}});
  s->data.dataKind = DataKind::kOneCurve;
  s->view.displayMode = DisplayMode::kCurves;
  RecordingCanvas curves;
  Paint(*s, curves);
  EXPECT_TRUE(curves.Circles().empty());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The observed curve sees down to a third of its longest wavelength: 200 m/s at 10 Hz is 20 m,
// so 6.667 m, 386 units below the top at the default 58000 units per km.
TEST(ModelPlotOverlays, ResolvedDepthLineAndRowTitles) {
  auto s = MakeSession();
  test::SetCurve(*s, {{10, 200}, {20, 150}});
  s->data.dataKind = DataKind::kOneCurve;
  s->data.layerCount = 2;
  s->data.vs[0] = 0.15f;
  s->data.vs[1] = 0.25f;
  s->data.solverLayers[0].thickness = 0.005f;
  s->data.solverLayers[1].thickness = 99.0f;
  s->view.displayMode = DisplayMode::kModel;
  s->view.showPVelocity = true;
  s->view.showNValue = true;
  RecordingCanvas rc;
  Paint(*s, rc);
  const RecordingCanvas::Op* dashed = nullptr;
  for (const auto* op : rc.OfKind(RecordingCanvas::Kind::Line))
    if (op->pen.style == Pen::Style::Dash) dashed = op;
  ASSERT_NE(dashed, nullptr);
  EXPECT_EQ(dashed->points[0].y, -(200 + 386));
  EXPECT_EQ(dashed->points[0].x, 400);
  EXPECT_EQ(dashed->points[1].x, 400 + 1300);
  EXPECT_TRUE(rc.HasText("Depth the data resolve: 6.7 m (longest wavelength / 3)"));
  // Three velocity rows, each with its title; the P-wave profile in its own colour.
  for (const char* t : {"Vs (m/s)", "Vp (m/s)", "N", "P-wave velocity (Vp row)"}) EXPECT_TRUE(rc.HasText(t)) << t;
  bool vp = false;
  for (const auto* op : rc.OfKind(RecordingCanvas::Kind::Polyline)) vp = vp || op->pen.colour == kVpColour;
  EXPECT_TRUE(vp);
}

}  // namespace
}  // namespace tavrin
