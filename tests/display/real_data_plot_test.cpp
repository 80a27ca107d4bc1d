#include <gtest/gtest.h>

#include <filesystem>

#include "display/paint.h"
#include "display/recording_canvas.h"
#include "io/section_file.h"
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
  s->view.curvePlotStyle = 2;
  s->view.curveShift = 0.5f;
  RecordingCanvas rc;
  Paint(*s, rc);
  std::vector<const RecordingCanvas::Op*> curves;
  for (const auto* op : rc.OfKind(RecordingCanvas::Kind::Polyline))
    if (op->pen.colour != (Colour{0, 0, 0})) curves.push_back(op);
  ASSERT_EQ(curves.size(), 101u);
  EXPECT_EQ(curves.back()->pen.colour, (Colour{0, 0, 255}));
  EXPECT_EQ(curves.front()->points.size(), 29u);
  // Curve 0 starts at 2.5 Hz, curve 100 is shifted by 50 Hz.
  EXPECT_EQ(curves.front()->points[0].x, 400 + 87);
  EXPECT_EQ(rc.FindText("Frequency (Hz)") != nullptr, true);
  EXPECT_EQ(s->data.currentCurve, 0);
}

}  // namespace
}  // namespace tavrin
