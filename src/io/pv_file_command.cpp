#include "io/pv_file_command.h"

#include <string>

#include "io/append_dialog_command.h"
#include "io/curve_table.h"
#include "io/io_texts.h"
#include "io/pv_file.h"
#include "io/read_notes_command.h"
#include "io/result_file_command.h"
#include "io/text_scanner.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

int OpenCurveCommand(Session& s, Host& host, int withWeights) {
  FileChoice choice;
  choice.initialName = "*.pv";
  choice.filterLabel = std::string(Pick(io_texts::kObservationFilter, s.japaneseMessages));
  choice.filterPattern = "*.pv";
  const auto path = host.OpenFile(choice);
  if (!path) return 0;
  const int n = OpenObservedCurve(s, host, *path, withWeights);
  if (n > 0) {
    s.view.displayMode = DisplayMode::kCurves;
    host.Redraw();
    return n;
  }
  if (n == -1) {
    const int r = ReadAnalysisResult(s, host, *path);
    if (r > 0) {
      s.view.displayMode = DisplayMode::kModel;
      host.Redraw();
    }
    return r;
  }
  return n;
}

}  // namespace

int ReadObservedCurve(Session& s, Host& host, std::string_view text, int withWeights,
                      const std::filesystem::path& name) {
  AnalysisData& d = s.data;
  const CurveTextShape shape = InspectCurveText(text);
  if (!shape.isCurve) return -1;
  bool cancelled = false;
  int start = 0;
  if (d.pointCount > 0) {
    const AppendChoice choice = AskAppendData(host);
    if (choice == AppendChoice::kCancel)
      cancelled = true;
    else if (choice == AppendChoice::kAppend)
      start = d.pointCount;
  }
  const CurveReadResult r = TakeObservedCurve(s, text, withWeights, shape, start, !cancelled);
  if (r.curvesCut > 0) host.Message(Printf(Pick(io_texts::kCurvesCut, s.japaneseMessages).data(), r.curvesCut));
  TellReadNotes(host, r.notes, name, s.japaneseMessages);
  return r.pointCount;
}

int OpenObservedCurve(Session& s, Host& host, const std::filesystem::path& path, int withWeights) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return s.data.pointCount;
  }
  return ReadObservedCurve(s, host, text, withWeights, path);
}

int OpenCurveFile(Session& s, Host& host, const std::filesystem::path& path, int withWeights) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return s.data.pointCount;
  }
  // A table exported by another program: its header names the columns.
  if (auto table = ConvertCurveTable(text)) {
    if (!table->usable()) {
      const int ja = s.japaneseMessages;
      host.Message(Printf(Pick(io_texts::kTableMissingColumn, ja).data(), path.string().c_str(),
                          Pick(table->missingFrequency ? io_texts::kFrequencyColumn : io_texts::kVelocityColumn, ja).data(),
                          table->columns.c_str()));
      return s.data.pointCount;
    }
    return ReadObservedCurve(s, host, table->curveText, 1, path);
  }
  return ReadObservedCurve(s, host, text, withWeights, path);
}

int OpenObservedCurveCommand(Session& s, Host& host) { return OpenCurveCommand(s, host, 1); }
int OpenObservedCurveOldCommand(Session& s, Host& host) { return OpenCurveCommand(s, host, 0); }

}  // namespace tavrin
