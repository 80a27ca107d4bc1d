#include "app/start_up.h"

#include <algorithm>
#include <cctype>

#include "app/data_file_open.h"
#include "forward/theoretical_curve.h"
#include "io/command_line.h"
#include "io/exchange_block.h"
#include "io/io_texts.h"
#include "io/pv_file.h"
#include "io/result_file.h"
#include "io/section_file.h"
#include "procedure/procedure.h"

namespace tavrin {

namespace {

void CompareCurrentCurve(Session& s, Host& host) { Compare(s, host); }

}  // namespace

bool IsOpenableDataFile(const std::filesystem::path& p) {
  const std::string e = LowerExtension(p);
  return e == ".pv" || e == ".pvs" || e == ".rst";
}

StartRequest ReadStartArguments(const std::vector<std::string>& args) {
  StartRequest r;
  if (args.size() == 1 && IsOpenableDataFile(args[0])) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(args[0], ec)) {
      r.dataFile = args[0];
      return r;
    }
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) r.commandLineText += ' ';
    r.commandLineText += args[i];
  }
  return r;
}

int OpenDataFileOnStart(Session& s, Host& host, const std::filesystem::path& path) {
  return OpenAnyDataFile(s, host, path);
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
