/*
 * Turns drawing calls into SVG elements appended to one string, using the pen, brush, font and
 * position that the base class remembers at the time of each call. Each shape also widens a
 * running extent, from which the document's size and view box are computed at the end. Page y
 * points up and SVG y points down, so y is negated as it is written, while the extent stays in
 * page units.
 */
#include "display/svg_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/text_output.h"
#include "tavrin_version.h"

namespace tavrin {
namespace {

std::string Rgb(Colour c) { return Printf("rgb(%d,%d,%d)", c.r, c.g, c.b); }

// Makes text fit for element content and for quoted attributes, which is why the double quote is
// replaced too. The unsigned cast lets UTF-8 bytes from 0x80 up pass; as signed chars they would
// be negative and dropped. Line breaks are dropped as well.
std::string Escape(std::string_view s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML text.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') out += ch;
    }
  }
  return out;
}

// Counts characters by skipping continuation bytes (10xxxxxx): "N値" has four bytes but gives 2.
int Utf8Length(std::string_view s) {
  int n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

std::string Points(const std::vector<PagePoint>& pts) {
  std::string out;
  for (const auto& p : pts) AppendPrintf(out, "%s%d,%d", out.empty() ? "" : " ", p.x, -p.y);
  return out;
}

}  // namespace

void SvgCanvas::Include(PagePoint p) {
  minX_ = std::min(minX_, p.x);
  maxX_ = std::max(maxX_, p.x);
  minY_ = std::min(minY_, p.y);
  maxY_ = std::max(maxY_, p.y);
}

// Builds the stroke attributes from the current pen. A width below 1 becomes 1, since SVG paints
// nothing for a zero-width stroke. Dashes scale with the width: a dotted pen of width 2 gives "6
// 12".
std::string SvgCanvas::Stroke() const {
  if (pen_.style == Pen::Style::None) return "stroke=\"none\"";
  const int width = std::max(pen_.width, 1);
  std::string s = Printf("stroke=\"%s\" stroke-width=\"%d\"", Rgb(pen_.colour).c_str(), width);
  if (pen_.style == Pen::Style::Dot) AppendPrintf(s, " stroke-dasharray=\"%d %d\"", 3 * width, 6 * width);
  if (pen_.style == Pen::Style::Dash) AppendPrintf(s, " stroke-dasharray=\"%d %d\"", 18 * width, 6 * width);
  return s;
}

std::string SvgCanvas::Fill() const {
  return brush_.hollow ? "fill=\"none\"" : Printf("fill=\"%s\"", Rgb(brush_.colour).c_str());
}

// Writes each segment as an element of its own and moves the current position to p, so successive
// calls chain from the last MoveTo.
void SvgCanvas::LineTo(PagePoint p) {
  AppendPrintf(body_, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" %s/>\n", at_.x, -at_.y, p.x, -p.y,
               Stroke().c_str());
  Include(at_);
  Include(p);
  at_ = p;
}

// Unlike LineTo, neither reads nor moves the current position.
void SvgCanvas::Polyline(const std::vector<PagePoint>& pts) {
  if (pts.empty()) return;
  AppendPrintf(body_, "<polyline points=\"%s\" fill=\"none\" %s stroke-linejoin=\"round\"/>\n",
               Points(pts).c_str(), Stroke().c_str());
  for (const auto& p : pts) Include(p);
}

void SvgCanvas::Polygon(const std::vector<PagePoint>& pts) {
  if (pts.empty()) return;
  AppendPrintf(body_, "<polygon points=\"%s\" %s %s/>\n", Points(pts).c_str(), Fill().c_str(), Stroke().c_str());
  for (const auto& p : pts) Include(p);
}

// Uses only the given colour, not the pen or brush. The corners may come in any order: (0,-100)
// and (200,-300) give x 0, y 100, width 200, height 200.
void SvgCanvas::FillRect(PagePoint a, PagePoint b, Colour c) {
  // Crisp edges: adjacent fills (the layers of a profile) meet without a hairline between them.
  AppendPrintf(body_, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" shape-rendering=\"crispEdges\"/>\n", std::min(a.x, b.x),
               -std::max(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), Rgb(c).c_str());
  Include(a);
  Include(b);
}

void SvgCanvas::Rectangle(PagePoint a, PagePoint b) {
  AppendPrintf(body_, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" %s %s/>\n", std::min(a.x, b.x),
               -std::max(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), Fill().c_str(), Stroke().c_str());
  Include(a);
  Include(b);
}

