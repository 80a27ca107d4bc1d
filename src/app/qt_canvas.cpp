/*
 * Translates canvas calls in page units into QPainter calls in device pixels. Coordinates pass
 * through Map, which scales and flips y, while pen widths and font heights are multiplied by the
 * same factor. Pen, brush and font go straight into the painter, but text colour, alignment,
 * rotation and the current point are kept here until a drawing call uses them. The painter is only
 * borrowed and must outlive the canvas.
 */
#include "app/qt_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>

namespace tavrin {

namespace {

QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, double pixelsPerUnit, QPointF origin)
    : painter_(painter), k_(pixelsPerUnit), origin_(origin) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  // Sets known defaults, so nothing left in the painter by earlier drawing affects the picture.
  SetPen(Pen{});
  SetBrush(Brush{Colour{255, 255, 255}, false});
  SetFont(Font{});
}

QPointF QtCanvas::Map(PagePoint p) const { return {origin_.x() + p.x * k_, origin_.y() - p.y * k_}; }

void QtCanvas::SetPen(const Pen& pen) {
  if (pen.style == Pen::Style::None) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  QPen q(ToQColor(pen.colour));
  // A zero or negative width becomes a cosmetic pen, one pixel wide at any scale. Other widths
  // scale but stay at least one pixel: 3 units at 0.2 would be 0.6 and become 1.
  if (pen.width <= 0) {
    q.setWidth(0);
    q.setCosmetic(true);
  } else {
    q.setWidthF(std::max(1.0, pen.width * k_));
  }
  q.setStyle(pen.style == Pen::Style::Dot ? Qt::DotLine
             : pen.style == Pen::Style::Dash ? Qt::DashLine
                                             : Qt::SolidLine);
  q.setCapStyle(Qt::RoundCap);
  q.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(q);
}

void QtCanvas::SetBrush(const Brush& brush) {
  painter_.setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.colour)));
}

void QtCanvas::SetFont(const Font& font) {
  QFont f(QString::fromStdString(font.face));
  // Rounds to whole pixels and never below 1, since Qt rejects a pixel size of 0. Height 35 at 96
  // dpi (k about 0.378) gives 13.
  f.setPixelSize(std::max(1, static_cast<int>(font.height * k_ + 0.5)));
  f.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  painter_.setFont(f);
  // QFont has no rotation, so the angle waits here for TextOut.
  rotation_ = font.rotation;
}

void QtCanvas::SetTextColour(Colour c) { textColour_ = ToQColor(c); }
void QtCanvas::SetTextAlign(TextAlign a) { align_ = a; }

void QtCanvas::MoveTo(PagePoint p) { current_ = p; }

void QtCanvas::LineTo(PagePoint p) {
  painter_.drawLine(Map(current_), Map(p));
  current_ = p;
}

void QtCanvas::Polyline(const std::vector<PagePoint>& pts) {
  if (pts.size() < 2) return;
  QPolygonF poly;
  poly.reserve(static_cast<int>(pts.size()));
  for (const auto& p : pts) poly << Map(p);
  painter_.drawPolyline(poly);
}

void QtCanvas::Polygon(const std::vector<PagePoint>& pts) {
  if (pts.size() < 3) return;
  QPolygonF poly;
  for (const auto& p : pts) poly << Map(p);
  painter_.drawPolygon(poly);
}

void QtCanvas::FillRect(PagePoint a, PagePoint b, Colour c) {
  // Whole pixels without smoothing, so that adjacent fills (a profile's layers) leave no seams.
  const QRectF r = QRectF(Map(a), Map(b)).normalized();
  // QRect includes its last pixel, hence the - 1. Edges at 10.4 and 20.6 fill pixels 10 to 20, and
  // a neighbour starting at 20.6 begins at 21.
  painter_.fillRect(QRect(QPoint(qRound(r.left()), qRound(r.top())),
                          QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1)),
                    ToQColor(c));
}

void QtCanvas::Rectangle(PagePoint a, PagePoint b) {
  painter_.drawRect(QRectF(Map(a), Map(b)).normalized());
}

void QtCanvas::Ellipse(PagePoint a, PagePoint b) {
  painter_.drawEllipse(QRectF(Map(a), Map(b)).normalized());
}

void QtCanvas::TextOut(PagePoint p, std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const QFontMetricsF m(painter_.font());
  double dx = 0;
  switch (align_) {
    case TextAlign::CenterTop: case TextAlign::CenterBaseline: case TextAlign::CenterBottom:
      dx = -m.horizontalAdvance(text) / 2;
      break;
    case TextAlign::RightTop: case TextAlign::RightBaseline: case TextAlign::RightBottom:
      dx = -m.horizontalAdvance(text);
      break;
    default:
      break;
  }
  double dy = 0;
  switch (align_) {
    case TextAlign::LeftTop: case TextAlign::CenterTop: case TextAlign::RightTop:
      // drawText puts the baseline at y, so top alignment moves down by the ascent and bottom
      // alignment up by the descent. Baseline alignments need no shift.
      dy = m.ascent();
      break;
    case TextAlign::LeftBottom: case TextAlign::CenterBottom: case TextAlign::RightBottom:
      dy = -m.descent();
      break;
    default:
      break;
  }
  painter_.save();
  painter_.translate(Map(p));
  // QPainter turns clockwise for positive angles, so the sign changes: 900 tenths become -90
  // degrees. Rotating after the move to the anchor makes the alignment offsets turn with the text.
  if (rotation_ != 0) painter_.rotate(-rotation_ / 10.0);
  painter_.setPen(textColour_);
  painter_.drawText(QPointF(dx, dy), text);
  // Brings back the shape pen and the unrotated coordinates for the next drawing call.
  painter_.restore();
}

}  // namespace tavrin
