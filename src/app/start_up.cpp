#include "app/start_up.h"

#include <algorithm>
#include <cctype>

#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "io/command_line.h"
#include "io/exchange_block.h"
#include "io/io_texts.h"
#include "io/pv_file.h"
#include "io/result_file.h"
#include "io/section_file.h"
#include "procedure/procedure.h"

namespace tavrin {

namespace {

std::string LowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e;
}

// Answers the command's file-open dialog with the file named on the command line; everything
// else goes to the real host.
class PresetFileHost : public Host {
 public:
  PresetFileHost(Host& inner, std::filesystem::path path) : inner_(inner), path_(std::move(path)) {}
  void Message(std::string_view text) override { inner_.Message(text); }
  bool AskOkCancel(std::string_view text) override { return inner_.AskOkCancel(text); }
  int AskTwoWay(const TwoWayQuestion& q) override { return inner_.AskTwoWay(q); }
  std::optional<std::filesystem::path> OpenFile(const FileChoice&) override {
    if (used_) return std::nullopt;
    used_ = true;
    return path_;
  }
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

void CompareCurrentCurve(Session& s, Host& host) { Compare(s, host); }

}  // namespace

bool IsOpenableDataFile(const std::filesystem::path& p) {
  const std::string e = LowerExtension(p);
  return e == ".pv" || e == ".pvs" || e == ".rst";
}

bool IsSiblingArgument(std::string_view arg) {
  return arg.starts_with("-MASW1D") || arg.starts_with("-MASW2D");
}

StartRequest ReadStartArguments(const std::vector<std::string>& args) {
  StartRequest r;
  const bool sibling = std::any_of(args.begin(), args.end(), [](const std::string& a) { return IsSiblingArgument(a); });
  if (sibling) {
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) r.commandLineText += ' ';
      r.commandLineText += args[i];
    }
    return r;
  }
  for (const std::string& a : args) {
    if (!IsOpenableDataFile(a)) continue;
    std::error_code ec;
    r.dataFile = a;
    r.dataFileMissing = !std::filesystem::is_regular_file(a, ec);
    break;
  }
  return r;
}

int OpenDataFileOnStart(Session& s, Host& host, const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    host.Message(Pick(texts::kCannotOpenFile, s.japaneseMessages));
    return -1;
  }
  PresetFileHost preset(host, path);
  const std::string e = LowerExtension(path);
  if (e == ".pvs") return OpenSectionCommand(s, preset, CompareCurrentCurve);
  if (e == ".rst") return OpenAnalysisResultCommand(s, preset);
  return OpenObservedCurveCommand(s, preset);
}

bool HandOverNeedsDialogs(const Session& s) {
  return s.commandLine.linked == 1 && s.data.dataKind == 2;
}

void FirstPaintHandOver(Session& s, Host& host) {
  if (s.commandLine.linked != 1) return;
  if (s.data.dataKind == 1) {
    if (TakeCommandLineCurve(s) > 0) s.view.displayMode = 3;
    return;
  }
  if (s.data.dataKind != 2) return;
  s.view.curvePlotStyle = 2;
  ExchangeHandOver handOver;
  if (TakeExchangeSection(s, host, &handOver, CompareCurrentCurve) < 0) {
    // Nothing could be read; the section held so far is still taken over.
    TakeOverSection(s, host, CompareCurrentCurve);
  }
  AcceptSectionHandOver(s, handOver);
  host.Redraw();
}

}  // namespace tavrin
