#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "tavrin_version.h"

namespace tavrin {

// The drawing of packaging/tavrin.svg, built in so that the window and the About box show it
// whether or not the desktop's icon theme knows it. Rendered here rather than through the icon
// plugin, which a desktop may lack.
QIcon ProgramIcon() {
  QSvgRenderer svg(QStringLiteral(":/tavrin/tavrin.svg"));
  QIcon icon;
  if (!svg.isValid()) return icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Version info.(Tavrin)"));
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  row->addWidget(icon);
  auto* text = new QLabel(QStringLiteral("Tavrin Version %1\nRelease %2")
                              .arg(QString::fromLatin1(kVersion), QString::fromLatin1(kReleaseDate)),
                          this);
  text->setObjectName(QStringLiteral("versionText"));
  row->addWidget(text);
  outer->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  outer->addWidget(buttons);
}

}  // namespace tavrin
