#pragma once

#include <filesystem>
#include <string>

#include "display/clip_canvas.h"
#include "display/state_canvas.h"

typedef struct _cairo cairo_t;

namespace tavrin {

// A Canvas that draws through Cairo (and Pango for the texts), so that PNG and PDF pictures
// come from the same drawing operations as the SVG. Page units (0.1 mm, y up) are mapped so
// that `area` fills the surface; the caller owns the Cairo context.
class CairoCanvas : public StateCanvas {
 public:
  CairoCanvas(cairo_t* cr, PageRect area, double deviceUnitsPerPageUnit);
  void LineTo(PagePoint p) override;
  void Polyline(const std::vector<PagePoint>& pts) override;
  void Polygon(const std::vector<PagePoint>& pts) override;
  void FillRect(PagePoint a, PagePoint b, Colour c) override;
  void Rectangle(PagePoint a, PagePoint b) override;
  void Ellipse(PagePoint a, PagePoint b) override;
  void TextOut(PagePoint p, std::string_view utf8) override;

 private:
  void Path(const std::vector<PagePoint>& pts, bool close);
  void StrokeAndFill(bool fill);
  void SetSource(Colour c);
  cairo_t* cr_;
};

}  // namespace tavrin
