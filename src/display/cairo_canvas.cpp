/*
 * Draws page shapes and texts on a borrowed Cairo context. The constructor sets the page-to-device
 * mapping once; after that each point goes to Cairo with its y negated. Lines and outlined shapes
 * build a path and finish in StrokeAndFill, which applies the brush and pen held at that moment,
 * so tool changes reach Cairo only with the next draw. FillRect and TextOut set their own source
 * colour and bypass it.
 */
#include "display/cairo_canvas.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace tavrin {

CairoCanvas::CairoCanvas(cairo_t* cr, PageRect area, double scale)
    : StateCanvas(Pen{Colour{0, 0, 0}, 1, Pen::Style::Solid}), cr_(cr) {
  // Page y grows upwards; every call below passes -y, as the SVG does.
  cairo_scale(cr_, scale, scale);
  // Translating after the scale keeps the offset in page units and puts the corner (left, top) on
  // device 0,0. With left 100 and top -50, the page point (100, -50) is passed as (100, 50) and
  // moved by (-100, -50).
  cairo_translate(cr_, -area.left, area.top);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

void CairoCanvas::SetSource(Colour c) { cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void CairoCanvas::Path(const std::vector<PagePoint>& pts, bool close) {
  cairo_new_path(cr_);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i == 0) cairo_move_to(cr_, pts[i].x, -pts[i].y);
    else cairo_line_to(cr_, pts[i].x, -pts[i].y);
  }
  if (close) cairo_close_path(cr_);
}

void CairoCanvas::StrokeAndFill(bool fill) {
  if (fill && !brush_.hollow) {
    SetSource(brush_.colour);
    // The path is kept so that the outline can follow it; the cairo_new_path at the end drops it
    // when no pen strokes it.
    cairo_fill_preserve(cr_);
  }
  if (pen_.style != Pen::Style::None) {
    const double width = std::max(pen_.width, 1);
    cairo_set_line_width(cr_, width);
    if (pen_.style == Pen::Style::Dot) {
      // Dash lengths grow with the width: a dotted line of width 3 has 9 on and 18 off. The
      // pattern stays in the context, hence the reset for solid pens.
      const double dash[] = {3 * width, 6 * width};
      cairo_set_dash(cr_, dash, 2, 0);
    } else if (pen_.style == Pen::Style::Dash) {
      const double dash[] = {18 * width, 6 * width};
      cairo_set_dash(cr_, dash, 2, 0);
    } else {
      cairo_set_dash(cr_, nullptr, 0, 0);
    }
    SetSource(pen_.colour);
    cairo_stroke(cr_);
  }
  cairo_new_path(cr_);
}

void CairoCanvas::LineTo(PagePoint p) {
  Path({at_, p}, false);
  StrokeAndFill(false);
  at_ = p;
}

void CairoCanvas::Polyline(const std::vector<PagePoint>& pts) {
  if (pts.empty()) return;
  Path(pts, false);
  StrokeAndFill(false);
}

void CairoCanvas::Polygon(const std::vector<PagePoint>& pts) {
  if (pts.empty()) return;
  Path(pts, true);
  StrokeAndFill(true);
}

void CairoCanvas::FillRect(PagePoint a, PagePoint b, Colour c) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::min(a.x, b.x), -std::max(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  SetSource(c);
  cairo_fill(cr_);
}

void CairoCanvas::Rectangle(PagePoint a, PagePoint b) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::min(a.x, b.x), -std::max(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  StrokeAndFill(true);
}

void CairoCanvas::Ellipse(PagePoint a, PagePoint b) {
  const double cx = (a.x + b.x) / 2.0, cy = -(a.y + b.y) / 2.0;
  const double rx = std::abs(b.x - a.x) / 2.0, ry = std::abs(b.y - a.y) / 2.0;
  if (rx <= 0.0 || ry <= 0.0) return;  // a circle of radius 0 shows nothing
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
  // Restoring before the stroke keeps the ellipse in the path but removes the scaling, so the pen
  // has the same width all round.
  cairo_restore(cr_);
  StrokeAndFill(true);
}

void CairoCanvas::TextOut(PagePoint p, std::string_view utf8) {
  if (utf8.empty()) return;
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  PangoFontDescription* desc = pango_font_description_new();
  std::string family = font_.face;
  if ((font_.pitchAndFamily & 3) == 1) family += ",monospace";
  else if ((font_.pitchAndFamily & 0xF0) == 16) family += ",serif";
  else family += ",sans-serif";
  pango_font_description_set_family(desc, family.c_str());
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(font_.weight, 100, 1000)));
  pango_font_description_set_absolute_size(desc, std::max(font_.height, 1) * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double width = logical.width / double(PANGO_SCALE), height = logical.height / double(PANGO_SCALE);
  const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  // Pango draws from the layout's top left corner, so dx and dy say how far the anchor lies from
  // it; the top alignments leave dy at 0.
  double dx = 0.0, dy = 0.0;
  switch (align_) {
    case TextAlign::CenterTop: case TextAlign::CenterBaseline: case TextAlign::CenterBottom: dx = width / 2; break;
    case TextAlign::RightTop: case TextAlign::RightBaseline: case TextAlign::RightBottom: dx = width; break;
    default: break;
  }
  if (align_ == TextAlign::LeftBaseline || align_ == TextAlign::CenterBaseline || align_ == TextAlign::RightBaseline)
    dy = baseline;
  if (align_ == TextAlign::LeftBottom || align_ == TextAlign::CenterBottom || align_ == TextAlign::RightBottom)
    dy = height;

  cairo_save(cr_);
  cairo_translate(cr_, p.x, -p.y);
  // Rotation is in tenths of a degree, counter-clockwise; Cairo's positive angles turn clockwise
  // here, hence the minus. A value of 900 gives text reading upwards. The alignment offset follows
  // the rotation, so the text turns about its anchor.
  cairo_rotate(cr_, -font_.rotation / 10.0 * M_PI / 180.0);
  cairo_move_to(cr_, -dx, -dy);
  SetSource(textColour_);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
  pango_font_description_free(desc);
  g_object_unref(layout);
}

}  // namespace tavrin
