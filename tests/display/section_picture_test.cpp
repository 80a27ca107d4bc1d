#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/recording_canvas.h"
#include "display/section_picture.h"

namespace tavrin {
namespace {

using Kind = RecordingCanvas::Kind;

// Three curves at 0, 10, 20 m with 4 m spreads (midpoints 2, 12, 22 m), two layers: the surface
// at 0 m and an interface at -5 m. The plot repeats the node columns one spacing on (32 m) and
// the node rows one layer down (-10 m). Column velocities lie between the levels of a 0.1 to
// 0.28 km/s range (steps of 0.01 km/s), so each cell's level is plain: 0.1 -> 1, 0.125 -> 3,
// 0.165 -> 7, 0.205 -> 11, 0.245 -> 15, 0.28 -> 19.
void ThreeColumns(Session& s) {
  SectionModel& g = s.section;
  g.curveCount = g.velocityColumnCount = 3;
  g.velocityLayerCount = g.layerNodes = 2;
  const float vs[3][2] = {{0.1f, 0.205f}, {0.125f, 0.245f}, {0.165f, 0.28f}};
  for (int k = 0; k < 3; ++k) {
    g.curvePosition[k] = 10.0f * k;
    g.curveSpread[k] = 4.0f;
    for (int l = 0; l < 2; ++l) {
      g.boundaryX[k][l] = 10.0f * k + 2.0f;
      g.boundaryElevation[k][l] = -5.0f * l;
      g.columnVs[k][l] = vs[k][l];
    }
  }
  s.data.dataKind = DataKind::kSection;
  s.data.layerCount = 2;
}

struct Drawn {
  RecordingCanvas c;
  SectionPictureLayout layout;
  int rc = -1;
};

Drawn Draw(const Session& s, SectionPictureOptions o = {}) {
  Drawn d;
  std::string error;
  d.rc = DrawSectionPicture(s, d.c, o, &d.layout, &error);
  return d;
}

// Page position back to metres along the line and of elevation.
double MetresX(const SectionPictureLayout& L, int px) { return L.xStart + (px - L.frame.left) / L.unitsPerMetreX; }
double MetresY(const SectionPictureLayout& L, int py) { return L.yTop - (L.frame.top - py) / L.unitsPerMetreY; }

std::vector<const RecordingCanvas::Op*> Cells(const RecordingCanvas& c) {
  std::vector<const RecordingCanvas::Op*> cells;
  for (const auto* op : c.OfKind(Kind::Polygon))
    if (op->points.size() == 4 && op->brush.colour == op->pen.colour) cells.push_back(op);
  return cells;
}

TEST(SectionPicture, EveryCellInItsLevelColourAtItsNodes) {
  auto s = MakeSession();
  ThreeColumns(*s);
  const Drawn d = Draw(*s);
  ASSERT_EQ(d.rc, 0);
  const auto cells = Cells(d.c);
  ASSERT_EQ(cells.size(), 6u);
  // Drawn column by column, layer by layer; cell (k, l) spans nodes k .. k+1 and rows l .. l+1.
  const int level[3][2] = {{1, 11}, {3, 15}, {7, 19}};
  const double left[3] = {2, 12, 22}, right[3] = {12, 22, 32};
  const double top[2] = {0, -5}, bottom[2] = {-5, -10};
  const double tol = 1.0 / d.layout.unitsPerMetreX + 1e-9;
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 2; ++l) {
      const auto* cell = cells[k * 2 + l];
      EXPECT_EQ(cell->brush.colour, SectionLevelColour(level[k][l])) << k << " " << l;
      double xs[2] = {1e9, -1e9}, ys[2] = {1e9, -1e9};
      for (const auto& p : cell->points) {
        xs[0] = std::min(xs[0], MetresX(d.layout, p.x)), xs[1] = std::max(xs[1], MetresX(d.layout, p.x));
        ys[0] = std::min(ys[0], MetresY(d.layout, p.y)), ys[1] = std::max(ys[1], MetresY(d.layout, p.y));
      }
      EXPECT_NEAR(xs[0], left[k], tol);
      EXPECT_NEAR(xs[1], right[k], tol);
      EXPECT_NEAR(ys[1], top[l], 1.0 / d.layout.unitsPerMetreY + 1e-9);
      EXPECT_NEAR(ys[0], bottom[l], 1.0 / d.layout.unitsPerMetreY + 1e-9);
    }
}

TEST(SectionPicture, ColourScaleRisesInLightnessFromSlowToFast) {
  // Relative luminance of sRGB without the gamma curve is enough to see the order.
  double previous = -1.0;
  for (int m = 1; m < kPlotColourLevels; ++m) {
    const Colour c = SectionLevelColour(m);
    const double y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    EXPECT_GT(y, previous) << "level " << m;
    previous = y;
  }
  EXPECT_LT(previous - (0.2126 * SectionLevelColour(1).r), 256.0);
}

TEST(SectionPicture, LabelsTitleLineIdAndColourBar) {
  auto s = MakeSession();
  ThreeColumns(*s);
  SectionPictureOptions o;
  o.lineId = "L7";
  const Drawn d = Draw(*s, o);
  ASSERT_EQ(d.rc, 0);
  EXPECT_TRUE(d.c.HasText("Distance (m)"));
  EXPECT_TRUE(d.c.HasText("Elevation (m)"));
  EXPECT_TRUE(d.c.HasText("Vs (m/s)"));
  EXPECT_TRUE(d.c.HasText("Surface-wave method : Line ID=L7"));
  // Lower bounds of the levels in m/s: 100, 110, ... 270 and the top level 279 (280 - 1).
  for (int v : {100, 110, 150, 200, 270, 279}) EXPECT_TRUE(d.c.HasText(std::to_string(v))) << v;
  // The bar's 19 boxes in the level colours, slowest lowest.
  std::vector<const RecordingCanvas::Op*> boxes;
  for (const auto* op : d.c.OfKind(Kind::FillRect))
    if (op->points[0].x > d.layout.frame.right) boxes.push_back(op);
  ASSERT_EQ(boxes.size(), 19u);
  for (int m = 1; m <= 19; ++m) EXPECT_EQ(boxes[m - 1]->fill, SectionLevelColour(m));
  EXPECT_LT(boxes[0]->points[1].y, boxes[18]->points[1].y);
  // With no exaggeration asked for and a section 30 m long and 10 m deep, true aspect.
  EXPECT_DOUBLE_EQ(d.layout.verticalExaggeration, 1.0);
  bool aspect = false;
  for (const auto* t : d.c.Texts()) aspect = aspect || t->text.rfind("True aspect", 0) == 0;
  EXPECT_TRUE(aspect);
  // Midpoint marks: a triangle on the surface above each midpoint.
  int marks = 0;
  for (const auto* op : d.c.OfKind(Kind::Polygon))
    if (op->points.size() == 3) {
      EXPECT_NEAR(MetresX(d.layout, op->points[0].x), 2.0 + 10.0 * marks, 1.0 / d.layout.unitsPerMetreX);
      EXPECT_NEAR(MetresY(d.layout, op->points[0].y), 0.0, 1.0 / d.layout.unitsPerMetreY);
      ++marks;
    }
  EXPECT_EQ(marks, 3);
}

// The second picture: the cells coloured by the relative width of their 5-95 % bands, on a
// scale of their own from the narrowest to the widest (0.05 to 0.23: steps of 0.01), a cell
// without a band grey; shown only while the section is the one the band belongs to.
TEST(SectionPicture, BandWidthPictureColoursTheCellsByTheirBandsWidth) {
  auto s = MakeSession();
  ThreeColumns(*s);
  InversionSettings& set = s->inversion;
  set.lastSectionColumns = 3;
  set.lastSectionLayers = 2;
  const float width[3][2] = {{0.05f, 0.125f}, {0.165f, NAN}, {0.205f, 0.23f}};
  const int level[3][2] = {{1, 8}, {12, 0}, {16, 19}};
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 2; ++l) {
      const float w = std::isnan(width[k][l]) ? 0.0f : width[k][l];
      set.lastSectionMedian.push_back(std::isnan(width[k][l]) ? 0.0f : 0.4f);
      set.lastSectionP05.push_back(0.4f - 0.2f * w);
      set.lastSectionP95.push_back(0.4f + 0.2f * w);
      set.lastSectionVs.push_back(s->section.columnVs[k][l]);
    }
  std::vector<float> widths;
  ASSERT_TRUE(SectionBandWidths(*s, widths));
  ASSERT_EQ(widths.size(), 6u);
  EXPECT_NEAR(widths[1], 0.125, 1e-6);
  EXPECT_TRUE(std::isnan(widths[3]));
  SectionPictureOptions o;
  o.lineId = "L7";
  o.bandWidth = &widths;
  const Drawn d = Draw(*s, o);
  ASSERT_EQ(d.rc, 0);
  const auto cells = Cells(d.c);
  ASSERT_EQ(cells.size(), 6u);
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 2; ++l)
      EXPECT_EQ(cells[k * 2 + l]->brush.colour, SectionLevelColour(level[k][l])) << k << " " << l;
  EXPECT_TRUE(d.c.HasText("5-95 % band / median (%)"));
  EXPECT_FALSE(d.c.HasText("Vs (m/s)"));
  EXPECT_TRUE(d.c.HasText("Surface-wave method : Line ID=L7 - relative width of the 5-95 % band"));
  // Lower bounds of the levels in per cent, with a decimal for steps this fine: 5.0 .. 22.0, 22.9.
  for (const char* percent : {"5.0", "6.0", "14.0", "22.0", "22.9"}) EXPECT_TRUE(d.c.HasText(percent)) << percent;
  // A band of another shape is refused; a section changed since the band has none.
  std::vector<float> short_(5, 0.1f);
  o.bandWidth = &short_;
  EXPECT_EQ(Draw(*s, o).rc, -1);
  s->section.columnVs[2][1] += 0.01f;
  EXPECT_FALSE(SectionBandWidths(*s, widths));
  EXPECT_TRUE(widths.empty());
}

