#include "app/start_up.h"

#include <algorithm>
#include <cctype>

#include "io/command_line.h"
#include "io/io_texts.h"
#include "io/pv_file.h"
#include "io/result_file.h"

namespace tavrin {

namespace {

std::string LowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e;
}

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
  const std::string e = LowerExtension(path);
  int n = -1;
  if (e == ".pv") {
    n = OpenObservedCurve(s, host, path, 1);
    if (n > 0) {
      s.view.displayMode = 3;
    } else if (n == -1) {
      n = ReadAnalysisResult(s, host, path);
      if (n > 0) s.view.displayMode = 4;
    }
  } else if (e == ".rst") {
    n = ReadAnalysisResult(s, host, path);
    if (n > 0) s.view.displayMode = 4;
  }
  if (n < 0) host.Message(Pick(texts::kCannotOpenFile, s.japaneseMessages));
  host.Redraw();
  return n;
}

void FirstPaintHandOver(Session& s) {
  if (s.commandLine.linked != 1) return;
  if (s.data.dataKind == 1 && TakeCommandLineCurve(s) > 0) s.view.displayMode = 3;
}

}  // namespace tavrin
