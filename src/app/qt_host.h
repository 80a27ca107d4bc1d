#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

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
  // The analysis data file open now (a curve, a section, a result): save dialogs propose its
  // name. The front end sets it once a file was read.
  std::filesystem::path dataFile;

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
// The extension of a save command's files (".rst" of "*.rst"); empty when its pattern has none.
std::string SaveExtension(const FileChoice& c);
// Where a save dialog opens: the command's own name, else the open file's name with the
// command's extension, else the folder.
std::filesystem::path SuggestedSaveName(const FileChoice& c, const std::filesystem::path& lastOpened,
                                        const std::filesystem::path& folder);
// A name chosen without an extension gets the command's.
std::filesystem::path WithSaveExtension(const std::filesystem::path& chosen, const FileChoice& c);

}  // namespace tavrin
