/*
 * Records each drawing call as an Op that carries its geometry and a copy of the tools in force,
 * and Replay plays such a list onto another canvas. The setters and the pen position come from the
 * base class; Make snapshots them when a shape is drawn. The queries return pointers into ops, so
 * they hold only until ops changes.
 */
#include "display/recording_canvas.h"

namespace tavrin {

RecordingCanvas::Op RecordingCanvas::Make(Kind k) const {
  Op op;
  op.kind = k;
  op.pen = pen_;
  op.brush = brush_;
  op.font = font_;
  op.textColour = textColour_;
  op.align = align_;
  return op;
}

// A move leaves no Op of its own, so the line stores both ends. Advancing at_ afterwards lets a
// chain of LineTo calls join up.
void RecordingCanvas::LineTo(PagePoint p) {
  Op op = Make(Kind::Line);
  op.points = {at_, p};
  ops.push_back(std::move(op));
  at_ = p;
}

void RecordingCanvas::Polyline(const std::vector<PagePoint>& pts) {
  Op op = Make(Kind::Polyline);
  op.points = pts;
  ops.push_back(std::move(op));
}

void RecordingCanvas::Polygon(const std::vector<PagePoint>& pts) {
  Op op = Make(Kind::Polygon);
  op.points = pts;
  ops.push_back(std::move(op));
}

void RecordingCanvas::FillRect(PagePoint a, PagePoint b, Colour c) {
  Op op = Make(Kind::FillRect);
  op.points = {a, b};
  op.fill = c;
  ops.push_back(std::move(op));
}

void RecordingCanvas::Rectangle(PagePoint a, PagePoint b) {
  Op op = Make(Kind::Rectangle);
  op.points = {a, b};
  ops.push_back(std::move(op));
}

void RecordingCanvas::Ellipse(PagePoint a, PagePoint b) {
  Op op = Make(Kind::Ellipse);
  op.points = {a, b};
  ops.push_back(std::move(op));
}

void RecordingCanvas::TextOut(PagePoint p, std::string_view utf8) {
  Op op = Make(Kind::Text);
  op.points = {p};
  // Copied, because the view's text may not outlive the call.
  op.text = std::string(utf8);
  ops.push_back(std::move(op));
}

std::vector<const RecordingCanvas::Op*> RecordingCanvas::OfKind(Kind k) const {
  std::vector<const Op*> out;
  for (const auto& op : ops)
    if (op.kind == k) out.push_back(&op);
  return out;
}

const RecordingCanvas::Op* RecordingCanvas::FindText(std::string_view text) const {
  for (const auto& op : ops)
    if (op.kind == Kind::Text && op.text == text) return &op;
  return nullptr;
}

// The target must not be the canvas that owns ops, since drawing would then grow the vector during
// the loop. The target is left with the last operation's tools.
void Replay(const std::vector<RecordingCanvas::Op>& ops, Canvas& c) {
  using Kind = RecordingCanvas::Kind;
  for (const auto& op : ops) {
    c.SetPen(op.pen);
    c.SetBrush(op.brush);
    c.SetFont(op.font);
    c.SetTextColour(op.textColour);
    c.SetTextAlign(op.align);
    switch (op.kind) {
      case Kind::Line:
        // Operations are public data and can be built by hand; one with the wrong number of points
        // is skipped, not indexed out of range.
        if (op.points.size() == 2) {
          c.MoveTo(op.points[0]);
          c.LineTo(op.points[1]);
        }
        break;
      case Kind::Polyline: c.Polyline(op.points); break;
      case Kind::Polygon: c.Polygon(op.points); break;
      case Kind::FillRect:
        if (op.points.size() == 2) c.FillRect(op.points[0], op.points[1], op.fill);
        break;
      case Kind::Rectangle:
        if (op.points.size() == 2) c.Rectangle(op.points[0], op.points[1]);
        break;
      case Kind::Ellipse:
        if (op.points.size() == 2) c.Ellipse(op.points[0], op.points[1]);
        break;
      case Kind::Text:
        if (!op.points.empty()) c.TextOut(op.points[0], op.text);
        break;
    }
  }
}

}  // namespace tavrin