// The corners bound the ellipse; centre and radii are doubles so that odd sums keep their half
// unit.
void SvgCanvas::Ellipse(PagePoint a, PagePoint b) {
  const double cx = (a.x + b.x) / 2.0, cy = -(a.y + b.y) / 2.0;
  const double rx = std::abs(b.x - a.x) / 2.0, ry = std::abs(b.y - a.y) / 2.0;
  if (rx <= 0.0 || ry <= 0.0) return;  // a circle of radius 0 shows nothing
  AppendPrintf(body_, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" %s %s/>\n", cx, cy, rx, ry, Fill().c_str(),
               Stroke().c_str());
  Include(a);
  Include(b);
}

// The anchor point becomes the origin of a translated and rotated frame, and the text is placed in
// it by text-anchor and a baseline offset. The width is only an estimate of 0.55 of the height per
// character; it serves the extent and does not affect where the text is drawn.
void SvgCanvas::TextOut(PagePoint p, std::string_view utf8) {
  const int h = std::max(font_.height, 1);
  const double width = Utf8Length(utf8) * 0.55 * h;
  // Offsets of the anchor inside the text box, in the text's own frame (x along, y down).
  double dx = 0.0, dy = 0.0;
  const char* anchor = "start";
  switch (align_) {
    case TextAlign::CenterTop: case TextAlign::CenterBaseline: case TextAlign::CenterBottom:
      anchor = "middle"; dx = width / 2; break;
    case TextAlign::RightTop: case TextAlign::RightBaseline: case TextAlign::RightBottom:
      anchor = "end"; dx = width; break;
    default: break;
  }
  // With h = 40 the ascent is 32: top alignment puts the baseline at 32, baseline alignment at 0
  // and bottom alignment at -8, while dy, the anchor's depth in the box, is 0, 32 or 40.
  const double ascent = 0.8 * h;
  double baseline = ascent;  // top alignment: the baseline lies one ascent below the anchor
  if (align_ == TextAlign::LeftBaseline || align_ == TextAlign::CenterBaseline || align_ == TextAlign::RightBaseline)
    baseline = 0.0, dy = ascent;
  if (align_ == TextAlign::LeftBottom || align_ == TextAlign::CenterBottom || align_ == TextAlign::RightBottom)
    baseline = ascent - h, dy = h;

  // Rotation is in tenths of a degree, counter-clockwise: 900 becomes rotate(-90).
  const double angle = -font_.rotation / 10.0;  // SVG turns clockwise on a y-down page
  std::string family = Escape(font_.face);
  if ((font_.pitchAndFamily & 3) == 1) family += ", monospace";
  else if ((font_.pitchAndFamily & 0xF0) == 16) family += ", serif";
  else family += ", sans-serif";
  AppendPrintf(body_,
               "<text transform=\"translate(%d,%d) rotate(%g)\" x=\"0\" y=\"%g\" font-family=\"%s\" "
               "font-size=\"%d\" font-weight=\"%d\" text-anchor=\"%s\" fill=\"%s\" xml:space=\"preserve\">%s</text>\n",
               p.x, -p.y, angle, baseline, family.c_str(), h, font_.weight, anchor, Rgb(textColour_).c_str(),
               Escape(utf8).c_str());

  // The rotated text box, for the extent of the document.
  const double rad = angle * 3.14159265358979 / 180.0;
  const double ca = std::cos(rad), sa = std::sin(rad);
  for (double bx : {-dx, width - dx})
    for (double by : {-dy, h - dy}) {
      // The corners are turned in SVG's y-down frame, then y is negated again because Include
      // expects page units.
      const double sx = p.x + bx * ca - by * sa;
      const double sy = -p.y + bx * sa + by * ca;
      Include({static_cast<int>(std::lround(sx)), -static_cast<int>(std::lround(sy))});
    }
}

PageRect SvgCanvas::Extent() const {
  const int margin = 50;
  return PageRect{minX_ - margin, maxY_ + margin, maxX_ + margin, minY_ - margin};
}

// Leaves the body untouched, so it can be called repeatedly. A drawing from (0,0) to (2000,-1000)
// gets the view box "-50 -50 2100 1100" and a size of 210.0 by 110.0 mm.
std::string SvgCanvas::Document() const {
  const PageRect e = Extent();
  const int x0 = e.left, y0 = -e.top;
  const int w = e.right - e.left, h = e.top - e.bottom;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  AppendPrintf(out, "<!-- Tavrin %s -->\n", kVersion);
  AppendPrintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.1fmm\" height=\"%.1fmm\" "
               "viewBox=\"%d %d %d %d\">\n",
               w / 10.0, h / 10.0, x0, y0, w, h);
  // The white background must precede the body, as SVG paints later elements over earlier ones.
  AppendPrintf(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"white\"/>\n", x0, y0, w, h);
  out += body_;
  out += "</svg>\n";
  return out;
}

bool SvgCanvas::Save(const std::filesystem::path& path, std::string* error) const {
  return SaveFileAtomically(path, Document(), error);
}

}  // namespace tavrin
