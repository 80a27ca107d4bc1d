#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Page coordinates: logical units of 0.1 mm, y growing upwards (the page mapping of the plots).
struct PagePoint {
  int x = 0;
  int y = 0;
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Pen {
  enum class Style { Solid, Dot, Dash, None };
  Colour colour;
  int width = 0;  // page units; 0 = the thinnest line the device draws
  Style style = Style::Solid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  Colour colour;
  bool hollow = false;  // true: no fill
  friend bool operator==(const Brush&, const Brush&) = default;
};

struct Font {
  int height = 35;         // page units
  int rotation = 0;        // tenths of a degree, counter-clockwise
  std::string face = "Arial";
  int weight = 400;
  int pitchAndFamily = 0;  // 0 default; low bits 1 fixed pitch, 2 variable; 16 roman family
  friend bool operator==(const Font&, const Font&) = default;
};

// Text placement relative to the anchor point.
enum class TextAlign { LeftTop, CenterTop, RightTop, LeftBaseline, CenterBaseline, RightBaseline,
                       LeftBottom, CenterBottom, RightBottom };

// What the plots draw on: the view, a printer, an SVG file, or a recording for tests.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SetPen(const Pen& pen) = 0;
  virtual void SetBrush(const Brush& brush) = 0;
  virtual void SetFont(const Font& font) = 0;
  virtual void SetTextColour(Colour c) = 0;
  virtual void SetTextAlign(TextAlign a) = 0;

  virtual void MoveTo(PagePoint p) = 0;
  virtual void LineTo(PagePoint p) = 0;  // with the current pen, from the current position
  virtual void Polyline(const std::vector<PagePoint>& pts) = 0;
  virtual void Polygon(const std::vector<PagePoint>& pts) = 0;  // outlined with the pen, filled with the brush
  virtual void FillRect(PagePoint a, PagePoint b, Colour c) = 0;  // two opposite corners
  virtual void Rectangle(PagePoint a, PagePoint b) = 0;           // pen outline, brush fill
  virtual void Ellipse(PagePoint a, PagePoint b) = 0;             // bounding box, pen and brush
  virtual void TextOut(PagePoint p, std::string_view utf8) = 0;

  // Convenience: a circle of radius r page units around c.
  void Circle(PagePoint c, int r) { Ellipse({c.x - r, c.y + r}, {c.x + r, c.y - r}); }
};

}  // namespace tavrin
