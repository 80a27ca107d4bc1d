#include <gtest/gtest.h>

#include <filesystem>

#include "display/axis_fit.h"
#include "display/paint.h"
#include "display/recording_canvas.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

// The 101 curves of the Garner Valley DAS line in the all-curves plot: one frame, one line per
// curve, the last in spectrum colour trunc(100 x 36 / 101) = 35 (0, 0, 255).
TEST(RealDataPlot, GarnerValleyLineAllCurves) {
  const std::filesystem::path file = std::filesystem::path(TAVRIN_SHARED_DATA_DIR) / "GVDA_das_line1.pvs";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shared data";
  auto s = MakeSession();
  ASSERT_EQ(ReadSection(s->section, file), 0);
  test::ScriptedHost host;
  TakeOverSection(*s, host, {});
  s->view.curvePlotStyle = CurvePlotStyle::kAll;
  s->view.curveShift = 0.5f;
  // 101 curves of 2.5 to 16.5 Hz shifted by 0.5 Hz each reach 66.5 Hz, beyond the default
  // 40 Hz: fitted, the axis ends at 70 Hz (steps of 10), 20 units per Hz.
  ASSERT_TRUE(DataOutsideAxes(*s, DisplayMode::kCurves));
  FitAxesToData(*s, DisplayMode::kCurves);
  EXPECT_FLOAT_EQ(s->axes.DXE, 70.0f);
  RecordingCanvas rc;
  Paint(*s, rc);
  std::vector<const RecordingCanvas::Op*> curves;
  for (const auto* op : rc.OfKind(RecordingCanvas::Kind::Polyline))
    if (op->pen.colour != (Colour{0, 0, 0}) && op->pen.colour != kWeightColour) curves.push_back(op);
  ASSERT_EQ(curves.size(), 101u);
  EXPECT_EQ(curves.back()->pen.colour, (Colour{0, 0, 255}));
  EXPECT_EQ(curves.front()->points.size(), 29u);
  // Curve 0 starts at 2.5 Hz, curve 100 is shifted by 50 Hz; every curve lies in the frame.
  EXPECT_EQ(curves.front()->points[0].x, 400 + 50);
  for (const auto* c : curves)
    for (const auto& p : c->points) {
      EXPECT_GE(p.x, 400);
      EXPECT_LE(p.x, 400 + 1400);
      EXPECT_LE(p.y, -200);
      EXPECT_GE(p.y, -(200 + 800));
    }
  EXPECT_EQ(rc.FindText("Frequency (Hz)") != nullptr, true);
  EXPECT_EQ(s->data.currentCurve, 0);
}

}  // namespace
}  // namespace tavrin
