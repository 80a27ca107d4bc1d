/*
 * Plays a recording back in its original order, so later operations cover earlier ones as they did
 * when recorded.
 */
#include "app/canvas_replay.h"

namespace tavrin {

void ReplayOn(const RecordingCanvas& recording, Canvas& target) {
  using K = RecordingCanvas::Kind;
  for (const auto& op : recording.ops) {
    // Set anew for each operation, so none inherits the pen or brush of the one before; font, text
    // colour and alignment are set only for text.
    target.SetPen(op.pen);
    target.SetBrush(op.brush);
    switch (op.kind) {
      case K::Line:
        // A line needs exactly two points; with another count it is skipped, as are rectangles and
        // ellipses.
        if (op.points.size() == 2) {
          target.MoveTo(op.points[0]);
          target.LineTo(op.points[1]);
        }
        break;
      case K::Polyline:
        target.Polyline(op.points);
        break;
      case K::Polygon:
        target.Polygon(op.points);
        break;
      case K::FillRect:
        if (op.points.size() == 2) target.FillRect(op.points[0], op.points[1], op.fill);
        break;
      case K::Rectangle:
        if (op.points.size() == 2) target.Rectangle(op.points[0], op.points[1]);
        break;
      case K::Ellipse:
        if (op.points.size() == 2) target.Ellipse(op.points[0], op.points[1]);
        break;
      case K::Text:
        if (!op.points.empty()) {
          target.SetFont(op.font);
          target.SetTextColour(op.textColour);
          target.SetTextAlign(op.align);
          target.TextOut(op.points[0], op.text);
        }
        break;
    }
  }
}

}  // namespace tavrin
