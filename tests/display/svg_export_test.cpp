/*
 * Checks the SVG text written by the canvas and the picture writers, and the rounding and fitting
 * of plot axes. Expected fragments are searched for as plain strings, so coordinates and attribute
 * order must match to the character. The writers draw from a live session, so the export tests
 * also compare its view and axis settings afterwards. The axis tests call the rounding and fitting
 * directly and look at numbers instead of pictures.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/axis_fit.h"
#include "display/svg_canvas.h"
#include "display/svg_export.h"
#include "plot_fixtures.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(SvgCanvas, PageUnitsBecomeAPhysicalPageWithYDown) {
  SvgCanvas svg;
  svg.SetPen(Pen{Colour{0, 0, 255}, 1, Pen::Style::Dot});
  svg.MoveTo({400, -200});
  svg.LineTo({1800, -200});
  svg.TextOut({10, -18}, "a<b & \"c\"");
  const std::string doc = svg.Document();
  EXPECT_TRUE(Contains(doc, "<line x1=\"400\" y1=\"200\" x2=\"1800\" y2=\"200\""));
  EXPECT_TRUE(Contains(doc, "stroke=\"rgb(0,0,255)\""));
  EXPECT_TRUE(Contains(doc, "stroke-dasharray"));
  EXPECT_TRUE(Contains(doc, "a&lt;b &amp; &quot;c&quot;"));
  // From the page's top-left corner to the line's end, with a 5 mm margin: 1850 units = 185 mm.
  EXPECT_TRUE(Contains(doc, "viewBox=\"-50 -50 1900 "));
  EXPECT_TRUE(Contains(doc, "width=\"190.0mm\""));
}

TEST(SvgExport, DispersionPictureShowsTheTheoryAndGivesTheViewBack) {
  test::TempDir dir;
  auto s = MakeSession();
  test::SetCurve(*s, {{10, 200}, {20, 150}});
  // These are km/s while SetCurve takes m/s: 0.2 and 0.15 equal the observed 200 and 150, so the
  // RMSE printed in the picture is zero.
  s->data.calculatedVelocity[0] = 0.2f;
  s->data.calculatedVelocity[1] = 0.15f;
  s->data.theoryValid = 1;
  // Set to another picture's mode, so a writer that left its own mode behind would fail the check
  // at the end.
  s->view.displayMode = DisplayMode::kModel;
  std::string error;
  ASSERT_TRUE(WriteDispersionSvg(*s, dir / "CURVE_dispersion.svg", &error)) << error;
  const std::string doc = test::TempDir::Read(dir / "CURVE_dispersion.svg");
  EXPECT_TRUE(Contains(doc, " RMSE = 0.000000 "));
  EXPECT_TRUE(Contains(doc, "Phase velocity(m/s)"));
  EXPECT_TRUE(Contains(doc, "rotate(-90)"));  // the title reads upwards
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(s->view.showTheory, 0);
}

TEST(SvgExport, ModelPictureAndAnUnwritablePath) {
  test::TempDir dir;
  auto s = MakeSession();
  s->data.layerCount = 2;
  s->data.vs[0] = 0.1f;
  s->data.vs[1] = 0.2f;
  s->data.depth[1] = 0.005f;
  s->data.solverLayers[0].thickness = 0.005;
  s->data.solverLayers[1].thickness = 99.0;
  ASSERT_TRUE(WriteModelSvg(*s, dir / "CURVE_model.svg"));
  const std::string doc = test::TempDir::Read(dir / "CURVE_model.svg");
  EXPECT_TRUE(Contains(doc, "Depth (m)"));
  EXPECT_TRUE(Contains(doc, "rgb(192,192,192)"));
  // The line descends at 0.1 km/s from y 200 to 490, 290 units for 5 m, then steps right by 260
  // units for another 0.1 km/s. The half-space ends at 1360, which is 20 m at 58 units per metre,
  // not at its 99 km.
  EXPECT_TRUE(Contains(doc, "<polyline points=\"660,200 660,490 920,490 920,1360\""));

  std::string error;
  EXPECT_FALSE(WriteModelSvg(*s, dir / "no_such_folder" / "m.svg", &error));
  EXPECT_FALSE(error.empty());
}

TEST(AxisFit, RoundEndsWithOneTwoFiveIntervals) {
  struct Case {
    double maximum, end, interval;
  };
  // The interval is 1, 2 or 5 times a power of ten and the end is the first multiple that holds
  // the maximum: 211.2 needs five intervals of 50, so 250. A maximum already on a multiple, such
  // as 40, gets no extra interval.
  const Case cases[] = {{58.3, 60, 10}, {173.0, 200, 25 * 2}, {40.0, 40, 5}, {0.9, 1.0, 0.2}, {211.2, 250, 50}};
  for (const auto& c : cases) {
    double end = 0, interval = 0;
    RoundAxis(c.maximum, end, interval);
    EXPECT_DOUBLE_EQ(end, c.end) << c.maximum;
    EXPECT_DOUBLE_EQ(interval, c.interval) << c.maximum;
  }
}

TEST(AxisFit, CurveAndModelFramesKeepTheirSizeAndHoldTheData) {
  auto s = MakeSession();
  test::SetCurve(*s, {{6.2f, 172.0f}, {58.3f, 110.0f}});
  s->data.layerCount = 2;
  s->data.vs[0] = 0.1f;
  s->data.vs[1] = 0.19f;
  s->data.depth[1] = 0.016f;
  FitAxesToData(*s, DisplayMode::kCurves);
  EXPECT_FLOAT_EQ(s->axes.DXE, 60.0f);
  EXPECT_EQ(s->axes.DNX, 7);
  EXPECT_FLOAT_EQ(s->axes.DYE, 200.0f);
  // The axis end and the scale change together; their product, the frame width in page units,
  // stays 1400.
  EXPECT_EQ(static_cast<int>(s->axes.DXE * s->scales.pvHScale), 1400);
  FitAxesToData(*s, DisplayMode::kModel);
  EXPECT_FLOAT_EQ(s->axes.XE, 0.25f);  // 190 m/s with room: 250
  EXPECT_FLOAT_EQ(s->axes.YE, 0.02f);  // 16 m x 1.25
  EXPECT_EQ(s->axes.NY, 5);
  EXPECT_NEAR(s->axes.YE * s->scales.vScale, 1160.0f, 0.01f);

  auto empty = MakeSession();
  FitAxesToData(*empty, DisplayMode::kModel);
  EXPECT_FLOAT_EQ(empty->axes.XE, 0.5f);  // nothing to fit: defaults stay
}

TEST(SvgExport, AnalysisPicturesBesideTheResult) {
  test::TempDir dir;
  auto s = MakeSession();
  test::SetCurve(*s, {{10, 200}, {50, 150}});
  s->data.layerCount = 1;
  s->data.vs[0] = 0.2f;
  std::string error;
  const auto written = WriteAnalysisPictures(*s, dir.path(), "site", &error);
  ASSERT_EQ(written.size(), 2u) << error;
  EXPECT_EQ(written[0].filename(), "site_dispersion.svg");
  EXPECT_EQ(written[1].filename(), "site_model.svg");
  EXPECT_TRUE(Contains(test::TempDir::Read(written[0]), "50.0"));  // the axis reaches the data
  EXPECT_FLOAT_EQ(s->axes.DXE, 40.0f);  // the session's axes are given back
  EXPECT_EQ(s->view.plotQuality, 1);
}

}  // namespace
}  // namespace tavrin
