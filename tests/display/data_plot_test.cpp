#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/conversions.h"
#include "display/data_plot.h"
#include "display/recording_canvas.h"

namespace tavrin {
namespace {

using Kind = RecordingCanvas::Kind;

TEST(DataPlot, AxisPositionsOnLinearAndLogAxes) {
  PlotAxis lin{"", "", 0.0, 50.0, 10.0};
  EXPECT_EQ(AxisPosition(lin, 20.0, 100, 600), 300);
  PlotAxis log{"", "", 0.1, 10.0};
  log.log = true;
  // One decade of two: half-way.
  EXPECT_EQ(AxisPosition(log, 1.0, 0, 1000), 500);
  // log10(2) = 0.30103 of the first of two decades: 0.1505 of the way.
  EXPECT_EQ(AxisPosition(log, 0.2, 0, 1000), 151);
}

TEST(DataPlot, FittedAxesHoldEveryPointOnRoundValues) {
  struct Case {
    bool log;
    std::vector<double> x;
    double start, end, interval;
  } cases[] = {
      {false, {0.3, 4.33}, 0.0, 5.0, 1.0},      // positive data near 0 start at 0
      {false, {480.0, 520.0}, 480.0, 520.0, 5.0}, // far from 0: a span of 40 in steps of 5
      {false, {-3.1, 1.05}, -4.0, 2.0, 1.0},
      {true, {0.3, 17.0}, 0.2, 20.0, 0.0},      // log axis: 1-2-5 ends
      {true, {1.0, 100.0}, 1.0, 100.0, 0.0},
  };
  for (const auto& c : cases) {
    DataPlot plot;
    plot.x.log = c.log;
    PlotSeries s;
    s.x = c.x;
    s.y.assign(c.x.size(), 1.0);
    plot.series = {s};
    FitDataPlotAxes(plot);
    EXPECT_DOUBLE_EQ(plot.x.start, c.start) << c.x[0];
    EXPECT_DOUBLE_EQ(plot.x.end, c.end) << c.x[0];
    if (!c.log) {
      EXPECT_DOUBLE_EQ(plot.x.interval, c.interval) << c.x[0];
    }
    EXPECT_FALSE(DataOutsideAxes(plot));
  }
}

TEST(DataPlot, AmplificationOnALogAxisClippedToItsFrameWithLegendAndCsv) {
  const std::vector<float> f = {0.0001f, 0.1f, 1.0f, 10.0f, 20.0f};
  const std::vector<float> a = {2.0f, 2.0f, 3.0f, 5.5f, 4.0f};
  const DataPlot plot = AmplificationPlot(f, a);
  EXPECT_TRUE(plot.x.log);
  EXPECT_DOUBLE_EQ(plot.x.start, 0.1);
  EXPECT_DOUBLE_EQ(plot.x.end, 20.0);
  RecordingCanvas c;
  const PageRect frame = DrawDataPlot(c, plot);
  // The curve: one run inside the frame; 0.1 Hz lies on its left edge, 1 Hz at
  // log10(10) / log10(200) = 0.4346 of the width, 10 Hz at 0.8692.
  std::vector<const RecordingCanvas::Op*> curve;
  for (const auto* op : c.OfKind(Kind::Polyline))
    if (op->pen.width == 3) curve.push_back(op);
  ASSERT_EQ(curve.size(), 1u);
  const auto& pts = curve[0]->points;
  ASSERT_EQ(pts.size(), 4u);  // the 0.0001 Hz point lies left of the axis and is cut off
  for (const auto& p : pts) EXPECT_TRUE(frame.Contains(p)) << p.x << "," << p.y;
  const int w = frame.right - frame.left;
  EXPECT_EQ(pts[0].x, frame.left);
  EXPECT_NEAR(pts[1].x, frame.left + 0.434588 * w, 1.0);
  EXPECT_NEAR(pts[2].x, frame.left + 0.869176 * w, 1.0);
  // Amplification 0 .. 6 in steps of 1 (NiceStep of 5.5 / 8 = 0.69 is 1): 5.5 at 11/12 of the height.
  EXPECT_DOUBLE_EQ(plot.y.end, 6.0);
  EXPECT_NEAR(pts[2].y, frame.bottom + 5.5 / 6.0 * (frame.top - frame.bottom), 1.0);
  for (const char* t : {"Frequency (Hz)", "Amplification", "0.1", "1", "10", "20", "Surface / incident S-wave amplitude"})
    EXPECT_TRUE(c.HasText(t)) << t;
  EXPECT_EQ(DataPlotCsv(plot), "frequency_hz,amplification\n0.0001,2\n0.1,2\n1,3\n10,5.5\n20,4\n");
}

TEST(DataPlot, NValueCrossPlotPairsAndRelationCurve) {
  auto s = MakeSession();
  AnalysisData& d = s->data;
  // Two layers, 0 to 5 m at 0.15 km/s over a half-space at 0.3 km/s (the comparison's own case).
  d.dataKind = DataKind::kOneCurve;
  d.layerCount = 2;
  d.solverLayers[0].thickness = 0.005f;
  d.solverLayers[0].vs = 0.15f;
  d.solverLayers[1].thickness = 99.0f;  // the solver form's half-space
  d.solverLayers[1].vs = 0.3f;
  d.vs[0] = 0.15f;
  d.vs[1] = 0.3f;
  NValueProfile hole(2);
  hole.points[0] = {2.0f, 4.0f};
  hole.points[1] = {8.0f, 20.0f};
  hole.pointCount = 2;
  const DataPlot plot = NValueCrossPlot(d, hole);
  ASSERT_EQ(plot.series.size(), 2u);
  EXPECT_EQ(plot.series[0].x, (std::vector<double>{4.0, 20.0}));
  ASSERT_EQ(plot.series[0].y.size(), 2u);
  EXPECT_NEAR(plot.series[0].y[0], 150.0, 1e-3);
  EXPECT_NEAR(plot.series[0].y[1], 300.0, 1e-3);
  // The relation at N = 20 with the defaults: 97 x 20^0.314 = 249.4 m/s.
  const auto& rel = plot.series[1];
  EXPECT_DOUBLE_EQ(rel.x.back(), 20.0);
  EXPECT_NEAR(rel.y.back(), 97.0 * std::pow(20.0, 0.314), 0.05);
  RecordingCanvas c;
  DrawDataPlot(c, plot);
  EXPECT_TRUE(c.HasText("N-value"));
  EXPECT_TRUE(c.HasText("Vs (m/s)"));
  // Data points and relation in their own colours.
  EXPECT_NE(plot.series[0].colour, plot.series[1].colour);
  EXPECT_EQ(c.Circles().size(), 2u + 1u);  // two data points and the legend's sample
}

TEST(DataPlot, PsComparisonDepthDownwardsToTheModelPlotsEnd) {
  auto s = MakeSession();
  AnalysisData& d = s->data;
  d.dataKind = DataKind::kOneCurve;
  d.layerCount = 2;
  d.solverLayers[0].thickness = 0.005f;
  d.solverLayers[0].vs = 0.15f;
  d.solverLayers[1].thickness = 99.0f;
  d.solverLayers[1].vs = 0.3f;
  d.vs[0] = 0.15f;
  d.vs[1] = 0.3f;
  PsLog log;
  log.rowCount = 2;
  log.loaded = true;
  log.depth[0] = 0.004f, log.velocity2[0] = 0.14f;
  log.depth[1] = 0.010f, log.velocity2[1] = 0.32f;
  const DataPlot plot = PsComparisonPlot(d, log, 0.02f);
  EXPECT_TRUE(plot.y.downwards);
  EXPECT_DOUBLE_EQ(plot.y.start, 0.0);
  EXPECT_NEAR(plot.y.end, 20.0, 1e-5);
  const double ps[] = {0.0, 4.0, 4.0, 10.0};
  ASSERT_EQ(plot.series[0].y.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(plot.series[0].y[i], ps[i], 1e-5);
  ASSERT_EQ(plot.series[1].y.size(), 4u);
  EXPECT_NEAR(plot.series[1].y[1], 5.0, 1e-4);
  EXPECT_NEAR(plot.series[1].y[3], 20.0, 1e-4);  // the half-space down to the axis end
  RecordingCanvas c;
  const PageRect f = DrawDataPlot(c, plot);
  // Depth 0 at the top edge.
  for (const auto* op : c.OfKind(Kind::Polyline))
    if (op->pen.width == 3) {
      EXPECT_EQ(op->points[0].y, f.top);
    }
}

}  // namespace
}  // namespace tavrin
