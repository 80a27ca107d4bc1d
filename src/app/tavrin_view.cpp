#include "app/tavrin_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTimer>

#include "app/canvas_replay.h"
#include "app/confirm.h"
#include "app/qt_canvas.h"
#include "app/start_up.h"
#include "app/tavrin_doc.h"
#include "display/paint.h"
#include "display/pointer_edit.h"
#include "display/pointer_edit_command.h"
#include "display/recording_canvas.h"
#include "editing/frequency_band.h"
#include "editing/frequency_band_command.h"

namespace tavrin {

CTavrinView::CTavrinView(Session& s, SettingsStore& store, SystemShutdown& shutdown, CTavrinDoc& doc,
                         QWidget* parent)
    : QAbstractScrollArea(parent), s_(s), store_(store), shutdown_(shutdown), doc_(doc),
      printer_(QPrinter::HighResolution) {
  host_ = std::make_unique<QtHost>(this, this, &s_.japaneseMessages);
  host_->folder = s_.workingFolder;
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  TakeSessionSettings(s_, settings_);
  ReadViewSettings(store_, settings_);
  ApplySessionSettings(settings_, s_);
  ReadViewerLinkSetting(store_, s_);
  UpdateScrollBars();
}

CTavrinView::~CTavrinView() = default;

void CTavrinView::WriteSettings(const WindowPlacement& placement) {
  WriteWindowPlacement(store_, placement);
  TakeSessionSettings(s_, settings_);
  WriteViewSettings(store_, settings_);
  WriteViewerLinkSetting(store_, s_);
}

double CTavrinView::PixelsPerUnitOnScreen() const { return PixelsPerUnit(logicalDpiX()); }

void CTavrinView::UpdateScrollBars() {
  const double k = PixelsPerUnitOnScreen();
  const int w = static_cast<int>(CTavrinDoc::kPageWidth * k);
  const int h = static_cast<int>(CTavrinDoc::kPageHeight * k);
  const QSize vp = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
  verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
  // The page step is a tenth of the page and the line step a tenth of that.
  horizontalScrollBar()->setPageStep(std::max(1, w / 10));
  verticalScrollBar()->setPageStep(std::max(1, h / 10));
  horizontalScrollBar()->setSingleStep(std::max(1, w / 100));
  verticalScrollBar()->setSingleStep(std::max(1, h / 100));
}

void CTavrinView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

void CTavrinView::scrollContentsBy(int, int) { viewport()->update(); }

PagePoint CTavrinView::ToPage(QPointF devicePos) const {
  const double k = PixelsPerUnitOnScreen();
  const double x = (devicePos.x() + horizontalScrollBar()->value()) / k;
  const double y = -(devicePos.y() + verticalScrollBar()->value()) / k;
  return {static_cast<int>(x), static_cast<int>(y)};
}

void CTavrinView::PaintPage(QPainter& painter, double k, QPointF origin) {
  if (!firstPaintDone && !running_) {
    firstPaintDone = 1;
    if (HandOverNeedsDialogs(s_)) {
      QTimer::singleShot(0, this, [this] { RunHandOver(); });
    } else {
      FirstPaintHandOver(s_, *host_);
      KeepShownData(s_);
    }
  }
  const Session& s = s_;
  QtCanvas canvas(painter, k, origin);
  PaintContext ctx;
  ctx.procedureActive = s.procedure.active == 1;
  ctx.procedurePrompt = [&s](Canvas& c) { DrawProcedurePrompt(s, c); };
  // The waveform display shows the first set; the second stays suppressed.
  ctx.waveforms.first = s.waveform.table.Traces();
  Paint(s, canvas, ctx);
}

void CTavrinView::RunHandOver() {
  if (running_) {
    QTimer::singleShot(50, this, [this] { RunHandOver(); });
    return;
  }
  running_ = true;
  FirstPaintHandOver(s_, *host_);
  running_ = false;
  RequestRedraw();
}

void CTavrinView::paintEvent(QPaintEvent*) {
  const double k = PixelsPerUnitOnScreen();
  const QPointF origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  // A paint only reads the session, and a running command gives the thread away only between
  // its steps (progress texts, dialogs), so the page is painted also while a command runs: it
  // shows the command's progress with the progress texts over it.
  const qreal ratio = viewport()->devicePixelRatioF();
  page_ = QPixmap(viewport()->size() * ratio);
  page_.setDevicePixelRatio(ratio);
  page_.fill(Qt::white);
  {
    QPainter p(&page_);
    PaintPage(p, k, origin);
  }
  QPainter painter(viewport());
  painter.drawPixmap(0, 0, page_);
  QtCanvas canvas(painter, k, origin);
  ReplayOn(highlights_, canvas);
  canvas.SetTextColour(Colour{0, 0, 0});
  canvas.SetTextAlign(TextAlign::LeftTop);
  for (const auto& [pos, text] : progressTexts_) {
    const QByteArray utf8 = text.toUtf8();
    canvas.TextOut({pos.first, pos.second}, std::string_view(utf8.constData(), utf8.size()));
  }
}

void CTavrinView::ShowProgressText(int x, int y, const QString& text) {
  progressTexts_[{x, y}] = text;
  // Keep the window painted while the command holds the thread; input waits until it ends.
  viewport()->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CTavrinView::RequestRedraw() {
  // Once a change is complete, the session holds what the page will show (the curve on the
  // page), for the pointer edits and the next command; a command's own redraws wait for its end.
  if (!running_) KeepShownData(s_);
  highlights_.ops.clear();
  viewport()->update();
}

bool CTavrinView::RunCommandId(int id) {
  return CommandEnabled(id, s_) && RunHandler(id);
}

// Keys call their handlers directly, as the view's own key handling does, without the
// enabling rules of the menus; a handler missing from this build does nothing.
void CTavrinView::RunKeyCommand(int id) { RunHandler(id); }

bool CTavrinView::RunHandler(int id) {
  const CommandEntry* c = FindCommand(id);
  if (!c || !c->run || !shell_ || running_) return false;
  running_ = true;
  // "Genetic Algorithm" takes its stored settings when it starts (its iteration count is the
  // least-squares one, which must not change before).
  if (id == cmd::kGeneticAlgorithm) ReadGaSettings(store_, s_);
  CommandContext ctx{s_, *host_, *shell_};
  const int result = c->run(ctx);
  running_ = false;
  WritePendingGaSettings(store_, s_);
  shell_->CommandDone(id, result);
  // The finished command's page replaces its progress texts.
  progressTexts_.clear();
  RequestRedraw();
  return true;
}

bool CTavrinView::BandKey(BandEditorKey key) {
  if (s_.view.inputMode != InputMode::kBandEditor || running_) return false;
  running_ = true;
  BandEditorKeyPress(s_, *host_, key);
  running_ = false;
  RequestRedraw();
  return true;
}

bool CTavrinView::ProcedureKeyPress(ProcedureKeyCode key) {
  if (running_ || s_.procedure.active != 1) return false;
  running_ = true;
  const bool taken = ProcedureKey(s_, *host_, key, *this);
  running_ = false;
  progressTexts_.clear();
  if (taken && shell_) shell_->CommandDone(0, 1);
  if (taken) RequestRedraw();
  return taken;
}

void CTavrinView::ConfirmClose() {
  if (!shell_) return;
  CommandContext ctx{s_, *host_, *shell_};
  tavrin::ConfirmClose(ctx);
}

void CTavrinView::ConfirmShutdown() {
  if (!shell_) return;
  CommandContext ctx{s_, *host_, *shell_};
  tavrin::ConfirmShutdown(ctx, shutdown_);
}

void CTavrinView::keyPressEvent(QKeyEvent* e) {
  const bool shift = shiftHeld == 1 || (e->modifiers() & Qt::ShiftModifier);
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The band editor takes Return first, then the guided procedure's next step.
      if (!BandKey(BandEditorKey::Return)) ProcedureKeyPress(ProcedureKeyCode::Return);
      break;
    case Qt::Key_Shift:
      shiftHeld = 1;
      ProcedureKeyPress(ProcedureKeyCode::ShiftDown);
      break;
    case Qt::Key_Left:
      if (!BandKey(BandEditorKey::Left)) RunKeyCommand(shift ? cmd::kPreviousCurve : cmd::kNarrower);
      break;
    case Qt::Key_Right:
      if (!BandKey(BandEditorKey::Right)) RunKeyCommand(shift ? cmd::kNextCurve : cmd::kWider);
      break;
    case Qt::Key_Up:
      RunKeyCommand(shift ? cmd::kGainUp : cmd::kTaller);
      break;
    case Qt::Key_Down:
      RunKeyCommand(shift ? cmd::kGainDown : cmd::kShorter);
      break;
    case Qt::Key_Delete:
      RunKeyCommand(cmd::kDelete);
      break;
    case Qt::Key_F4:
      if (shift) ProcedureKeyPress(ProcedureKeyCode::ShiftF4);
      break;
    case Qt::Key_F5:
      if (shift) ProcedureKeyPress(ProcedureKeyCode::ShiftF5);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(e);
      return;
  }
  e->accept();
}

void CTavrinView::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Shift) {
    shiftHeld = 0;
    ProcedureKeyPress(ProcedureKeyCode::ShiftUp);
  }
  QAbstractScrollArea::keyReleaseEvent(e);
}

