#pragma once

#include <string>
#include <vector>

#include "display/state_canvas.h"

namespace tavrin {

// A Canvas that keeps every drawing operation with the pen, brush and font in effect, so tests
// (and anyone who needs to know what a paint would show) can read the picture as data.
class RecordingCanvas : public StateCanvas {
 public:
  enum class Kind { Line, Polyline, Polygon, FillRect, Rectangle, Ellipse, Text };
  struct Op {
    Kind kind = Kind::Line;
    std::vector<PagePoint> points;  // Line: from, to; FillRect/Rectangle/Ellipse: two corners
    std::string text;
    Pen pen;
    Brush brush;
    Font font;
    Colour textColour;
    TextAlign align = TextAlign::LeftTop;
    Colour fill;  // FillRect

    // Ellipse: half its width (a circle's radius).
    int Radius() const { return points.size() == 2 ? (points[1].x - points[0].x) / 2 : 0; }
    PagePoint Centre() const {
      return points.size() == 2 ? PagePoint{(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2}
                                : PagePoint{};
    }
  };

  std::vector<Op> ops;

  void LineTo(PagePoint p) override;
  void Polyline(const std::vector<PagePoint>& pts) override;
  void Polygon(const std::vector<PagePoint>& pts) override;
  void FillRect(PagePoint a, PagePoint b, Colour c) override;
  void Rectangle(PagePoint a, PagePoint b) override;
  void Ellipse(PagePoint a, PagePoint b) override;
  void TextOut(PagePoint p, std::string_view utf8) override;

  // Queries for tests.
  std::vector<const Op*> OfKind(Kind k) const;
  std::vector<const Op*> Circles() const { return OfKind(Kind::Ellipse); }
  std::vector<const Op*> Texts() const { return OfKind(Kind::Text); }
  const Op* FindText(std::string_view text) const;  // first text op with exactly this text
  bool HasText(std::string_view text) const { return FindText(text) != nullptr; }

 private:
  Op Make(Kind k) const;
};

// Draws recorded operations again on another canvas, each with the tools it was drawn with.
void Replay(const std::vector<RecordingCanvas::Op>& ops, Canvas& c);

}  // namespace tavrin
