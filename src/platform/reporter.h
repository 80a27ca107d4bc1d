#pragma once

#include <string_view>

namespace tavrin {

// What a long computation tells the user while it runs: a message (a box with OK in the window,
// a line on stderr in the CLI) and progress text drawn on the view at a place in page units.
// Host is one; a computation takes only this, so it runs without dialogs.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Message(std::string_view text) = 0;
  virtual void Progress(int x, int y, std::string_view text) = 0;
  // True once the user asked the running computation to stop (the Cancel button of the
  // "Now calculating!" window); a computation asks between its steps and then leaves
  // everything as it was before it started.
  virtual bool CancelRequested() { return false; }

  // The modeless "Now calculating!" window of long joint computations.
  virtual void ProgressWindowOpen() {}
  virtual void ProgressWindowText(std::string_view /*text*/) {}
  virtual void ProgressWindowRange(int /*steps*/) {}  // bar range 0..steps, step 1
  virtual void ProgressWindowStep() {}
  virtual void ProgressWindowClose() {}
};

// Opens the "Now calculating!" window for `steps` steps for as long as it lives.
class NowCalculatingWindow {
 public:
  // `text` is shown in the window under its "Now calculating!" title.
  NowCalculatingWindow(Reporter& reporter, int steps, std::string_view text = {}) : reporter_(reporter) {
    reporter_.ProgressWindowOpen();
    reporter_.ProgressWindowText(text);
    reporter_.ProgressWindowRange(steps);
  }
  ~NowCalculatingWindow() { reporter_.ProgressWindowClose(); }
  NowCalculatingWindow(const NowCalculatingWindow&) = delete;
  NowCalculatingWindow& operator=(const NowCalculatingWindow&) = delete;
  void Step() { reporter_.ProgressWindowStep(); }

 private:
  Reporter& reporter_;
};

}  // namespace tavrin
