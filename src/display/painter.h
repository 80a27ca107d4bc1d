#pragma once

#include "platform/canvas.h"

namespace tavrin {

// A Canvas together with the pen, brush and font currently selected on it, so that a drawing
// step can select its own tool and give the previous one back afterwards, as every plot does.
class Painter {
 public:
  explicit Painter(Canvas& c);
  // A painter on `c` that starts with the tools of `like` (selected on `c`): a clipped view of
  // the same device keeps drawing with what was selected.
  Painter(Canvas& c, const Painter& like);

  Canvas& canvas() { return c_; }
  const Pen& pen() const { return pen_; }
  const Brush& brush() const { return brush_; }
  const Font& font() const { return font_; }

  void SetPen(const Pen& p);
  void SetBrush(const Brush& b);
  void SetFont(const Font& f);

 private:
  Canvas& c_;
  Pen pen_;
  Brush brush_;
  Font font_;
};

// Selects a tool (pen, brush, font) for one drawing step and gives the previous one back at the
// end of the scope.
template <typename Tool, const Tool& (Painter::*Get)() const, void (Painter::*Set)(const Tool&)>
class ScopedTool {
 public:
  ScopedTool(Painter& p, const Tool& tool) : p_(p), previous_((p.*Get)()) { (p_.*Set)(tool); }
  ~ScopedTool() { (p_.*Set)(previous_); }
  ScopedTool(const ScopedTool&) = delete;
  ScopedTool& operator=(const ScopedTool&) = delete;

 private:
  Painter& p_;
  Tool previous_;
};

using ScopedPen = ScopedTool<Pen, &Painter::pen, &Painter::SetPen>;
using ScopedBrush = ScopedTool<Brush, &Painter::brush, &Painter::SetBrush>;
using ScopedFont = ScopedTool<Font, &Painter::font, &Painter::SetFont>;

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kGreen{0, 255, 0};
inline constexpr Colour kBlue{0, 0, 255};
inline constexpr Colour kLightGrey{192, 192, 192};

inline Pen SolidPen(Colour c, int width) { return Pen{c, width, Pen::Style::Solid}; }

// Colours of what the plots add to the defined drawing, each with its legend entry: the weights
// of the observed points, PS logging and borehole N-values.
inline constexpr Colour kWeightColour{230, 120, 0};  // orange
inline constexpr Colour kPsColour{0, 140, 60};       // green
inline constexpr Colour kNValueColour{0, 90, 200};   // blue

}  // namespace tavrin
