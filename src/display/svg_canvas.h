#pragma once

#include <filesystem>
#include <string>

#include "display/clip_canvas.h"
#include "display/state_canvas.h"

namespace tavrin {

// A Canvas that writes SVG, for pictures without a desktop. Page units (0.1 mm, y up) become
// SVG user units with y down; the document is sized to what was drawn, from the page's top-left
// corner, at its true physical size.
class SvgCanvas : public StateCanvas {
 public:
  SvgCanvas() : StateCanvas(Pen{Colour{0, 0, 0}, 1, Pen::Style::Solid}) {}
  void LineTo(PagePoint p) override;
  void Polyline(const std::vector<PagePoint>& pts) override;
  void Polygon(const std::vector<PagePoint>& pts) override;
  void FillRect(PagePoint a, PagePoint b, Colour c) override;
  void Rectangle(PagePoint a, PagePoint b) override;
  void Ellipse(PagePoint a, PagePoint b) override;
  void TextOut(PagePoint p, std::string_view utf8) override;

  std::string Document() const;
  // What the document shows: the drawing's extent with a margin, in page units.
  PageRect Extent() const;
  // Writes the document (replacing `path` only once it is complete).
  bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  void Include(PagePoint p);
  std::string Stroke() const;
  std::string Fill() const;

  std::string body_;
  // Extent of the drawing in page units; the page's top-left corner is always inside.
  int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace tavrin
