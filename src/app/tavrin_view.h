#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPrinter>
#include <QString>
#include <map>
#include <memory>
#include <utility>

#include "app/command_table.h"
#include "app/qt_host.h"
#include "app/view_settings.h"
#include "core/session.h"
#include "display/recording_canvas.h"
#include "editing/frequency_band.h"
#include "editing/frequency_band_command.h"
#include "procedure/procedure_command.h"
#include "platform/canvas.h"
#include "platform/settings_store.h"
#include "platform/system_shutdown.h"

class QPainter;

namespace tavrin {

class CTavrinDoc;

// The single view: a scrollable page of 16000 x 16000 units of 0.1 mm, repainted from the
// session on every paint, print and preview. Commands, keys and the pointer act on the session.
class CTavrinView : public QAbstractScrollArea, public ProgressSurface, public ProcedureWindow {
 public:
  CTavrinView(Session& s, SettingsStore& store, SystemShutdown& shutdown, CTavrinDoc& doc,
              QWidget* parent = nullptr);
  ~CTavrinView() override;

  void SetShell(Shell* shell) { shell_ = shell; }
  Session& session() { return s_; }
  QtHost& host() { return *host_; }
  ViewSettings& settings() { return settings_; }

  // Runs a command of the map (menus, toolbar); false when it is disabled.
  bool RunCommandId(int id);
  // Writes every setting, the window placement included.
  void WriteSettings(const WindowPlacement& placement);

  // The page as it is shown, painted on any device: `k` device pixels per page unit, page point
  // (0, 0) at `origin`.
  void PaintPage(QPainter& painter, double k, QPointF origin);
  double PixelsPerUnitOnScreen() const;

  void Print();
  void PrintPreview();
  void PageSetup();
  // Prints the page into a PDF file (works with no printer installed).
  bool PrintToPdf(const QString& path);

  void ShowProgressText(int x, int y, const QString& text) override;
  // The closing and shutdown questions of the guided procedures' Shift+F4 and Shift+F5.
  void ConfirmClose() override;
  void ConfirmShutdown() override;
  void RequestRedraw() override;

  int shiftHeld = 0;
  int firstPaintDone = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void UpdateScrollBars();
  PagePoint ToPage(QPointF devicePos) const;
  void RunKeyCommand(int id);
  bool RunHandler(int id);
  void RunHandOver();
  bool BandKey(BandEditorKey key);  // false when the band editor is not active
  bool ProcedureKeyPress(ProcedureKeyCode key);  // false outside a guided procedure
  void PrintOn(QPrinter& printer);

  Session& s_;
  SettingsStore& store_;
  SystemShutdown& shutdown_;
  CTavrinDoc& doc_;
  Shell* shell_ = nullptr;
  std::unique_ptr<QtHost> host_;
  ViewSettings settings_;
  QPrinter printer_;
  std::map<std::pair<int, int>, QString> progressTexts_;  // page position -> text
  QPixmap page_;  // the page as last painted
  RecordingCanvas highlights_;  // hits of the pointer, drawn until the next redraw
  bool running_ = false;
};

}  // namespace tavrin
