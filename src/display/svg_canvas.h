#pragma once

#include <filesystem>
#include <string>

#include "platform/canvas.h"

namespace tavrin {

// A Canvas that writes SVG, for pictures without a desktop. Page units (0.1 mm, y up) become
// SVG user units with y down; the document is sized to what was drawn, from the page's top-left
// corner, at its true physical size.
class SvgCanvas : public Canvas {
 public:
  void SetPen(const Pen& pen) override { pen_ = pen; }
  void SetBrush(const Brush& brush) override { brush_ = brush; }
  void SetFont(const Font& font) override { font_ = font; }
  void SetTextColour(Colour c) override { textColour_ = c; }
  void SetTextAlign(TextAlign a) override { align_ = a; }

  void MoveTo(PagePoint p) override { at_ = p; }
  void LineTo(PagePoint p) override;
  void Polyline(const std::vector<PagePoint>& pts) override;
  void Polygon(const std::vector<PagePoint>& pts) override;
  void FillRect(PagePoint a, PagePoint b, Colour c) override;
  void Rectangle(PagePoint a, PagePoint b) override;
  void Ellipse(PagePoint a, PagePoint b) override;
  void TextOut(PagePoint p, std::string_view utf8) override;

  std::string Document() const;
  // Writes the document (replacing `path` only once it is complete).
  bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  void Include(PagePoint p);
  std::string Stroke() const;
  std::string Fill() const;

  Pen pen_{Colour{0, 0, 0}, 1, Pen::Style::Solid};
  Brush brush_{Colour{255, 255, 255}, false};
  Font font_;
  Colour textColour_;
  TextAlign align_ = TextAlign::LeftTop;
  PagePoint at_;
  std::string body_;
  // Extent of the drawing in page units; the page's top-left corner is always inside.
  int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace tavrin
