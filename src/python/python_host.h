#pragma once

// The Host of the Python module: no window and no questions. Messages are collected for the
// caller, dialogs keep their defaults, and a question takes its first answer. A preset answer
// outside its field's range refuses the dialog, as the desktop dialog stays open on it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tavrin::python {

class PythonHost : public Host {
 public:
  std::vector<std::string> messages;
  // Preset dialog answers by field label, for every dialog and for the dialog of one title
  // (two dialogs may have a field of the same label); dialogs keep their defaults elsewhere.
  std::vector<std::pair<std::string, std::string>> answers;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> answersByTitle;
  std::optional<std::filesystem::path> openPath, savePath;
  // What refused the first dialog refused (a value out of its field's range); empty otherwise.
  std::string refused;

  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool AskOkCancel(std::string_view text) override {
    messages.emplace_back(text);
    return true;
  }
  int AskTwoWay(const TwoWayQuestion& q) override {
    messages.push_back(q.text);
    return q.selected == 2 ? 2 : 1;  // the preselected answer, as at a keyboard left alone
  }
  std::optional<std::filesystem::path> OpenFile(const FileChoice&) override { return openPath; }
  std::optional<std::filesystem::path> SaveFile(const FileChoice&) override { return savePath; }
  bool Edit(Form& form) override {
    const std::vector<bool> named = AnswerForm(form, answers);
    std::string why;
    if (auto it = answersByTitle.find(form.title); it != answersByTitle.end())
      why = AnswerOutOfRange(form, it->second, AnswerForm(form, it->second));
    if (why.empty()) why = AnswerOutOfRange(form, answers, named);
    if (why.empty()) return true;
    if (refused.empty()) refused = why;
    messages.push_back(why);
    return false;
  }
  void Progress(int, int, std::string_view) override {}
  void Redraw() override {}
};

}  // namespace tavrin::python
