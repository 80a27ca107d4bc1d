// The ".pv" observed-curve file: one point per line, "frequency velocity[ weight]" (Hz, m/s),
// no header, no count; reading ends at end of file or at 500 points. The file is read line by
// line: a line that does not start with the variant's numbers is skipped and named in the
// message, so one damaged line never shifts the columns of the lines after it. Lines starting
// with '#' are comments. The first line that is neither a comment nor blank tells a curve from
// a result file: without two numbers the file goes to the result reader. A file opened with
// weights whose lines all hold two numbers is a two-column file and is read as one, with
// weight 1. Points whose values cannot be a measurement are dropped and counted.
#include "io/pv_file.h"

#include <string>
#include <vector>

#include "core/new_data.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/append_dialog_command.h"
#include "io/curve_table.h"
#include "io/io_texts.h"
#include "io/read_notes.h"
#include "io/read_notes_command.h"
#include "io/result_file.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

bool Blank(std::string_view line) { return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos; }
bool Comment(std::string_view line) {
  const size_t at = line.find_first_not_of(" \t\r\v\f");
  return at != std::string_view::npos && line[at] == '#';
}

// The numbers a line starts with, at most 3.
int LeadingNumbers(std::string_view line, float v[3]) {
  TextScanner in(line);
  int n = 0;
  while (n < 3 && in.Float(v[n])) ++n;
  return n;
}

}  // namespace

int ReadObservedCurve(Session& s, Host& host, std::string_view text, int withWeights,
                      const std::filesystem::path& name) {
  AnalysisData& d = s.data;
  // The first line that holds anything decides; a result file starts with its count alone.
  bool twoNumbersOnly = true;
  {
    LineSplitter lines(text);
    std::string_view line;
    bool decided = false;
    while (lines.Next(line)) {
      if (Blank(line) || Comment(line)) continue;
      float v[3];
      const int n = LeadingNumbers(line, v);
      if (!decided && n < 2) return -1;
      decided = true;
      if (n >= 3) {
        twoNumbersOnly = false;
        break;
      }
    }
    if (!decided) return -1;
  }

  bool cancelled = false;
  int start = 0;
  if (d.pointCount > 0) {
    const AppendChoice choice = AskAppendData(host);
    if (choice == AppendChoice::kCancel)
      cancelled = true;
    else if (choice == AppendChoice::kAppend)
      start = d.pointCount;
  }

  ReadNotes notes;
  int stored = 0;
  if (!cancelled) {
    const bool twoColumnFile = withWeights && twoNumbersOnly;
    notes.readAsTwoColumns = twoColumnFile;
    const int expected = withWeights && !twoColumnFile ? 3 : 2;
    const bool collect = d.dataKind == DataKind::kSection && start > 0;
    std::vector<PointRecord> appended;
    LineSplitter lines(text);
    std::string_view line;
    for (int i = start; i < kMaxPoints && lines.Next(line);) {
      if (Blank(line) || Comment(line)) continue;
      float v[3];
      if (LeadingNumbers(line, v) < expected) {
        notes.NoteSkippedLine(lines.lineNumber());
        continue;
      }
      const float fr = v[0];
      const float w = expected == 3 ? v[2] : (twoColumnFile ? 1.0f : d.weight[i]);
      if (!Positive(fr) || !Positive(v[1]) || !AllFinite({w})) {
        ++notes.invalidPoints;
        continue;
      }
      d.frequency[i] = fr;
      d.observedVelocity[i] = KmFromM(v[1]);
      d.weight[i] = w;
      if (start > 0) {
        d.groupNo[i] = ++d.appendCounter;
      } else {
        d.appendCounter = 0;
        d.groupNo[i] = 0;
      }
      if (i == 0) d.firstFrequency = fr;
      d.pointCount = i + 1;
      if (collect) appended.push_back(PointRecord{0.0f, d.observedVelocity[i], fr, w, d.groupNo[i]});
      ++i;
      ++stored;
    }
    if (!appended.empty()) {
      int cut = 0;
      AppendToSection(appended.data(), static_cast<int>(appended.size()), s.section, &cut);
      if (cut > 0) host.Message(Printf(Pick(io_texts::kCurvesCut, s.japaneseMessages).data(), cut));
    }
  }
  TellReadNotes(host, notes, name, s.japaneseMessages);

  if (stored > 0) {
    if (start == 0)
      ForgetDerivedFromPoints(d, s.view);
    else
      ForgetTheory(d, s.view);
  }
  SortPoints(d);
  MergeEqualFrequencies(d);
  d.dataLoaded = 1;
  d.initialModelState = InitialModelState::kNone;
  // The first frequency of the sorted table: the first point read is not the lowest when the
  // file is unsorted or points were appended.
  if (d.pointCount > 0) d.firstFrequency = d.frequency[0];
  UpdateFrequencyStep(d);
  return d.pointCount;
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

static int OpenCurveCommand(Session& s, Host& host, int withWeights) {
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

int OpenObservedCurveCommand(Session& s, Host& host) { return OpenCurveCommand(s, host, 1); }
int OpenObservedCurveOldCommand(Session& s, Host& host) { return OpenCurveCommand(s, host, 0); }

}  // namespace tavrin
