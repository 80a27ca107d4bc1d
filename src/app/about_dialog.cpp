#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#ifndef TAVRIN_VERSION
#define TAVRIN_VERSION "0.1.0"
#endif

namespace tavrin {

QIcon ProgramIcon() {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(250, 250, 245));
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 6, 6);
  // A stepped velocity profile over a dispersion curve: what the program turns into what.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(192, 192, 192));
  p.drawPolygon(QPolygonF({{6, 6}, {16, 6}, {16, 18}, {27, 18}, {27, 31}, {38, 31}, {38, 42}, {6, 42}}));
  p.setPen(QPen(Qt::black, 2));
  p.drawPolyline(QPolygonF({{16, 6}, {16, 18}, {27, 18}, {27, 31}, {38, 31}, {38, 42}}));
  QPainterPath curve;
  curve.moveTo(8, 10);
  curve.cubicTo(16, 30, 26, 38, 43, 40);
  p.setPen(QPen(QColor(220, 30, 30), 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  p.end();
  return QIcon(pm);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Version info.(Tavrin)"));
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  row->addWidget(icon);
  auto* text = new QLabel(QStringLiteral("Tavrin Version %1\nRelease %2")
                              .arg(QStringLiteral(TAVRIN_VERSION), QString::fromLatin1(kReleaseDate)),
                          this);
  text->setObjectName(QStringLiteral("versionText"));
  row->addWidget(text);
  outer->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  outer->addWidget(buttons);
}

}  // namespace tavrin