// A Shift released while another window had the keyboard would otherwise stay held.
// A dialog opened by a key (Shift+F4) takes the focus while a command runs, when the
// procedure takes no keys: the prompt's state is put back here directly.
void CTavrinView::focusOutEvent(QFocusEvent* e) {
  if (shiftHeld || s_.procedure.shiftHeld) {
    s_.procedure.shiftHeld = 0;
    RequestRedraw();
  }
  shiftHeld = 0;
  QAbstractScrollArea::focusOutEvent(e);
}

void CTavrinView::mousePressEvent(QMouseEvent* e) {
  if (running_) return;
  const PagePoint p = ToPage(e->position());
  if (e->button() == Qt::LeftButton) {
    // The hit is highlighted at once, over the page, until the next redraw.
    RecordingCanvas hit;
    if (PointerLeftDown(s_, p, hit)) {
      highlights_.ops.insert(highlights_.ops.end(), hit.ops.begin(), hit.ops.end());
      viewport()->update();
    }
  } else if (e->button() == Qt::RightButton) {
    PointerRightDown(*host_);
  }
}

void CTavrinView::mouseReleaseEvent(QMouseEvent* e) {
  if (running_ || e->button() != Qt::LeftButton) return;
  PointerLeftUp(s_, ToPage(e->position()), *host_);
}

void CTavrinView::PrintOn(QPrinter& printer) {
  QPainter painter(&printer);
  if (!painter.isActive()) return;
  s_.scales.isPrinting = 1;
  PaintPage(painter, PixelsPerUnit(printer.resolution()), QPointF(0, 0));
  s_.scales.isPrinting = 0;
}

bool CTavrinView::PrintToPdf(const QString& path) {
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(path);
  pdf.setPageLayout(printer_.pageLayout());
  QPainter painter;
  if (!painter.begin(&pdf)) return false;
  s_.scales.isPrinting = 1;
  PaintPage(painter, PixelsPerUnit(pdf.resolution()), QPointF(0, 0));
  s_.scales.isPrinting = 0;
  return painter.end();
}

void CTavrinView::Print() {
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    // No printer installed: print into a PDF file instead.
    const QString path = QFileDialog::getSaveFileName(this, tr("Print"), doc_.title + ".pdf",
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty()) PrintToPdf(path);
    return;
  }
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) PrintOn(printer_);
}

void CTavrinView::PrintPreview() {
  QPrintPreviewDialog dialog(&printer_, this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintOn(*p); });
  dialog.exec();
}

void CTavrinView::PageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

}  // namespace tavrin
