/*
 * Keeps one recorded picture and sends it to the screen, a printer, PDF or SVG. SetRender stores a
 * callback and Refresh runs it to fill the picture and its CSV text, which later paints and
 * exports reuse without calling it again. Window, printer and PDF all go through PaintInto, which
 * measures the recording, picks a scale and replays it on a QtCanvas, while SVG replays it without
 * scaling. Until SetRender is called the picture is empty and the CSV action stays disabled.
 */
#include "app/picture_window.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "app/canvas_replay.h"
#include "app/qt_canvas.h"
#include "display/svg_canvas.h"

namespace tavrin {

namespace {

// The surface of the window: the picture scaled to fit, on white.
class PictureSurface : public QWidget {
 public:
  explicit PictureSurface(PictureWindow* owner) : QWidget(owner), owner_(owner) {
    setMinimumSize(320, 240);
    setAutoFillBackground(false);
  }

 protected:
  // Passes false for trueSizeAtMost, so a small picture grows with the window. The white fill
  // covers the whole widget because automatic background filling is off.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    owner_->PaintInto(p, QRectF(rect()).adjusted(8, 8, -8, -8), false, logicalDpiX());
  }

 private:
  PictureWindow* owner_;
};

}  // namespace

// Starts from inverted limits so that the first point sets all four. Y points up, so top is the
// largest y and bottom the smallest.
PictureExtent ExtentOf(const RecordingCanvas& picture) {
  int l = INT_MAX, r = INT_MIN, t = INT_MIN, b = INT_MAX;
  auto take = [&](PagePoint p) {
    l = std::min(l, p.x), r = std::max(r, p.x);
    b = std::min(b, p.y), t = std::max(t, p.y);
  };
  for (const auto& op : picture.ops) {
    if (op.kind == RecordingCanvas::Kind::Text && !op.points.empty()) {
      // Room for the text around its anchor: its height and an average glyph width.
      const PagePoint a = op.points[0];
      const int h = std::max(10, op.font.height);
      // Alignment is not looked at, so the full width is reserved on both sides: 10 bytes at
      // height 30 give 10 * 30 / 2 = 150 units left and right of the anchor.
      const int w = static_cast<int>(op.text.size()) * h / 2;
      take({a.x - w, a.y - h});
      take({a.x + w, a.y + h});
      continue;
    }
    for (PagePoint p : op.points) take(p);
  }
  // No point was taken and the limits are still inverted; the default extent counts as empty and
  // PaintInto draws nothing.
  if (l > r) return {};
  return {l, t, r, b};
}

