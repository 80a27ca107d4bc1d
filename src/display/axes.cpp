/*
 * Draws the frame, grid lines, tick labels and titles of the velocity-model plot and the
 * dispersion plot. Both functions turn axis values into whole page units from an origin and two
 * scales, then draw the horizontal lines, the rotated title and the vertical lines in that order.
 * Page y grows upwards, so distances down from the origin are negated in the canvas calls. Scoped
 * objects hold the pens and fonts, so each applies only within its enclosing block.
 */
#include "display/axes.h"

#include <algorithm>

#include "core/units.h"
#include "display/display_texts.h"
#include "display/page_mapping.h"
#include "platform/text_output.h"

namespace tavrin {
namespace {

constexpr Pen kGridSolid{kBlue, 1, Pen::Style::Solid};
constexpr Pen kGridDotted{kBlue, 1, Pen::Style::Dot};

std::string Label(double v) { return Printf("%4.1f", v); }

// Counts come from settings and dialogs; a frame never draws more lines than a page can show.
int Ticks(int count) { return std::min(count, kMaxAxisTicks); }

}  // namespace

Font TitleFont(const Font& base) {
  Font f = base;
  f.height = 40;
  f.pitchAndFamily = 17;  // fixed pitch, roman family
  // Reading upwards; the title's anchor lies 180 units below the middle of its axis, so the
  // text stands centred beside the axis.
  f.rotation = 900;
  return f;
}

void DrawModelAxes(Painter& p, const AxisSettings& a, int originX, int originY, float vScale, float hScale,
                   bool nValueRow, bool pVelocityRow, float pvFactor) {
  Canvas& c = p.canvas();
  const int X0 = originX, Y0 = originY;
  // The axis limits are in km/s and km, the scales in page units per km/s or km: a span of 0.5 at
  // scale 2600 gives 1300 units.
  const int W = Trunc((a.XE - a.XS) * hScale);
  const int H = Trunc((a.YE - a.YS) * vScale);
  const bool pRow = pVelocityRow;
  const bool nRow = nValueRow;

  for (int i = 0; i < Ticks(a.NY); ++i) {
    ScopedPen pen(p, (i == 0 || i == a.NY - 1) ? kGridSolid : kGridDotted);
    const int y = Y0 + Trunc(i * a.YI * vScale);
    c.MoveTo({X0, -y});
    // The label is written between MoveTo and LineTo, so the grid line relies on text output
    // leaving the current position alone.
    c.TextOut({X0 - 130, 20 - y}, Label(MFromKm(i * a.YI)));
    c.LineTo({X0 + W, -y});
  }
  {
    ScopedFont font(p, TitleFont(p.font()));
    c.TextOut({X0 - 250, -(Y0 + H / 2 + 180)}, "Depth (m)");
  }
  for (int i = 0; i < Ticks(a.NX); ++i) {
    ScopedPen pen(p, (i == 0 || i == a.NX - 1) ? kGridSolid : kGridDotted);
    const float v = MFromKm(i * a.XI);
    const int x = X0 + Trunc(i * a.XI * hScale);
    c.MoveTo({x, -Y0});
    c.TextOut({x - 50, 60 - Y0}, Label(v));
    // One N unit is 10 m/s. The small addition keeps float error from losing a unit: 299.99997 m/s
    // still gives 30, not 29.
    const std::string nLabel = Printf("%d", Trunc(v * 0.1 + 0.0001));
    if (pRow) {
      c.TextOut({x - 50, 120 - Y0}, Label(pvFactor * v));
      if (nRow) c.TextOut({x - 30, 180 - Y0}, nLabel);
    } else if (nRow) {
      // Without a P-velocity row the N-values move up into its place at 120; the row names drawn
      // after the loop must use the same offsets.
      c.TextOut({x - 30, 120 - Y0}, nLabel);
    }
    c.LineTo({x, -(Y0 + H)});
  }
  // The title sits at 150, where it would run into the extra rows at 120 and 180, so it appears
  // only when velocity is the sole row.
  if (!pRow && !nRow) c.TextOut({X0 + W / 2 - 150, 150 - Y0}, "Velocity (m/s)");
  // With more than one row, each row says what it counts, right of the frame.
  if (pRow || nRow) {
    c.TextOut({X0 + W + 75, 60 - Y0}, display_texts::kRowVs);
    if (pRow) c.TextOut({X0 + W + 75, 120 - Y0}, display_texts::kRowVp);
    if (nRow) c.TextOut({X0 + W + 75, (pRow ? 180 : 120) - Y0}, display_texts::kRowN);
  }
}

void DrawDispersionAxes(Painter& p, const AxisSettings& a, int originX, int originY, float vScale,
                        float hScale) {
  Canvas& c = p.canvas();
  const int X0 = originX, Y0 = originY;
  const int W = Trunc((a.DXE - a.DXS) * hScale);
  const int H = Trunc((a.DYE - a.DYS) * vScale);
  ScopedPen pen(p, kGridSolid);

  for (int j = 0; j < Ticks(a.DNY); ++j) {
    const int y = Y0 + Trunc(j * a.DYI * vScale);
    c.MoveTo({X0, -y});
    // Lines run from the top down but velocity grows upwards, so the labels count backwards: with
    // DNY 5 and DYI 200, j = 0 is labelled 800 and j = 4 is labelled 0.
    c.TextOut({X0 - 150, 20 - y}, Label((a.DNY - j - 1) * a.DYI));
    c.LineTo({X0 + W, -y});
  }
  {
    ScopedFont font(p, TitleFont(p.font()));
    c.TextOut({X0 - 250, -(Y0 + H / 2 + 180)}, "Phase velocity(m/s)");
  }
  for (int i = 0; i < Ticks(a.DNX); ++i) {
    const int x = X0 + Trunc(i * a.DXI * hScale);
    c.MoveTo({x, -Y0});
    c.TextOut({x - 50, 60 - Y0}, Label(i * a.DXI));
    c.LineTo({x, -(Y0 + H)});
  }
  c.TextOut({X0 + W / 2 - 150, 140 - Y0}, "Frequency (Hz)");
}

}  // namespace tavrin
