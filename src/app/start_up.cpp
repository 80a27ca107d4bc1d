/*
 * Sorts the program's arguments and carries out what they ask for. A request holds either one data
 * file or the text for the command-line parser, never both. The hand-over comes later, at the
 * first paint, and goes by the session's linked flag and data kind instead of the arguments.
 */
#include "app/start_up.h"

#include <algorithm>
#include <cctype>

#include "app/data_file_open.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "io/command_line.h"
#include "io/command_line_command.h"
#include "io/exchange_block.h"
#include "io/exchange_block_command.h"
#include "io/io_texts.h"
#include "io/pv_file.h"
#include "io/result_file.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "procedure/procedure_command.h"

namespace tavrin {

namespace {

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
  // One sibling argument anywhere claims the whole line: a ".pv" path beside "-MASW1D" stays in
  // the joined text and is not opened.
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
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    // The path is kept either way, so the caller can still report it.
    r.dataFileMissing = !std::filesystem::is_regular_file(a, ec);
    break;
  }
  return r;
}

int OpenDataFileOnStart(Session& s, Host& host, const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return -1;
  }
  return OpenAnyDataFile(s, host, path);
}

// This must match the section branch of FirstPaintHandOver, or its dialogs would open inside a
// paint event.
bool HandOverNeedsDialogs(const Session& s) {
  return s.commandLine.linked == 1 && s.data.dataKind == DataKind::kSection;
}

void FirstPaintHandOver(Session& s, Host& host) {
  if (s.commandLine.linked != 1) return;
  if (s.data.dataKind == DataKind::kOneCurve) {
    if (TakeCommandLineCurve(s, host) > 0) s.view.displayMode = DisplayMode::kCurves;
    return;
  }
  if (s.data.dataKind != DataKind::kSection) return;
  s.view.curvePlotStyle = CurvePlotStyle::kAll;
  ExchangeHandOver handOver;
  if (TakeExchangeSection(s, host, &handOver, CompareCurrentCurve) < 0) {
    // Nothing could be read; the section held so far is still taken over.
    TakeOverSection(s, host, CompareCurrentCurve);
  }
  AcceptSectionHandOver(s, handOver);
  host.Redraw();
}

}  // namespace tavrin
