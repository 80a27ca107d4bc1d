/*
 * Draws the toolbar's icons in code and supplies their tips, both chosen by command id.
 * ToolbarIcon prepares a transparent pixmap and a painter, and Draw fills it with the picture for
 * the id, using Arrow and Wave for the repeated shapes. The painter's pen and brush are the shared
 * state: each picture starts from the ink pen and no brush, and the order of pen and brush changes
 * inside a case decides what is filled. A new command needs a case in both switches, since an
 * unknown id gives a blank icon and an empty tip.
 */
#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "app/command_table.h"

namespace tavrin {

namespace {

// The shapes below use fixed coordinates within this square, so changing the size alone would crop
// the pictures or leave a margin instead of scaling them.
constexpr int kSize = 24;

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  const QPointF d = to - from;
  // The lower limit of 1 avoids a division by zero when both ends coincide. For longer arrows this
  // is the true length, and u becomes a unit vector along the shaft with n at right angles to it.
  const double len = std::max(1.0, std::hypot(d.x(), d.y()));
  const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
  QPolygonF head;
  // The head is a triangle 5 long and 7 wide with its point at the end of the shaft. From (19, 10)
  // to (19, 2), u is (0, -1) and n is (1, 0), which puts the base corners at (22.5, 7) and (15.5,
  // 7).
  head << to << to - u * 5 + n * 3.5 << to - u * 5 - n * 3.5;
  // Only the head is filled with the pen's colour. Restoring the painter gives the caller its own
  // brush back, so shapes drawn after an arrow are not filled by accident.
  p.save();
  p.setBrush(p.pen().color());
  p.drawPolygon(head);
  p.restore();
}

// Drawing a path also fills it with the current brush, so callers must have no brush set or the
// wave becomes a solid shape.
void Wave(QPainter& p, double y0, double amp) {
  QPainterPath path;
  path.moveTo(2, y0);
  // The sine starts at zero at x = 2, and the minus sign makes the first swing go up because y
  // grows downward. The decay leaves exp(-1.6), about a fifth of the amplitude, at x = 22.
  for (int x = 2; x <= 22; ++x) path.lineTo(x, y0 - amp * std::sin((x - 2) * 0.9) * std::exp(-(x - 2) * 0.08));
  p.drawPath(path);
}

void Draw(QPainter& p, int id) {
  const QPen ink(QColor(30, 30, 30), 1.6);
  const QPen blue(QColor(20, 80, 200), 2.0);
  const QPen red(QColor(210, 30, 30), 2.0);
  p.setPen(ink);
  switch (id) {
    case cmd::kNew:
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}}));
      p.drawLine(QPointF(15, 2), QPointF(15, 6));
      p.drawLine(QPointF(15, 6), QPointF(19, 6));
      break;
    case cmd::kOpen:
      p.setBrush(QColor(240, 200, 90));
      p.drawPolygon(QPolygonF({{2, 6}, {9, 6}, {11, 8}, {20, 8}, {20, 20}, {2, 20}}));
      p.setBrush(QColor(250, 220, 120));
      p.drawPolygon(QPolygonF({{5, 11}, {23, 11}, {20, 20}, {2, 20}}));
      break;
    case cmd::kSave:
      p.setBrush(QColor(60, 90, 160));
      p.drawRect(QRectF(3, 3, 18, 18));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 3, 10, 7));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(6, 14, 12, 7));
      break;
    case cmd::kPrint:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 2, 10, 7));
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(QRectF(3, 9, 18, 8));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 14, 10, 8));
      break;
    case cmd::kAbout: {
      p.setBrush(QColor(30, 100, 200));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(2, 2, 20, 20));
      QFont f = p.font();
      // A pixel size keeps the glyph in proportion to the disc whatever the screen's resolution; a
      // point size would vary with it.
      f.setPixelSize(16);
      f.setBold(true);
      p.setFont(f);
      // Text is drawn with the pen, so the pen switched off for the disc has to be set again here.
      p.setPen(Qt::white);
      p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    // Gain up has twice the wave height of gain down, 4 against 2, and the same arrow reversed.
    // Running from y = 10 to y = 2 points up.
    case cmd::kGainUp:
    case cmd::kGainDown:
      p.setPen(blue);
      Wave(p, 14, id == cmd::kGainUp ? 4 : 2);
      p.setPen(QPen(QColor(30, 30, 30), 1.6));
      if (id == cmd::kGainUp)
        Arrow(p, {19, 10}, {19, 2});
      else
        Arrow(p, {19, 2}, {19, 10});
      break;
    // In the four scale icons the arrows point inward for narrower and shorter and outward for
    // wider and taller. Their tips stop one or two pixels before the line, here at 10 and 14
    // beside x = 12.
    case cmd::kNarrower:
      p.drawLine(QPointF(12, 3), QPointF(12, 21));
      Arrow(p, {2, 12}, {10, 12});
      Arrow(p, {22, 12}, {14, 12});
      break;
    case cmd::kWider:
      p.drawLine(QPointF(2, 3), QPointF(2, 21));
      p.drawLine(QPointF(22, 3), QPointF(22, 21));
      Arrow(p, {10, 12}, {3, 12});
      Arrow(p, {14, 12}, {21, 12});
      break;
    case cmd::kTaller:
      p.drawLine(QPointF(3, 2), QPointF(21, 2));
      p.drawLine(QPointF(3, 22), QPointF(21, 22));
      Arrow(p, {12, 10}, {12, 3});
      Arrow(p, {12, 14}, {12, 21});
      break;
    case cmd::kShorter:
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      Arrow(p, {12, 2}, {12, 10});
      Arrow(p, {12, 22}, {12, 14});
      break;
    case cmd::kPreviousCurve:
    case cmd::kNextCurve: {
      p.setBrush(QColor(40, 150, 60));
      p.setPen(Qt::NoPen);
      const bool next = id == cmd::kNextCurve;
      QPolygonF tri;
      if (next)
        tri << QPointF(6, 4) << QPointF(19, 12) << QPointF(6, 20);
      else
        tri << QPointF(18, 4) << QPointF(5, 12) << QPointF(18, 20);
      p.drawPolygon(tri);
      break;
    }
    case cmd::kRecalculation: {
      p.setPen(QPen(QColor(20, 130, 60), 2.2));
      // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
      // runs from 60 to 340 degrees, leaving a gap on the right, and the triangle below covers its
      // start near (16, 5).
      p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
      p.setBrush(QColor(20, 130, 60));
      p.drawPolygon(QPolygonF({{14, 2}, {20, 5}, {14, 9}}));
      break;
    }
    case cmd::kAmplification:
      p.drawLine(QPointF(3, 21), QPointF(21, 21));
      p.drawLine(QPointF(3, 21), QPointF(3, 3));
      p.setPen(red);
      {
        QPainterPath path;
        path.moveTo(3, 19);
        // The control points on both sides of (11, 4) lie at the same height, so the two curves
        // join in a smooth peak.
        path.cubicTo(8, 19, 9, 4, 11, 4);
        path.cubicTo(13, 4, 14, 16, 21, 17);
        p.drawPath(path);
      }
      break;
    case cmd::kPlainDispersion: {
      p.drawRect(QRectF(2.5, 2.5, 19, 19));
      p.setPen(blue);
      QPainterPath path;
      path.moveTo(4, 5);
      path.cubicTo(8, 14, 12, 17, 20, 18);
      p.drawPath(path);
      p.setPen(ink);
      // The white brush is set only now because it would have filled the frame and the area under
      // the curve. The circles come last so that they cover the curve.
      p.setBrush(Qt::white);
      for (QPointF c : {QPointF(6, 9), QPointF(10, 14), QPointF(16, 17)}) p.drawEllipse(c, 2, 2);
      break;
    }
    case cmd::kShowModel:
      p.setBrush(QColor(192, 192, 192));
      p.setPen(Qt::NoPen);
      // The grey area has no outline of its own; the polyline below then traces only its stepped
      // edge, leaving out the left and bottom sides.
      p.drawPolygon(QPolygonF({{2, 2}, {7, 2}, {7, 8}, {13, 8}, {13, 15}, {19, 15}, {19, 22}, {2, 22}}));
      p.setPen(QPen(Qt::black, 2));
      p.drawPolyline(QPolygonF({{7, 2}, {7, 8}, {13, 8}, {13, 15}, {19, 15}, {19, 22}}));
      break;
    case cmd::kWaveforms:
      p.setPen(QPen(QColor(30, 30, 30), 1.2));
      Wave(p, 6, 2.5);
      Wave(p, 12, 2.5);
      Wave(p, 18, 2.5);
      break;
    case cmd::kMovePoints:
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 16), 3.5, 3.5);
      p.setPen(red);
      Arrow(p, {8, 12}, {8, 3});
      break;
    case cmd::kMoveLayers:
      p.setPen(QPen(Qt::black, 2));
      p.drawPolyline(QPolygonF({{6, 2}, {6, 12}, {12, 12}, {12, 22}}));
      p.setPen(red);
      Arrow(p, {13, 6}, {22, 6});
      break;
    case cmd::kMarkPoints:
      p.setBrush(QColor(255, 0, 0));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(12, 12), 6, 6);
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(9, 9), QPointF(15, 15));
      p.drawLine(QPointF(15, 9), QPointF(9, 15));
      break;
    case cmd::kFitAxes:
      // A frame with its corners pulled out to the points.
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(4, 4, 16, 16));
      p.setPen(blue);
      Arrow(p, QPointF(12, 12), QPointF(21, 3));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(210, 30, 30));
      for (QPointF c : {QPointF(7, 16), QPointF(11, 13), QPointF(16, 9)}) p.drawEllipse(c, 1.8, 1.8);
      break;
    case cmd::kShowSection: {
      // Colour bands of a section, slow (dark) at the top to fast (bright) below.
      const QColor bands[] = {QColor(40, 10, 70), QColor(150, 30, 90), QColor(230, 90, 40), QColor(250, 200, 60)};
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 4; ++i) {
        p.setBrush(bands[i]);
        // Each band is 4 high and rises by 1 from left to right. The lower edge of one is the
        // upper edge of the next: band 0 ends at 8 on the left, where band 1 starts.
        p.drawPolygon(QPolygonF({{2, 4.0 + 4 * i}, {22, 3.0 + 4 * i}, {22, 7.0 + 4 * i}, {2, 8.0 + 4 * i}}));
      }
      p.setPen(ink);
      // Without clearing the brush, the frame would be filled with the last band's colour and hide
      // all four.
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(2, 3, 20, 18));
      break;
    }
    default:
      break;
  }
}

}  // namespace

