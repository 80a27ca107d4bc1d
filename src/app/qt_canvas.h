#pragma once

#include <QFont>
#include <QPen>
#include <QPointF>

#include "platform/canvas.h"

class QPainter;

namespace tavrin {

// Canvas on a QPainter: page units of 0.1 mm with y up, mapped to device pixels by
// `pixelsPerUnit` (device dots per inch / 254) with page point (0, 0) at `origin` on the device.
// The same mapping on screen, printer and image keeps the geometry of every output alike.
class QtCanvas : public Canvas {
 public:
  QtCanvas(QPainter& painter, double pixelsPerUnit, QPointF origin);

  void SetPen(const Pen& pen) override;
  void SetBrush(const Brush& brush) override;
  void SetFont(const Font& font) override;
  void SetTextColour(Colour c) override;
  void SetTextAlign(TextAlign a) override;

  void MoveTo(PagePoint p) override;
  void LineTo(PagePoint p) override;
  void Polyline(const std::vector<PagePoint>& pts) override;
  void Polygon(const std::vector<PagePoint>& pts) override;
  void FillRect(PagePoint a, PagePoint b, Colour c) override;
  void Rectangle(PagePoint a, PagePoint b) override;
  void Ellipse(PagePoint a, PagePoint b) override;
  void TextOut(PagePoint p, std::string_view utf8) override;

  QPointF Map(PagePoint p) const;

 private:
  QPainter& painter_;
  double k_;
  QPointF origin_;
  PagePoint current_;
  QColor textColour_ = Qt::black;
  TextAlign align_ = TextAlign::LeftTop;
  int rotation_ = 0;  // tenths of a degree, counter-clockwise
};

// Device pixels per page unit for a device of this resolution.
inline double PixelsPerUnit(double dotsPerInch) { return dotsPerInch / 254.0; }

}  // namespace tavrin
