#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// The data files File > Open reads, told apart by what they hold.
enum class DataFileKind {
  Unknown,
  Curve,        // ".pv": frequency, phase velocity and weight per line
  OldCurve,     // ".pv" of two columns: frequency and phase velocity
  CurveTable,   // another tool's curve: a header naming frequency, velocity, deviation or weight
  Section,      // ".pvs": version, type and curve headers
  Result,       // ".rst": a point count, then the points
  NValue,       // depth and N-value per line
  PsLog,        // depth and two velocities per line
};

// Looks at the first lines of `text` (a file's beginning); `extension` (".n", ".pv", lower
// case) settles the cases the numbers alone leave open.
DataFileKind DetectDataFile(std::string_view text, std::string_view extension = {});
DataFileKind DetectDataFile(const std::filesystem::path& path);

// The file's extension in lower case (".pv").
std::string LowerExtension(const std::filesystem::path& p);

// Opens `path` with the menu command of its kind, as if the user had chosen it in that
// command's file dialog. Returns a count above 0 when the file was read (the section: its
// number of curves), 0 or less when not; -1 when the kind is not known (a message says so).
int OpenAnyDataFile(Session& s, Host& host, const std::filesystem::path& path);

// Answers the first file-open dialog of a command with a given file; everything else goes to
// the real host.
class PresetFileHost : public Host {
 public:
  PresetFileHost(Host& inner, std::filesystem::path path) : inner_(inner), path_(std::move(path)) {}
  void Message(std::string_view text) override { inner_.Message(text); }
  bool AskOkCancel(std::string_view text) override { return inner_.AskOkCancel(text); }
  int AskTwoWay(const TwoWayQuestion& q) override { return inner_.AskTwoWay(q); }
  std::optional<std::filesystem::path> OpenFile(const FileChoice& c) override;
  std::optional<std::filesystem::path> SaveFile(const FileChoice& c) override { return inner_.SaveFile(c); }
  bool Edit(Form& form) override { return inner_.Edit(form); }
  void Progress(int x, int y, std::string_view text) override { inner_.Progress(x, y, text); }
  void Redraw() override { inner_.Redraw(); }
  int ConfirmStep(const StepQuestion& q) override { return inner_.ConfirmStep(q); }
  void ProgressWindowOpen() override { inner_.ProgressWindowOpen(); }
  void ProgressWindowText(std::string_view text) override { inner_.ProgressWindowText(text); }
  void ProgressWindowRange(int steps) override { inner_.ProgressWindowRange(steps); }
  void ProgressWindowStep() override { inner_.ProgressWindowStep(); }
  void ProgressWindowClose() override { inner_.ProgressWindowClose(); }

 private:
  Host& inner_;
  std::filesystem::path path_;
  bool used_ = false;
};

}  // namespace tavrin
