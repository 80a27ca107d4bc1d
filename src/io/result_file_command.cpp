#include "io/result_file_command.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include "core/conversions.h"
#include "core/new_data.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/append_dialog_command.h"
#include "io/field_reader.h"
#include "io/file_choice_command.h"
#include "io/io_texts.h"
#include "io/read_notes.h"
#include "io/read_notes_command.h"
#include "io/result_file.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

int ReadAnalysisResult(Session& s, Host& host, const std::filesystem::path& path,
                       NValueProfile& nValues, PsLog& ps) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    host.Message(Pick(io_texts::kCannotOpenFile, s.japaneseMessages));
    return 0;
  }
  return ReadAnalysisResultText(s, host, text, path, nValues, ps);
}

int ReadAnalysisResultText(Session& s, Host& host, std::string_view text, const std::filesystem::path& path,
                           NValueProfile& nValues, PsLog& ps) {
  const ResultTextShape shape = InspectResultText(text);
  if (!shape.isResult) {
    host.Message(Printf(Pick(io_texts::kNotAResultFile, s.japaneseMessages).data(),
                        path.filename().string().c_str()));
    return -1;
  }
  const AppendChoice choice = s.data.pointCount > 0 ? AskAppendData(host) : AppendChoice::kNew;
  const bool read = choice != AppendChoice::kCancel;
  const ResultReadResult r = TakeAnalysisResult(s, text, shape, nValues, ps, read, choice == AppendChoice::kAppend);
  if (read) {
    if (r.curvesCut > 0) host.Message(Printf(Pick(io_texts::kCurvesCut, s.japaneseMessages).data(), r.curvesCut));
    TellReadNotes(host, r.notes, path, s.japaneseMessages);
  }
  return r.pointCount;
}

int ReadAnalysisResult(Session& s, Host& host, const std::filesystem::path& path) {
  return ReadAnalysisResult(s, host, path, s.view.nValueOverlay, s.psLog);
}

int SaveAnalysisResultCommand(Session& s, Host& host) {
  const auto path = host.SaveFile(
      MakeFileChoice("*.rst", Pick(io_texts::kResultSaveFilter, s.japaneseMessages), "*.rst"));
  if (!path) return 0;
  if (s.data.dataKind == DataKind::kSection) {
    LoadCurve(s.data, s.section, s.data.currentCurve);
    ProfileToSolver(s.data);
  }
  std::string error;
  if (WriteAnalysisResult(s, *path, &error) != 0) {
    host.Message(Printf(Pick(io_texts::kCannotSave, s.japaneseMessages).data(), error.c_str()));
    return -1;
  }
  return 1;
}

int OpenAnalysisResultCommand(Session& s, Host& host) {
  const auto path =
      host.OpenFile(MakeFileChoice("*.*", Pick(io_texts::kResultOpenFilter, s.japaneseMessages), "*.*"));
  if (!path) return 0;
  const int n = ReadAnalysisResult(s, host, *path);
  if (n > 0) {
    s.view.displayMode = DisplayMode::kModel;
    host.Redraw();
  }
  return n;
}

int OpenAnalysisResultOldCommand(Session& s, Host& host) { return OpenAnalysisResultCommand(s, host); }

}  // namespace tavrin
