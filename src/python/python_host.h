#pragma once

// The Host of the Python module: no window and no questions. Messages are collected for the
// caller, dialogs keep their defaults, and a question takes its first answer.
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
    AnswerForm(form, answers);
    if (auto it = answersByTitle.find(form.title); it != answersByTitle.end()) AnswerForm(form, it->second);
    return true;
  }
  void Progress(int, int, std::string_view) override {}
  void Redraw() override {}
};

}  // namespace tavrin::python
