#include <gtest/gtest.h>

#include <string>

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
  s->data.calculatedVelocity[0] = 0.2f;
  s->data.calculatedVelocity[1] = 0.15f;
  s->data.theoryValid = 1;
  s->view.displayMode = 4;
  std::string error;
  ASSERT_TRUE(WriteDispersionSvg(*s, dir / "CURVE_dispersion.svg", &error)) << error;
  const std::string doc = test::TempDir::Read(dir / "CURVE_dispersion.svg");
  EXPECT_TRUE(Contains(doc, " RMSE = 0.000000 "));
  EXPECT_TRUE(Contains(doc, "Phase velocity(m/s)"));
  EXPECT_TRUE(Contains(doc, "rotate(-90)"));  // drawn as a printout: the title reads upwards
  EXPECT_EQ(s->view.displayMode, 4);
  EXPECT_EQ(s->view.showTheory, 0);
  EXPECT_EQ(s->scales.isPrinting, 0);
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
  EXPECT_TRUE(Contains(doc, "<polyline points=\"660,200 660,490 920,490 920,1360\""));

  std::string error;
  EXPECT_FALSE(WriteModelSvg(*s, dir / "no_such_folder" / "m.svg", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tavrin
