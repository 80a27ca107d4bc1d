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
};

}  // namespace tavrin
