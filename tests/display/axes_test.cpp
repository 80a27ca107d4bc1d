/*
 * Draws the dispersion and model frames into a recording canvas and checks the lines, labels,
 * fonts and positions that come out. The arguments 400 and 200 place the frame's top left corner,
 * and the two scales turn data units into page units. Page y is negative downwards, so a point 200
 * units down the page has y = -200. The last test goes through Paint instead, to see which frame
 * each display mode chooses when the session holds no data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"
#include "display/axes.h"
#include "display/paint.h"
#include "display/recording_canvas.h"

namespace tavrin {
namespace {

using Op = RecordingCanvas::Op;
using Kind = RecordingCanvas::Kind;

std::vector<const Op*> GridLines(const RecordingCanvas& rc) { return rc.OfKind(Kind::Line); }

// Grid lines run exactly along one axis, so equal x at both ends is enough to tell the two
// directions apart.
bool Vertical(const Op* op) { return op->points[0].x == op->points[1].x; }

TEST(DispersionAxes, DefaultFrameHasNineLinesEachWayAndAgreesWithTheData) {
  AxisSettings a;
  RecordingCanvas rc;
  Painter p(rc);
  DrawDispersionAxes(p, a, 400, 200, 2.0f, 35.0f);

  std::vector<const Op*> across, down;
  for (const Op* l : GridLines(rc)) (Vertical(l) ? down : across).push_back(l);
  ASSERT_EQ(across.size(), 9u);
  ASSERT_EQ(down.size(), 9u);
  // 1400 units wide (40 Hz x 35), 800 high (400 m/s x 2).
  EXPECT_EQ(across[0]->points[0].x, 400);
  EXPECT_EQ(across[0]->points[1].x, 1800);
  EXPECT_EQ(down[0]->points[0].y, -200);
  EXPECT_EQ(down[0]->points[1].y, -1000);
  // Top line 400 m/s, bottom line 0; the frequency ticks count 0 to 40.
  EXPECT_EQ(across.front()->points[0].y, -200);
  EXPECT_EQ(across.back()->points[0].y, -1000);
  const Op* top = rc.FindText("400.0");
  ASSERT_NE(top, nullptr);
  // Velocity labels start 150 left of the frame and 20 above their line: 400 - 150 and 20 - 200.
  EXPECT_EQ(top->points[0].x, 250);
  EXPECT_EQ(top->points[0].y, -180);
  const Op* zero = rc.FindText(" 0.0");  // "%4.1f" pads to four characters
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->points[0].y, 20 - 1000);
  const Op* forty = rc.FindText("40.0");
  ASSERT_NE(forty, nullptr);
  // Frequency labels start 50 left of their tick and stand 60 above the top edge: 60 - 200 = -140.
  EXPECT_EQ(forty->points[0].x, 1800 - 50);
  EXPECT_EQ(forty->points[0].y, -140);
  for (const Op* l : GridLines(rc)) {
    EXPECT_EQ(l->pen.colour, (Colour{0, 0, 255}));
    EXPECT_EQ(l->pen.width, 1);
    EXPECT_EQ(l->pen.style, Pen::Style::Solid);
  }
  const Op* freq = rc.FindText("Frequency (Hz)");
  ASSERT_NE(freq, nullptr);
  // The title starts 150 left of the frame's middle, which is at 400 + 1400 / 2.
  EXPECT_EQ(freq->points[0].x, 400 + 700 - 150);
  EXPECT_EQ(freq->points[0].y, 140 - 200);
  EXPECT_EQ(freq->font.rotation, 0);
}

TEST(DispersionAxes, VelocityTitleReadsUpwardsBesideTheAxis) {
  AxisSettings a;
  {
    RecordingCanvas rc;
    Painter p(rc);
    DrawDispersionAxes(p, a, 400, 200, 2.0f, 35.0f);
    const Op* title = rc.FindText("Phase velocity(m/s)");
    ASSERT_NE(title, nullptr);
    // Tenths of a degree, so a quarter turn. The text runs up the page from its anchor, and the
    // anchor therefore lies 180 below the middle of the axis at 200 + 800 / 2.
    EXPECT_EQ(title->font.rotation, 900);
    EXPECT_EQ(title->font.height, 40);
    EXPECT_EQ(title->font.pitchAndFamily, 17);
    EXPECT_EQ(title->points[0].x, 150);
    EXPECT_EQ(title->points[0].y, -(200 + 400 + 180));
    // The title font is given back: the next label is in the device font.
    const Op* label = rc.FindText(" 5.0");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font.rotation, 0);
  }
}

TEST(ModelAxes, DefaultFrameHasSolidEdgesAndDottedInnerLines) {
  AxisSettings a;
  RecordingCanvas rc;
  Painter p(rc);
  DrawModelAxes(p, a, 400, 200, 58000.0f, 2600.0f, false, false, 5.0f);

  // Both lists keep the drawing order, on which the index checks below rest: the first and last
  // line of each direction are the frame's edges.
  std::vector<const Op*> depthLines, velocityLines;
  for (const Op* l : GridLines(rc)) (Vertical(l) ? velocityLines : depthLines).push_back(l);
  ASSERT_EQ(depthLines.size(), 11u);
  ASSERT_EQ(velocityLines.size(), 6u);
  for (size_t i = 0; i < depthLines.size(); ++i)
    EXPECT_EQ(depthLines[i]->pen.style,
              (i == 0 || i == 10) ? Pen::Style::Solid : Pen::Style::Dot) << i;
  for (size_t i = 0; i < velocityLines.size(); ++i)
    EXPECT_EQ(velocityLines[i]->pen.style, (i == 0 || i == 5) ? Pen::Style::Solid : Pen::Style::Dot) << i;
  // 0.5 km/s x 2600 = 1300 wide, 0.02 km x 58000 = 1160 high.
  EXPECT_EQ(depthLines[0]->points[1].x, 1700);
  EXPECT_EQ(velocityLines[0]->points[1].y, -1360);
  // Ticks are 500 / 5 = 100 m/s and 20 / 10 = 2 m apart. The scales work in km/s and km, but the
  // labels read m/s and m.
  for (const char* t : {" 0.0", "100.0", "200.0", "300.0", "400.0", "500.0", " 2.0", "10.0", "20.0"})
    EXPECT_TRUE(rc.HasText(t)) << t;
  const Op* deepest = rc.FindText("20.0");
  // Depth labels start 130 left of the frame, not 150 as the velocity labels of the dispersion
  // frame do.
  EXPECT_EQ(deepest->points[0].x, 270);
  EXPECT_EQ(deepest->points[0].y, 20 - 1360);
  const Op* v500 = rc.FindText("500.0");
  EXPECT_EQ(v500->points[0].x, 1700 - 50);
  EXPECT_EQ(v500->points[0].y, -140);
  const Op* depthTitle = rc.FindText("Depth (m)");
  ASSERT_NE(depthTitle, nullptr);
  EXPECT_EQ(depthTitle->font.rotation, 900);
  EXPECT_EQ(depthTitle->points[0].x, 150);
  EXPECT_EQ(depthTitle->points[0].y, -(200 + 580 + 180));
  const Op* velocityTitle = rc.FindText("Velocity (m/s)");
  ASSERT_NE(velocityTitle, nullptr);
  EXPECT_EQ(velocityTitle->points[0].x, 400 + 650 - 150);
  EXPECT_EQ(velocityTitle->points[0].y, -50);
}

// One combination of the optional rows, with the labels expected at a single tick and whether the
// velocity title remains.
struct RowCase {
  bool nRow, pRow;                                 // N-value and P-velocity rows shown
  std::vector<std::pair<std::string, int>> at200;  // label and its y at the 200 m/s tick
  bool title;
};

TEST(ModelAxes, PVelocityAndNValueRowsStackUnderTheVelocityLabels) {
  const std::vector<RowCase> cases = {
      {false, false, {{"200.0", -140}}, true},
      {true, false, {{"200.0", -140}, {"20", -80}}, false},
      {false, true, {{"200.0", -140}, {"1000.0", -80}}, false},
      {true, true, {{"200.0", -140}, {"1000.0", -80}, {"20", -20}}, false},
  };
  for (const auto& rc_case : cases) {
    AxisSettings a;
    RecordingCanvas rc;
    Painter p(rc);
    // The P-velocity label equals the tick times the last argument: 200 x 5.0 = 1000.0.
    DrawModelAxes(p, a, 400, 200, 58000.0f, 2600.0f, rc_case.nRow, rc_case.pRow, 5.0f);
    // 0.2 km/s x 2600 = 520 units from the frame's left edge.
    const int x200 = 400 + 520;
    std::vector<std::pair<std::string, int>> found;
    // Velocity labels start 50 left of the tick, N-values 30 left. Neighbouring ticks are 260
    // units away and the title starts at 900, so x = 870 and x = 890 pick up labels of this tick
    // alone.
    for (const Op* t : rc.Texts())
      if (t->points[0].x == x200 - 50 || t->points[0].x == x200 - 30) found.emplace_back(t->text, t->points[0].y);
    // The comparison includes the order: velocity first, then P-velocity, then N-value, each
    // further row 60 units nearer the top of the page.
    EXPECT_EQ(found, rc_case.at200) << rc_case.nRow << " " << rc_case.pRow;
    // At y = -50 the title would fall between the rows at -80 and -20; it appears only when both
    // are off.
    EXPECT_EQ(rc.HasText("Velocity (m/s)"), rc_case.title);
  }
}

TEST(Axes, ACountOfZeroDrawsNoLinesButKeepsTheTitles) {
  AxisSettings a;
  a.DNX = 0;
  // A negative count has to behave like zero.
  a.DNY = -3;
  RecordingCanvas rc;
  Painter p(rc);
  DrawDispersionAxes(p, a, 400, 200, 2.0f, 35.0f);
  EXPECT_TRUE(GridLines(rc).empty());
  EXPECT_TRUE(rc.HasText("Frequency (Hz)"));
  EXPECT_TRUE(rc.HasText("Phase velocity(m/s)"));
}

TEST(Paint, EmptySessionDrawsOnlyTheFrameOfItsMode) {
  auto s = MakeSession();
  // Mode 3 takes the dispersion frame and modes 4 to 6 the model frame; the axis titles tell them
  // apart.
  for (int mode : {3, 4, 5, 6}) {
    s->view.displayMode = static_cast<DisplayMode>(mode);
    RecordingCanvas rc;
    Paint(*s, rc);
    EXPECT_TRUE(rc.Circles().empty()) << mode;
    EXPECT_TRUE(rc.OfKind(Kind::Polyline).empty()) << mode;
    EXPECT_EQ(rc.HasText("Frequency (Hz)"), mode == 3);
    EXPECT_EQ(rc.HasText("Depth (m)"), mode != 3);
  }
  s->view.displayMode = DisplayMode::kWaveforms;
  RecordingCanvas rc;
  Paint(*s, rc);
  // Unlike the modes above, this one records nothing at all without data, not even a frame.
  EXPECT_TRUE(rc.ops.empty());
}

}  // namespace
}  // namespace tavrin
