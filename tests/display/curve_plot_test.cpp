#include <gtest/gtest.h>

#include <string>

#include "display/curve_plot.h"
#include "display/paint.h"
#include "display/recording_canvas.h"
#include "plot_fixtures.h"

namespace tavrin {
namespace {

using Op = RecordingCanvas::Op;
using Kind = RecordingCanvas::Kind;

const Op* PolylineOf(const RecordingCanvas& rc, Colour c, int width, size_t nth = 0) {
  for (const Op* op : rc.OfKind(Kind::Polyline))
    if (op->pen.colour == c && op->pen.width == width && nth-- == 0) return op;
  return nullptr;
}

class CurvePlot : public ::testing::Test {
 protected:
  std::unique_ptr<Session> s = MakeSession();
  void SetUp() override { s->view.displayMode = DisplayMode::kCurves; }
  RecordingCanvas Draw(const PaintContext& ctx = {}) {
    RecordingCanvas rc;
    Paint(*s, rc, ctx);
    return rc;
  }
};

TEST_F(CurvePlot, PointRadiusGrowsWithTheSquareOfTheWeightAndMarkedPointsAreRedDiscs) {
  test::SetCurve(*s, {{10, 200, 1.0f}, {20, 150, 0.5f}, {30, 100, 0.0f}, {35, 120, 0.3f}});
  s->data.pointMark[3] = 1.0f;
  RecordingCanvas rc = Draw();
  auto circles = rc.Circles();
  ASSERT_EQ(circles.size(), 4u);
  EXPECT_EQ(circles[0]->Radius(), 8);
  EXPECT_EQ(circles[1]->Radius(), 2);
  EXPECT_EQ(circles[2]->Radius(), 0);
  EXPECT_EQ(circles[3]->Radius(), 10);
  EXPECT_EQ(circles[3]->brush.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(circles[0]->brush.colour, (Colour{255, 255, 255}));
  // 10 Hz and 200 m/s: x = 400 + 10 x 35, y = -(200 + (400 - 200) x 2).
  EXPECT_EQ(circles[0]->Centre().x, 750);
  EXPECT_EQ(circles[0]->Centre().y, -600);
}

TEST_F(CurvePlot, ObservedLineInTheCurveColourAndQualityLineFromTheWeights) {
  test::SetCurve(*s, {{10, 200, 1.0f}, {20, 150, 0.5f}, {30, 100, 0.0f}});
  RecordingCanvas rc = Draw();
  const Op* observed = PolylineOf(rc, Colour{255, 0, 0}, 3);
  ASSERT_NE(observed, nullptr);
  ASSERT_EQ(observed->points.size(), 3u);
  EXPECT_EQ(observed->points[2].x, 400 + 1050);
  EXPECT_EQ(observed->points[2].y, -(200 + 600));
  // The weights in their own colour, on a scale of their own (labelled at the right edge).
  const Op* quality = PolylineOf(rc, kWeightColour, 3);
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(PolylineOf(rc, Colour{0, 0, 0}, 3), nullptr);
  EXPECT_TRUE(rc.HasText("Weight"));
  EXPECT_TRUE(rc.HasText("Weight (right scale)"));
  EXPECT_TRUE(rc.HasText("Observed"));
  // Weight 1 on the top edge, 0.5 half-way, 0 on the bottom edge of the 800-unit frame.
  EXPECT_EQ(quality->points[0].y, -200);
  EXPECT_EQ(quality->points[1].y, -600);
  EXPECT_EQ(quality->points[2].y, -1000);

  s->view.plotQuality = 0;
  RecordingCanvas without = Draw();
  EXPECT_EQ(PolylineOf(without, Colour{0, 0, 0}, 3), nullptr);
}

TEST_F(CurvePlot, TheoryAndRmseOnlyWhenComputedAndShown) {
  test::SetCurve(*s, {{10, 200}, {20, 150}});
  s->data.calculatedVelocity[0] = 0.203f;
  s->data.calculatedVelocity[1] = 0.146f;
  for (int theoryValid : {0, 1})
    for (int showTheory : {0, 1}) {
      s->data.theoryValid = theoryValid;
      s->view.showTheory = showTheory;
      RecordingCanvas rc = Draw();
      bool rmseShown = false;
      for (const Op* t : rc.Texts()) rmseShown = rmseShown || t->text.find("RMSE") != std::string::npos;
      EXPECT_EQ(rmseShown, theoryValid == 1 && showTheory == 1);
    }
  // sqrt(((0.2 - 0.203)^2 + (0.15 - 0.146)^2) / 2) = 0.0035355 km/s
  RecordingCanvas rc = Draw();
  const Op* rmse = rc.FindText(" RMSE = 0.003536 ");
  ASSERT_NE(rmse, nullptr);
  EXPECT_EQ(rmse->points[0].x, 10);
  EXPECT_EQ(rmse->points[0].y, -68);
  // The theoretical curve: black, width 3, through the calculated velocities, with its RMSE
  // in m/s in the legend.
  EXPECT_TRUE(rc.HasText("Theoretical (RMSE 3.5 m/s)"));
  const Op* theory = PolylineOf(rc, Colour{0, 0, 0}, 3);
  ASSERT_NE(theory, nullptr);
  EXPECT_EQ(theory->points[0].y, -(200 + 394));

  // During a guided procedure the RMSE text is left to the procedure's prompt.
  PaintContext ctx;
  ctx.procedureActive = true;
  EXPECT_EQ(Draw(ctx).FindText(" RMSE = 0.003536 "), nullptr);
}

TEST_F(CurvePlot, HigherModesAmplitudesAndDominantModeCircles) {
  test::SetCurve(*s, {{10, 200}, {20, 150}, {30, 120}});
  AnalysisData& d = s->data;
  d.theoryValid = 1;
  s->view.showTheory = 1;
  d.modeCount = 2;
  d.showHigherModes = 1;
  // Point 0: mode 2 is 100 times mode 1, so the scan stops there and mode 1 dominates.
  // Point 1: mode 2 is twice mode 1 and dominates. Point 2 like point 0.
  const float amp[3][2] = {{1.0f, 100.0f}, {10.0f, 20.0f}, {10.0f, 1000.0f}};
  for (int i = 0; i < 3; ++i) {
    ModeSet& m = d.modeSets[i];
    m.modeCount = 2;
    m.frequency = d.frequency[i];
    m.velocity[0] = d.observedVelocity[i];
    m.velocity[1] = 0.3f;
    m.amplitude[0] = amp[i][0];
    m.amplitude[1] = amp[i][1];
  }
  RecordingCanvas rc = Draw();
  const Op* mode2 = PolylineOf(rc, Colour{0, 255, 0}, 3);  // curveColour(1)
  ASSERT_NE(mode2, nullptr);
  ASSERT_EQ(mode2->points.size(), 3u);
  EXPECT_EQ(mode2->points[0].y, -(200 + 200));
  // Amplitudes on a log scale between the smallest peak (20) and the largest (1000), the largest
  // reaching DYE = 400 m/s: 100 gives (2 - log 20) / (3 - log 20) x 400 = 164.56; values at or
  // below 0 are left out, so mode 1 has no line at all.
  EXPECT_EQ(PolylineOf(rc, Colour{0, 0, 0}, 1), nullptr);
  const Op* amp2 = PolylineOf(rc, Colour{0, 255, 0}, 1);
  ASSERT_NE(amp2, nullptr);
  ASSERT_EQ(amp2->points.size(), 2u);
  EXPECT_EQ(amp2->points[0].y, -670);
  EXPECT_EQ(amp2->points[1].x, 400 + 1050);
  EXPECT_EQ(amp2->points[1].y, -200);
  // Dominant-mode circles of radius 8 after the observed points of weight 1 (also radius 8).
  std::vector<const Op*> r8;
  for (const Op* c : rc.Circles())
    if (c->Radius() == 8) r8.push_back(c);
  ASSERT_EQ(r8.size(), 6u);
  EXPECT_EQ(r8[3]->Centre().y, -(200 + 400));  // 200 m/s, mode 1
  EXPECT_EQ(r8[4]->Centre().y, -(200 + 200));  // 300 m/s, mode 2
  EXPECT_EQ(r8[5]->Centre().y, -(200 + 560));  // 120 m/s, mode 1
}

TEST(DominantMode, ScanStopsAtAJumpOfMoreThanTenTimes) {
  struct Case {
    std::vector<float> amplitude;
    int expectedMode;  // -1: none
  };
  const std::vector<Case> cases = {
      {{1.0f, 5.0f, 3.0f}, 1},
      {{1.0f, 11.0f}, 0},
      {{0.0f, 2.0f, 3.0f}, -1},   // a positive mode after a silent one stops the scan
      {{2.0f, 0.0f, 3.0f}, 0},    // ... also later on
      {{-1.0f}, -1},
      {{4.0f, 4.0f}, 0},          // first of equal amplitudes
  };
  for (const auto& c : cases) {
    ModeSet m;
    m.modeCount = static_cast<int>(c.amplitude.size());
    for (int k = 0; k < m.modeCount; ++k) {
      m.amplitude[k] = c.amplitude[k];
      m.velocity[k] = 0.1f * (k + 1);
    }
    EXPECT_FLOAT_EQ(DominantModeVelocity(m), c.expectedMode < 0 ? 0.0f : 0.1f * (c.expectedMode + 1));
  }
}

TEST_F(CurvePlot, SectionCurveIsReloadedAndNamedWithItsMidpoint) {
  test::SetSection(*s, 3);
  s->data.currentCurve = 1;
  s->data.pointCount = 0;
  RecordingCanvas rc = Draw();
  EXPECT_EQ(s->data.pointCount, 0);  // the paint loads the curve into its own copy
  KeepShownData(*s);
  EXPECT_EQ(s->data.pointCount, 3);
  const Op* name = rc.FindText("curve=1 Distance=12.000000m");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->points[0].y, -18);
  PaintContext ctx;
  ctx.procedureActive = true;
  EXPECT_EQ(Draw(ctx).FindText("curve=1 Distance=12.000000m")->points[0].y, -68);
}

TEST_F(CurvePlot, NeighboursOfTheFirstCurveShareOneShift) {
  test::SetSection(*s, 3);
  s->view.curvePlotStyle = CurvePlotStyle::kWithNeighbours;
  s->view.curveShift = 2.0f;
  s->data.theoryValid = 1;
  RecordingCanvas rc = Draw();
  EXPECT_EQ(s->data.theoryValid, 1);  // no theory is drawn, and the session's is left alone
  // No previous curve: the next curve (blue) and the current one (red) are both at shift 0.
  const Op* next = PolylineOf(rc, Colour{0, 0, 255}, 3);
  const Op* current = PolylineOf(rc, Colour{255, 0, 0}, 3);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(next->points[0].x, 400 + 175);
  EXPECT_EQ(current->points[0].x, 400 + 175);
  EXPECT_EQ(PolylineOf(rc, Colour{0, 255, 0}, 3), nullptr);
  EXPECT_EQ(rc.OfKind(Kind::Line).size(), 18u);  // one frame only
  EXPECT_TRUE(rc.HasText("curve=0 Distance=2.000000m"));

  s->data.currentCurve = 1;
  RecordingCanvas middle = Draw();
  // Previous (green) at 0, next (blue) at 2S, current (red) at S with S = curveShift.
  EXPECT_EQ(PolylineOf(middle, Colour{0, 255, 0}, 3)->points[0].x, 400 + 175);
  EXPECT_EQ(PolylineOf(middle, Colour{0, 0, 255}, 3)->points[0].x, 400 + 175 + 140);
  EXPECT_EQ(PolylineOf(middle, Colour{255, 0, 0}, 3)->points[0].x, 400 + 175 + 70);
  KeepShownData(*s);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.11f);  // the current curve is kept in the table
}

TEST_F(CurvePlot, AllCurvesInSpectrumColoursShiftedOneStepEach) {
  test::SetSection(*s, 10);
  s->view.curvePlotStyle = CurvePlotStyle::kAll;
  s->view.curveShift = 1.0f;
  s->view.drawObservedLine = 0;  // the all-curves plot draws its lines regardless
  s->data.observedVelocity[0] = 0.5f;
  RecordingCanvas rc = Draw();
  const Op* last = PolylineOf(rc, Colour{0, 75, 175}, 3);  // spectrumColour(32)
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->points[0].x, 400 + 490);
  EXPECT_EQ(PolylineOf(rc, Colour{255, 0, 255}, 3)->points[0].x, 400 + 175);  // curve 0, magenta
  EXPECT_EQ(rc.OfKind(Kind::Line).size(), 18u);
  KeepShownData(*s);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.5f);  // no single curve shown: the table keeps its own
}

