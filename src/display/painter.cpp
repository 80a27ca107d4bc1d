#include "display/painter.h"

namespace tavrin {

// A device starts with a thin black pen, a white brush, black text placed by its top-left corner
// and the device's own font.
Painter::Painter(Canvas& c) : c_(c), pen_{kBlack, 1, Pen::Style::Solid}, brush_{kWhite, false} {
  c_.SetPen(pen_);
  c_.SetBrush(brush_);
  c_.SetFont(font_);
  c_.SetTextColour(kBlack);
  c_.SetTextAlign(TextAlign::LeftTop);
}

Painter::Painter(Canvas& c, const Painter& like) : c_(c), pen_(like.pen_), brush_(like.brush_), font_(like.font_) {
  c_.SetPen(pen_);
  c_.SetBrush(brush_);
  c_.SetFont(font_);
}

void Painter::SetPen(const Pen& p) {
  pen_ = p;
  c_.SetPen(p);
}

void Painter::SetBrush(const Brush& b) {
  brush_ = b;
  c_.SetBrush(b);
}

void Painter::SetFont(const Font& f) {
  font_ = f;
  c_.SetFont(f);
}

}  // namespace tavrin
