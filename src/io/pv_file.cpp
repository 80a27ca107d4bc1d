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
#include "io/curve_table.h"
#include "io/io_texts.h"
#include "io/read_notes.h"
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

CurveTextShape InspectCurveText(std::string_view text) {
  // The first line that holds anything decides; a result file starts with its count alone.
  CurveTextShape shape;
  {
    LineSplitter lines(text);
    std::string_view line;
    bool decided = false;
    while (lines.Next(line)) {
      if (Blank(line) || Comment(line)) continue;
      float v[3];
      const int n = LeadingNumbers(line, v);
      if (!decided && n < 2) return shape;
      decided = true;
      if (n >= 3) {
        shape.twoNumbersOnly = false;
        break;
      }
    }
    shape.isCurve = decided;
  }

  return shape;
}

CurveReadResult TakeObservedCurve(Session& s, std::string_view text, int withWeights, const CurveTextShape& shape,
                                  int start, bool read) {
  AnalysisData& d = s.data;
  CurveReadResult r;
  ReadNotes& notes = r.notes;
  int stored = 0;
  if (read) {
    const bool twoColumnFile = withWeights && shape.twoNumbersOnly;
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
      AppendToSection(appended.data(), static_cast<int>(appended.size()), s.section, &r.curvesCut);
    }
  }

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
  r.pointCount = d.pointCount;
  return r;
}


}  // namespace tavrin
