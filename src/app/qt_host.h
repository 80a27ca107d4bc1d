#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "platform/host.h"

class QWidget;
class QDialog;
class QLabel;
class QProgressBar;

namespace tavrin {

// Where a running command's progress goes: text drawn on the view at page positions, and the
// request to repaint the whole page.
class ProgressSurface {
 public:
  virtual ~ProgressSurface() = default;
  virtual void ShowProgressText(int x, int y, const QString& text) = 0;
  virtual void RequestRedraw() = 0;
};

// The desktop's Host: modal dialogs built from Forms, the toolkit's message boxes and file
// dialogs, progress text on the view that keeps the window painted while input waits.
class QtHost : public Host {
 public:
  QtHost(QWidget* parent, ProgressSurface* surface, const int* japaneseMessages);
  ~QtHost() override;

  void Message(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;
  int AskTwoWay(const TwoWayQuestion& q) override;
  std::optional<std::filesystem::path> OpenFile(const FileChoice& c) override;
  std::optional<std::filesystem::path> SaveFile(const FileChoice& c) override;
  bool Edit(Form& form) override;
  void Progress(int x, int y, std::string_view text) override;
  void Redraw() override;
  int ConfirmStep(const StepQuestion& q) override;

  void ProgressWindowOpen() override;
  void ProgressWindowText(std::string_view text) override;
  void ProgressWindowRange(int steps) override;
  void ProgressWindowStep() override;
  void ProgressWindowClose() override;
  bool CancelRequested() override;

  // Folder the file dialogs open in.
  std::filesystem::path folder;
  // The file last chosen in an open dialog (the title bar and the recent-file list name it).
  std::filesystem::path lastOpened;

 private:
  std::optional<std::filesystem::path> AskFile(const FileChoice& c, bool save);
  bool Japanese() const { return japanese_ && *japanese_ == 1; }
  QWidget* parent_;
  ProgressSurface* surface_;
  const int* japanese_;
  QDialog* progressWindow_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  bool cancelRequested_ = false;
};

// The filter list of a file dialog: the command's filter, then all files.
QString FileFilter(const FileChoice& c);
// The name a file dialog proposes: the command's initial name unless it is only a pattern.
QString InitialFileName(const FileChoice& c);

}  // namespace tavrin
