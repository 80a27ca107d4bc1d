#pragma once

#include "platform/canvas.h"

namespace tavrin {

// A Canvas that only remembers the selected pen, brush, font, text colour, alignment and current
// position; the drawing operations are the derived class's.
class StateCanvas : public Canvas {
 public:
  explicit StateCanvas(Pen initialPen = Pen{}) : pen_(initialPen) {}

  void SetPen(const Pen& pen) override { pen_ = pen; }
  void SetBrush(const Brush& brush) override { brush_ = brush; }
  void SetFont(const Font& font) override { font_ = font; }
  void SetTextColour(Colour c) override { textColour_ = c; }
  void SetTextAlign(TextAlign a) override { align_ = a; }
  void MoveTo(PagePoint p) override { at_ = p; }

 protected:
  Pen pen_;
  Brush brush_{Colour{255, 255, 255}, false};
  Font font_;
  Colour textColour_;
  TextAlign align_ = TextAlign::LeftTop;
  PagePoint at_;
};

}  // namespace tavrin