// A QPixmap needs the toolkit's application object, so this can be called only after that exists.
QIcon ToolbarIcon(int id) {
  QPixmap pm(kSize, kSize);
  // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, id);
  // Painting has to end before the icon takes its copy of the pixmap.
  p.end();
  return QIcon(pm);
}

QString ToolbarTip(int id, bool ja) {
  // The literals are read as UTF-8, so the compiler must keep them in that encoding or the
  // Japanese tips come out garbled.
  auto t = [ja](const char* en, const char* jp) { return QString::fromUtf8(ja ? jp : en); };
  switch (id) {
    case cmd::kNew: return t("New", "新規作成");
    case cmd::kOpen: return t("Open", "開く");
    case cmd::kSave: return t("Save", "上書き保存");
    case cmd::kPrint: return t("Print", "印刷");
    case cmd::kAbout: return t("Version information", "バージョン情報");
    case cmd::kGainUp: return t("Waveform gain x 1.5", "波形の振幅を1.5倍");
    case cmd::kGainDown: return t("Waveform gain x 2/3", "波形の振幅を2/3倍");
    case cmd::kNarrower: return t("Horizontal scale x 2/3", "横軸の縮尺を2/3倍");
    case cmd::kWider: return t("Horizontal scale x 1.5", "横軸の縮尺を1.5倍");
    case cmd::kTaller: return t("Vertical scale x 1.5", "縦軸の縮尺を1.5倍");
    case cmd::kShorter: return t("Vertical scale x 2/3", "縦軸の縮尺を2/3倍");
    case cmd::kPreviousCurve: return t("Previous curve", "前の分散曲線");
    case cmd::kNextCurve: return t("Next curve", "次の分散曲線");
    case cmd::kRecalculation: return t("Re-calculation", "理論分散曲線の再計算");
    case cmd::kAmplification: return t("1D amplification", "1D amplification");
    case cmd::kPlainDispersion: return t("Dispersion curve", "分散曲線の表示");
    case cmd::kShowModel: return t("Show velocity model", "速度構造の表示");
    case cmd::kWaveforms: return t("Waveforms", "波形の表示");
    case cmd::kMovePoints: return t("Move observed points", "観測点の移動");
    case cmd::kMoveLayers: return t("Move layer velocities", "層の速度の移動");
    case cmd::kMarkPoints: return t("Mark points", "点の選択");
    case cmd::kFitAxes: return t("Fit axes to data", "ﾃﾞｰﾀに合わせて軸を設定");
    case cmd::kShowSection: return t("Show 2D section in Tavrin", "二次元速度断面をTavrinで表示");
    default: return {};
  }
}

}  // namespace tavrin