TEST_F(CurvePlot, SectionStylesDoNotReplaceTheCurveOfASingleCurveAnalysis) {
  test::SetSection(*s, 3);
  s->data.dataKind = DataKind::kOneCurve;
  test::SetCurve(*s, {{10, 200}, {20, 150}});
  for (int style : {1, 2}) {
    s->view.curvePlotStyle = static_cast<CurvePlotStyle>(style);
    RecordingCanvas rc = Draw();
    EXPECT_EQ(s->data.pointCount, 2);
    EXPECT_EQ(s->data.observedVelocity[0], 0.2f);
    EXPECT_EQ(rc.Circles().size(), 2u);
  }
}

TEST_F(CurvePlot, BandEditorShowsTheMovingBoundInRed) {
  test::SetCurve(*s, {{10, 200}});
  s->view.inputMode = InputMode::kBandEditor;
  s->japaneseMessages = 0;
  s->bandEditor.phase = 1;
  RecordingCanvas rc = Draw();
  std::vector<const Op*> bounds;
  for (const Op* l : rc.OfKind(Kind::Line))
    if (l->pen.width == 4) bounds.push_back(l);
  ASSERT_EQ(bounds.size(), 2u);
  EXPECT_EQ(bounds[0]->points[0].x, 400 + 157);
  EXPECT_EQ(bounds[0]->pen.colour, (Colour{0, 255, 0}));
  EXPECT_EQ(bounds[1]->points[0].x, 400 + 1050);
  EXPECT_EQ(bounds[1]->pen.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(bounds[1]->points[1].y, -1000);
  EXPECT_TRUE(rc.HasText("Set maximum frequency by arrow keys (return to end)"));
  s->japaneseMessages = 1;
  s->bandEditor.phase = 0;
  EXPECT_TRUE(Draw().HasText("最小周波数を矢印キーで設定してください (Enterキーで決定)"));
}

TEST_F(CurvePlot, ProcedurePromptComesLastAndOnlyOutsideAnInputMode) {
  test::SetCurve(*s, {{10, 200}});
  PaintContext ctx;
  ctx.procedureActive = true;
  ctx.procedurePrompt = [](Canvas& c) { c.TextOut({10, -18}, "prompt"); };
  RecordingCanvas rc = Draw(ctx);
  ASSERT_FALSE(rc.ops.empty());
  EXPECT_EQ(rc.ops.back().text, "prompt");
  s->view.inputMode = InputMode::kMarkPoints;
  EXPECT_FALSE(Draw(ctx).HasText("prompt"));
}

}  // namespace
}  // namespace tavrin
