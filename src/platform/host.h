#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/reporter.h"
#include "platform/texts.h"

namespace tavrin {

// A question with two answers (returns 1 for the first, 2 for the second). `selected` is the
// button that has the focus at the start, and the answer Escape gives.
struct TwoWayQuestion {
  std::string title;
  std::string text;
  std::string first;
  std::string second;
  int selected = 1;
};

// The step confirmation of the guided procedures: a text and three buttons, the first the
// default one, in both languages (Pick them by japaneseMessages).
struct StepQuestion {
  Text title;
  Text text;
  Text next;    // answer 1
  Text back;    // answer -1
  Text cancel;  // answer 0, also Escape
  int japaneseMessages = 0;
};

// A file dialog: title, initial name ("*.pv") and filter label ("Observation data(*.pv)").
struct FileChoice {
  std::string title;
  std::string initialName;
  std::string filterLabel;
  std::string filterPattern;  // "*.pv"; derived from initialName when empty
  std::vector<std::pair<std::string, std::string>> moreFilters;  // further (label, pattern) entries
};

// What a command needs from the desktop: dialogs, messages, progress and redraw. The Qt window,
// the CLI and the tests each provide one.
class Host : public Reporter {
 public:
  void Message(std::string_view text) override = 0;  // message box with OK
  virtual bool AskOkCancel(std::string_view text) = 0;
  virtual int AskTwoWay(const TwoWayQuestion& q) = 0;  // 1 or 2
  virtual std::optional<std::filesystem::path> OpenFile(const FileChoice& c) = 0;
  virtual std::optional<std::filesystem::path> SaveFile(const FileChoice& c) = 0;
  virtual bool Edit(Form& form) = 0;  // modal dialog; false = Cancel
  void Progress(int x, int y, std::string_view text) override = 0;  // text drawn on the view
  virtual void Redraw() = 0;

  // 1, -1 or 0 as StepQuestion says. A front end without a dialog of its own gets a form whose
  // OK is "next", with a check box for "back" (English texts, as every form's keys are).
  virtual int ConfirmStep(const StepQuestion& q);
};

}  // namespace tavrin
