/*
 * Chained calls queue answers before the code under test runs; each question it then asks goes
 * through one matching step that takes the front answer only if its kind fits. Questions and
 * dialogs are also recorded before an answer is taken, so a test can inspect even those that found
 * none. Answers must be queued in the order the program will ask, across all kinds, since there is
 * a single queue. Leftover answers fail the test when the host is destroyed.
 */
#pragma once

// A Host for tests that answers like a user at the keyboard: every question is taken from a
// queue of expected answers, in order; a question nobody expected fails the test.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tavrin::test {

class ScriptedHost : public Host {
 public:
  enum class Kind { OkCancel, TwoWay, OpenFile, SaveFile, Form };
  struct Answer {
    Kind kind = Kind::OkCancel;
    bool ok = true;
    int choice = 1;
    std::filesystem::path path;
    std::string expectTitle;                 // Form: title it must have (empty: any)
    std::function<void(Form&)> fill;         // Form: edits the fields before OK
  };

  // The kind is printed as its position in the enum, so 0 is an OK/Cancel answer and 4 a form.
  ~ScriptedHost() override {
    for (const auto& a : answers_)
      ADD_FAILURE() << "scripted answer never asked for (kind " << static_cast<int>(a.kind) << ")";
  }

  // Queue answers.
  ScriptedHost& Ok(bool ok = true) { return Push(Make(Kind::OkCancel, ok)); }
  ScriptedHost& Choose(int choice) { return Push(Make(Kind::TwoWay, true, choice)); }
  ScriptedHost& Open(std::filesystem::path p) { return Push(Make(Kind::OpenFile, true, 1, std::move(p))); }
  ScriptedHost& CancelOpen() { return Push(Make(Kind::OpenFile, false)); }
  ScriptedHost& Save(std::filesystem::path p) { return Push(Make(Kind::SaveFile, true, 1, std::move(p))); }
  ScriptedHost& CancelSave() { return Push(Make(Kind::SaveFile, false)); }
  // OK a form after setting fields by label (a radio group by one of its option labels).
  ScriptedHost& Form(std::string title, std::vector<std::pair<std::string, double>> values = {}) {
    Answer a = Make(Kind::Form, true);
    a.expectTitle = std::move(title);
    // The values are copied into the lambda because it runs later, inside Edit, when the caller's
    // arguments are gone. A missing field makes ASSERT_NE leave this lambda only: the remaining
    // fields stay unset and Edit still returns OK.
    a.fill = [values](tavrin::Form& f) {
      for (const auto& [label, v] : values) {
        FormField* field = f.Find(label);
        ASSERT_NE(field, nullptr) << "no field '" << label << "' in form '" << f.title << "'";
        // A label that differs from the radio field's own is taken as an option: with options "A"
        // and "B", label "B" stores 1 and the paired number is ignored. The group's own label
        // stores the given number directly.
        if (field->kind == FormField::Kind::Radio && field->label != label) {
          for (size_t i = 0; i < field->options.size(); ++i)
            if (field->options[i] == label) SetFieldValue(*field, static_cast<double>(i));
        } else {
          SetFieldValue(*field, v);
        }
      }
    };
    return Push(std::move(a));
  }
  ScriptedHost& FormWith(std::string title, std::function<void(tavrin::Form&)> fill) {
    Answer a = Make(Kind::Form, true);
    a.expectTitle = std::move(title);
    a.fill = std::move(fill);
    return Push(std::move(a));
  }
  ScriptedHost& CancelForm(std::string title = {}) {
    Answer a = Make(Kind::Form, false);
    a.expectTitle = std::move(title);
    return Push(std::move(a));
  }

  // What the program said.
  std::vector<std::string> messages;
  std::vector<std::string> progress;
  std::vector<std::string> formsShown;  // titles
  std::vector<FileChoice> fileChoices;
  int redraws = 0;

  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool AskOkCancel(std::string_view text) override {
    messages.emplace_back(text);
    return Take(Kind::OkCancel, "OK/Cancel: " + std::string(text)).ok;
  }
  int AskTwoWay(const TwoWayQuestion& q) override {
    messages.push_back(q.text);
    return Take(Kind::TwoWay, "two-way question: " + q.text).choice;
  }
  std::optional<std::filesystem::path> OpenFile(const FileChoice& c) override {
    fileChoices.push_back(c);
    Answer a = Take(Kind::OpenFile, "file-open dialog " + c.initialName);
    if (!a.ok) return std::nullopt;
    return a.path;
  }
  std::optional<std::filesystem::path> SaveFile(const FileChoice& c) override {
    fileChoices.push_back(c);
    Answer a = Take(Kind::SaveFile, "file-save dialog " + c.initialName);
    if (!a.ok) return std::nullopt;
    return a.path;
  }
  // The type needs its namespace here because the method named Form hides it inside the class.
  bool Edit(tavrin::Form& form) override {
    formsShown.push_back(form.title);
    Answer a = Take(Kind::Form, "dialog '" + form.title + "'");
    // A wrong title is a non-fatal failure, so the answer is still applied to the form that was
    // shown.
    if (!a.expectTitle.empty()) {
      EXPECT_EQ(form.title, a.expectTitle);
    }
    if (a.ok && a.fill) a.fill(form);
    return a.ok;
  }
  void Progress(int, int, std::string_view text) override { progress.emplace_back(text); }
  void Redraw() override { ++redraws; }

  bool Said(std::string_view fragment) const {
    for (const auto& m : messages)
      if (m.find(fragment) != std::string::npos) return true;
    return false;
  }

 private:
  static Answer Make(Kind k, bool ok, int choice = 1, std::filesystem::path p = {}) {
    Answer a;
    a.kind = k;
    a.ok = ok;
    a.choice = choice;
    a.path = std::move(p);
    return a;
  }
  ScriptedHost& Push(Answer a) {
    answers_.push_back(std::move(a));
    return *this;
  }
  Answer Take(Kind kind, const std::string& what) {
    // On a mismatch the front answer stays queued: if a form appears while a file answer is first,
    // the form is cancelled and the file answer still waits for its own question.
    if (answers_.empty() || answers_.front().kind != kind) {
      ADD_FAILURE() << "unexpected " << what;
      // A two-way question ignores the cancel flag and gets the default choice, 1.
      Answer cancel = Make(kind, false);
      return cancel;
    }
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }
  std::deque<Answer> answers_;
};

}  // namespace tavrin::test