PictureWindow::PictureWindow(const QString& objectName, int japaneseMessages, QWidget* parent)
    : QMainWindow(parent), japanese_(japaneseMessages), printer_(QPrinter::HighResolution) {
  setObjectName(objectName);
  // Closing only hides the window, so the object and its picture stay valid for whoever holds a
  // pointer to it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCentralWidget(new PictureSurface(this));
  resize(900, 640);
  printer_.setPageOrientation(QPageLayout::Landscape);
  toolBar_ = addToolBar(QStringLiteral("picture"));
  toolBar_->setMovable(false);
  print_ = toolBar_->addAction(Tr("Print...", "印刷..."), this, &PictureWindow::Print);
  preview_ = toolBar_->addAction(Tr("Print preview", "印刷ﾌﾟﾚﾋﾞｭｰ"), this, &PictureWindow::PrintPreview);
  toolBar_->addSeparator();
  pdf_ = toolBar_->addAction(Tr("Save as PDF...", "PDFで保存..."), this, [this] {
    ExportWithDialog(QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"), &PictureWindow::SavePdf);
  });
  svg_ = toolBar_->addAction(Tr("Save as SVG...", "SVGで保存..."), this, [this] {
    ExportWithDialog(QStringLiteral("SVG (*.svg)"), QStringLiteral(".svg"), &PictureWindow::SaveSvg);
  });
  csvExport_ = toolBar_->addAction(Tr("Save data as CSV...", "ﾃﾞｰﾀをCSVで保存..."), this, [this] {
    ExportWithDialog(QStringLiteral("CSV (*.csv)"), QStringLiteral(".csv"), &PictureWindow::SaveCsv);
  });
  csvExport_->setEnabled(false);
  toolBar_->addSeparator();
  toolBar_->addAction(Tr("Close", "閉じる"), this, &QWidget::close);
}

// Only the value 1 selects Japanese. The toolbar texts are fixed at construction, since the flag
// is a copy.
QString PictureWindow::Tr(const char* en, const char* ja) const {
  return QString::fromUtf8(japanese_ == 1 ? ja : en);
}

void PictureWindow::SetRender(Render render, const QString& fileStem) {
  render_ = std::move(render);
  stem_ = fileStem;
  Refresh();
}

// The old CSV text is cleared first, so a callback that writes none leaves the action disabled
// instead of offering stale data.
void PictureWindow::Refresh() {
  picture_.ops.clear();
  csv_.clear();
  if (render_) picture_ = render_(csv_);
  csvExport_->setEnabled(!csv_.empty());
  centralWidget()->update();
}

void PictureWindow::PaintInto(QPainter& painter, const QRectF& target, bool trueSizeAtMost, double dotsPerInch) {
  const PictureExtent e = ExtentOf(picture_);
  if (e.empty() || target.isEmpty()) return;
  const double w = e.right - e.left, h = e.top - e.bottom;
  // The smaller ratio keeps the proportions: a picture of 2000 x 1000 units in 1000 x 400 pixels
  // gets min(0.5, 0.4) = 0.4, is 800 pixels wide and leaves 100 on each side.
  double k = std::min(target.width() / w, target.height() / h);
  // Caps the scale at real size; at 254 dots per inch that is one pixel per 0.1 mm unit.
  if (trueSizeAtMost) k = std::min(k, PixelsPerUnit(dotsPerInch));
  // Page point (left, top) of the picture goes to the top-left corner of the centred box.
  const double x0 = target.left() + (target.width() - w * k) / 2 - e.left * k;
  // The canvas subtracts y * k from the origin, so adding top * k here puts the picture's top edge
  // at the top of the box.
  const double y0 = target.top() + (target.height() - h * k) / 2 + e.top * k;
  QtCanvas canvas(painter, k, QPointF(x0, y0));
  ReplayOn(picture_, canvas);
}

bool PictureWindow::SaveSvg(const QString& path) {
  SvgCanvas svg;
  ReplayOn(picture_, svg);
  return svg.Save(path.toStdString());
}

bool PictureWindow::SaveCsv(const QString& path) {
  if (csv_.empty()) return false;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // The write result needs no check of its own, because QSaveFile remembers an error and commit
  // then returns false.
  f.write(csv_.data(), static_cast<qint64>(csv_.size()));
  return f.commit();
}

bool PictureWindow::SavePdf(const QString& path) {
  // Written beside the target first, so a failed export leaves an earlier file alone.
  const QString part = path + QStringLiteral(".part");
  {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(part);
    pdf.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    // The painter's origin is the corner of the printable area, not of the paper, so the rectangle
    // is shifted to start at (0, 0).
    PaintInto(painter, QRectF(pdf.pageLayout().paintRectPixels(pdf.resolution())).translated(
                           -pdf.pageLayout().paintRectPixels(pdf.resolution()).topLeft()),
              true, pdf.resolution());
    if (!painter.end()) return false;
  }
  // QFile::rename does not overwrite an existing file, so the target has to go first. The block
  // above has ended by now, so the PDF printer no longer holds the part file.
  QFile::remove(path);
  return QFile::rename(part, path);
}

// Shared by printing and the preview. The painter is inactive when the print job could not be
// started, and then nothing is drawn.
void PictureWindow::PrintOn(QPrinter& printer) {
  QPainter painter(&printer);
  if (!painter.isActive()) return;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  PaintInto(painter, QRectF(0, 0, page.width(), page.height()), true, printer.resolution());
}

void PictureWindow::Print() {
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    // No printer installed: the picture goes into a PDF file instead.
    ExportWithDialog(QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"), &PictureWindow::SavePdf);
    return;
  }
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) PrintOn(printer_);
}

// The preview asks for its pages through the signal and uses the same printer_ as Print, so page
// settings carry over between the two.
void PictureWindow::PrintPreview() {
  QPrintPreviewDialog dialog(&printer_, this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintOn(*p); });
  dialog.exec();
}

void PictureWindow::ExportWithDialog(const QString& filter, const QString& suffix,
                                     bool (PictureWindow::*save)(const QString&)) {
  const QString path = QFileDialog::getSaveFileName(this, windowTitle(), stem_ + suffix, filter);
  // An empty path means the user cancelled, which is not reported as a failure.
  if (path.isEmpty()) return;
  if (!(this->*save)(path))
    QMessageBox::warning(this, windowTitle(),
                         Tr("The file %1 could not be written.", "ﾌｧｲﾙ %1 を書き込めませんでした。").arg(path));
}

}  // namespace tavrin
