#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <QString>
#include <functional>
#include <string>

#include "display/recording_canvas.h"

class QAction;
class QToolBar;

namespace tavrin {

// The page extent of a recorded picture, in page units (0.1 mm, y up): left, top, right, bottom.
struct PictureExtent {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || top <= bottom; }
};
PictureExtent ExtentOf(const RecordingCanvas& picture);

// A window of its own for one picture drawn by the plot code: the section of a 2D analysis, or
// a plot of what the data viewer would show. The picture is recorded once and shown scaled to
// the window; print, print preview, PDF and SVG give it at its true size (smaller when the page
// is too small), and the plot window adds its data as CSV.
class PictureWindow : public QMainWindow {
 public:
  // Draws the picture afresh (after the data changed) and gives the CSV of its data, or an
  // empty text when there is none.
  using Render = std::function<RecordingCanvas(std::string& csv)>;

  PictureWindow(const QString& objectName, int japaneseMessages, QWidget* parent = nullptr);

  void SetRender(Render render, const QString& fileStem);
  // Records the picture again and repaints.
  void Refresh();
  const RecordingCanvas& picture() const { return picture_; }
  const std::string& csv() const { return csv_; }
  QToolBar* toolBar() const { return toolBar_; }
  QAction* printAction() const { return print_; }
  QAction* previewAction() const { return preview_; }
  QAction* pdfAction() const { return pdf_; }
  QAction* svgAction() const { return svg_; }
  QAction* csvAction() const { return csvExport_; }

  // The exports, each replacing `path` only with a complete file. False when it could not be
  // written.
  bool SavePdf(const QString& path);
  bool SaveSvg(const QString& path);
  bool SaveCsv(const QString& path);
  void Print();
  void PrintPreview();

  // Draws the picture into `target` (device pixels), scaled to fit and centred.
  void PaintInto(class QPainter& painter, const QRectF& target, bool trueSizeAtMost, double dotsPerInch);

 private:
  QString Tr(const char* en, const char* ja) const;
  void ExportWithDialog(const QString& filter, const QString& suffix, bool (PictureWindow::*save)(const QString&));
  void PrintOn(QPrinter& printer);

  int japanese_;
  Render render_;
  QString stem_;
  RecordingCanvas picture_;
  std::string csv_;
  QPrinter printer_;
  QToolBar* toolBar_ = nullptr;
  QAction* print_ = nullptr;
  QAction* preview_ = nullptr;
  QAction* pdf_ = nullptr;
  QAction* svg_ = nullptr;
  QAction* csvExport_ = nullptr;
};

}  // namespace tavrin
