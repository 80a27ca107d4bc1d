/*
 * Checks that drawing sent through a clipping canvas reaches the canvas behind it only where it
 * lies inside a box. ClipSegment is tested directly with pairs of points; the other tests draw
 * through ClipCanvas and read what the recording canvas received. Lines, polygons and rectangles
 * are cut to the box, while circles and texts are kept or dropped by their position.
 */
#include <gtest/gtest.h>

#include "display/clip_canvas.h"
#include "display/recording_canvas.h"

namespace tavrin {
namespace {

using Kind = RecordingCanvas::Kind;
// The order is left, top, right, bottom. Since y grows up the page, the top (0) is the larger
// value.
constexpr PageRect kBox{0, 0, 100, -100};  // x 0..100, y -100..0

TEST(ClipCanvas, SegmentsAreCutAtTheEdges) {
  // The last two points are the ends expected after the cut; they are not looked at when the
  // segment is rejected.
  struct Case {
    PagePoint a, b;
    bool kept;
    PagePoint ca, cb;
  } cases[] = {
      {{10, -10}, {90, -90}, true, {10, -10}, {90, -90}},     // inside
      {{-50, -50}, {50, -50}, true, {0, -50}, {50, -50}},     // enters from the left
      {{50, 50}, {50, -150}, true, {50, 0}, {50, -100}},      // crosses top and bottom
      {{-10, 10}, {110, -110}, true, {0, 0}, {100, -100}},    // the diagonal, corner to corner
      {{110, -10}, {200, -90}, false, {}, {}},                 // right of the box
      {{-20, 20}, {20, 60}, false, {}, {}},                    // above, never entering
  };
  for (const auto& c : cases) {
    // ClipSegment moves both ends in place, so it gets copies and the case keeps its input for the
    // message.
    PagePoint a = c.a, b = c.b;
    ASSERT_EQ(ClipSegment(kBox, a, b), c.kept) << c.a.x << "," << c.a.y;
    if (!c.kept) continue;
    EXPECT_EQ(a.x, c.ca.x);
    EXPECT_EQ(a.y, c.ca.y);
    EXPECT_EQ(b.x, c.cb.x);
    EXPECT_EQ(b.y, c.cb.y);
  }
}

TEST(ClipCanvas, PolylineLeavingAndReturningBecomesTwoRuns) {
  RecordingCanvas rec;
  ClipCanvas clip(rec, kBox);
  // The line leaves at (100, -50) and returns at (100, -80). As a single run it would gain a false
  // stroke down the right edge between those two points.
  clip.Polyline({{10, -50}, {50, -50}, {150, -50}, {150, -80}, {50, -80}, {20, -80}});
  const auto runs = rec.OfKind(Kind::Polyline);
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[0]->points.size(), 3u);
  EXPECT_EQ(runs[0]->points[2].x, 100);
  ASSERT_EQ(runs[1]->points.size(), 3u);
  EXPECT_EQ(runs[1]->points[0].x, 100);
  EXPECT_EQ(runs[1]->points[2].x, 20);
}

TEST(ClipCanvas, PolygonsRectanglesCirclesAndTextsStayInside) {
  RecordingCanvas rec;
  ClipCanvas clip(rec, kBox);
  clip.Polygon({{50, -50}, {150, -50}, {150, -150}, {50, -150}});  // one quarter inside
  clip.FillRect({-20, 10}, {30, -30}, Colour{1, 2, 3});
  clip.Circle({50, -50}, 8);
  clip.Circle({120, -50}, 8);  // centre outside
  clip.TextOut({50, -50}, "in");
  clip.TextOut({50, 20}, "out");
  const auto polys = rec.OfKind(Kind::Polygon);
  ASSERT_EQ(polys.size(), 1u);
  // Points on the edge count as inside, as the corner (100, -100) shows.
  for (const auto& p : polys[0]->points) EXPECT_TRUE(kBox.Contains(p)) << p.x << "," << p.y;
  // The kept quarter is the square 50..100 x -50..-100: its corners survive.
  EXPECT_EQ(polys[0]->points.size(), 4u);
  const auto rects = rec.OfKind(Kind::FillRect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->points[0].x, 0);
  EXPECT_EQ(rects[0]->points[0].y, 0);
  EXPECT_EQ(rects[0]->points[1].x, 30);
  EXPECT_EQ(rects[0]->points[1].y, -30);
  EXPECT_EQ(rec.Circles().size(), 1u);
  EXPECT_TRUE(rec.HasText("in"));
  EXPECT_FALSE(rec.HasText("out"));
}

}  // namespace
}  // namespace tavrin