TEST(SectionPicture, ExaggerationDepthAxisAndJapaneseTexts) {
  auto s = MakeSession();
  ThreeColumns(*s);
  SectionPictureOptions o;
  o.verticalExaggeration = 2.0;
  o.depthAxis = true;
  o.japanese = 1;
  const Drawn d = Draw(*s, o);
  ASSERT_EQ(d.rc, 0);
  EXPECT_DOUBLE_EQ(d.layout.unitsPerMetreY, 2.0 * d.layout.unitsPerMetreX);
  EXPECT_TRUE(d.c.HasText("深度 (m)"));
  EXPECT_TRUE(d.c.HasText("距離程 (m)"));
  bool stated = false;
  for (const auto* t : d.c.Texts()) stated = stated || t->text.rfind("鉛直誇張 2倍", 0) == 0;
  EXPECT_TRUE(stated);
  // Depth grows downwards from 0 at the frame's top: the deepest cell row ends 10 m down.
  int lowest = 0;
  for (const auto* cell : Cells(d.c))
    for (const auto& p : cell->points) lowest = std::min(lowest, p.y);
  EXPECT_NEAR((d.layout.frame.top - lowest) / d.layout.unitsPerMetreY, 10.0, 1.0 / d.layout.unitsPerMetreY);
}

