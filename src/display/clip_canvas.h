#pragma once

#include "platform/canvas.h"

namespace tavrin {

// A rectangle of the page, corners inclusive.
struct PageRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // top > bottom: y grows upwards
  bool Contains(PagePoint p) const { return p.x >= left && p.x <= right && p.y <= top && p.y >= bottom; }
};

// Passes drawing on to another canvas, cut to a rectangle: lines and polylines are clipped to
// it, polygons and rectangles cut to it, circles and texts whose centre or anchor lies outside
// are left out. The plots draw their data through one, so that data beyond the axes never
// cover the labels around a frame. Tool selections go straight through.
class ClipCanvas : public Canvas {
 public:
  ClipCanvas(Canvas& inner, PageRect clip) : inner_(inner), clip_(clip) {}

  void SetPen(const Pen& pen) override { inner_.SetPen(pen); }
  void SetBrush(const Brush& brush) override { inner_.SetBrush(brush); }
  void SetFont(const Font& font) override { inner_.SetFont(font); }
  void SetTextColour(Colour c) override { inner_.SetTextColour(c); }
  void SetTextAlign(TextAlign a) override { inner_.SetTextAlign(a); }

  void MoveTo(PagePoint p) override { at_ = p; }
  void LineTo(PagePoint p) override;
  void Polyline(const std::vector<PagePoint>& pts) override;
  void Polygon(const std::vector<PagePoint>& pts) override;
  void FillRect(PagePoint a, PagePoint b, Colour c) override;
  void Rectangle(PagePoint a, PagePoint b) override;
  void Ellipse(PagePoint a, PagePoint b) override;
  void TextOut(PagePoint p, std::string_view utf8) override;

  const PageRect& clip() const { return clip_; }

 private:
  Canvas& inner_;
  PageRect clip_;
  PagePoint at_;
};

// The part of the segment a-b inside `r` (Liang-Barsky); false when none of it is.
bool ClipSegment(const PageRect& r, PagePoint& a, PagePoint& b);
// The polygon cut to `r` (Sutherland-Hodgman); empty when nothing of it lies inside.
std::vector<PagePoint> ClipPolygon(const PageRect& r, const std::vector<PagePoint>& pts);

}  // namespace tavrin