TEST(SectionPicture, BoreholeNValuesBesideItsPositionAndNothingOutsideTheFrame) {
  auto s = MakeSession();
  ThreeColumns(*s);
  NValueProfile& hole = s->section.nProfiles[0];
  hole.Reallocate(2);
  hole.position = 12.0f;
  hole.points[0] = {2.0f, 10.0f};
  hole.points[1] = {4.0f, 25.0f};
  hole.pointCount = 2;
  s->section.nProfileCount = 1;
  // A node far beyond the others must widen the frame, not poke out of it.
  s->section.boundaryElevation[2][1] = -40.0f;
  const Drawn d = Draw(*s);
  ASSERT_EQ(d.rc, 0);
  // N = 50 spans 150 units right of the position: N 10 at 30 units, N 25 at 75.
  std::vector<const RecordingCanvas::Op*> dots;
  for (const auto* op : d.c.Circles())
    if (op->Radius() == 7) dots.push_back(op);
  ASSERT_EQ(dots.size(), 2u);
  const int x12 = d.layout.frame.left + static_cast<int>(std::lround((12.0 - d.layout.xStart) * d.layout.unitsPerMetreX));
  EXPECT_EQ(dots[0]->Centre().x, x12 + 30);
  EXPECT_EQ(dots[1]->Centre().x, x12 + 75);
  EXPECT_NEAR(MetresY(d.layout, dots[0]->Centre().y), -2.0, 1.0 / d.layout.unitsPerMetreY + 1e-9);
  EXPECT_NEAR(MetresY(d.layout, dots[1]->Centre().y), -4.0, 1.0 / d.layout.unitsPerMetreY + 1e-9);
  EXPECT_TRUE(d.c.HasText("N-value"));
  const PageRect& f = d.layout.frame;
  for (const auto* cell : Cells(d.c))
    for (const auto& p : cell->points) EXPECT_TRUE(f.Contains(p)) << p.x << "," << p.y;
  EXPECT_LE(d.layout.yBottom, -75.0);  // the extended row: 2 x (-40) - 0 below the node at -40
}

TEST(SectionPicture, ASectionThePlotCannotHoldDrawsNothing) {
  auto s = MakeSession();
  ThreeColumns(*s);
  s->section.curveCount = 1;
  RecordingCanvas c;
  std::string error;
  EXPECT_EQ(DrawSectionPicture(*s, c, {}, nullptr, &error), -1);
  EXPECT_TRUE(c.ops.empty());
  EXPECT_NE(error.find("curves"), std::string::npos) << error;
}

}  // namespace
}  // namespace tavrin
