// The sibling programs pass a curve on the command line as '-'-separated items. Values are never
// negative, so every '-' is a separator; the count is read together with the '-' in front of it
// (as a sign) and its absolute value taken. Text that breaks the form ends the scan: the points
// read completely so far are kept.
#include "io/command_line.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/point_table.h"
#include "core/units.h"
#include "io/valid_values.h"
#include "platform/c_locale.h"

namespace tavrin {

namespace {

// strtol/strtof on a NUL-terminated copy: they stop at the terminator, never beyond the text.
bool ScanInt(const std::string& t, size_t pos, int& out, size_t* end = nullptr) {
  if (pos >= t.size()) return false;
  const char* begin = t.c_str() + pos;
  char* stop = nullptr;
  errno = 0;
  const long v = std::strtol(begin, &stop, 10);
  if (stop == begin) return false;
  out = static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
  if (end) *end = pos + static_cast<size_t>(stop - begin);
  return true;
}

bool ScanFloat(const std::string& t, size_t pos, float& out) {
  if (pos >= t.size()) return false;
  const char* begin = t.c_str() + pos;
  char* stop = nullptr;
  out = std::strtof(begin, &stop);
  return stop != begin;
}

}  // namespace

int ParseCommandLine(Session& s, std::string_view view) {
  CommandLineCurve& c = s.commandLine;
  c.pointCount = 0;
  if (view.empty()) {
    c.linked = 0;
    return 0;
  }
  c.linked = 1;
  ScopedCLocale cLocale;
  const std::string t(view);
  const size_t dash = t.find('-');
  if (dash == std::string::npos) return 0;  // not the sibling form: nothing to take

  int result = 0;
  size_t countPos;
  size_t step;
  const std::string_view after = std::string_view(t).substr(dash + 1);
  if (const size_t tag = after.find("MASW1D"); tag != std::string_view::npos) {
    s.data.dataKind = DataKind::kOneCurve;
    result = 2;
    countPos = t.find('-', dash + 1 + tag + 6);
    step = 2;
  } else if (after.find("MASW2D") != std::string_view::npos) {
    s.data.dataKind = DataKind::kSection;
    return 3;
  } else {
    // Only the two kinds of analysis exist; any other number (a date in a path) is no mode.
    int kind = 0;
    if (!ScanInt(t, dash + 1, kind) || (kind != 1 && kind != 2)) return 0;
    s.data.dataKind = static_cast<DataKind>(kind);
    countPos = dash + 2;
    step = 4;
  }
  int count = 0;
  if (countPos == std::string::npos || !ScanInt(t, countPos, count)) return result;
  count = count == INT_MIN ? INT_MAX : std::abs(count);
  if (count > kMaxPoints) count = kMaxPoints;

  size_t pos = countPos + step;
  int read = 0;
  for (int i = 0; i < count; ++i) {
    float v[3];
    bool complete = true;
    for (float& value : v) {
      if (pos > t.size()) pos = t.size();
      const size_t sep = t.find('-', pos);
      // A value that is not a number ends the scan; a NaN or an infinity is read, and left out
      // with the invalid points when the curve is taken.
      if (sep == std::string::npos || !ScanFloat(t, sep + 1, value)) {
        complete = false;
        break;
      }
      pos = sep + 1;
    }
    if (!complete) break;
    c.frequency[i] = v[0];
    c.velocity[i] = v[1];
    c.weight[i] = v[2];
    read = i + 1;
  }
  c.pointCount = read;
  return result;
}

int TakeCommandLineCurve(Session& s, ReadNotes* notes) {
  const CommandLineCurve& c = s.commandLine;
  AnalysisData& d = s.data;
  const int n = c.pointCount < 0 ? 0 : (c.pointCount > kMaxPoints ? kMaxPoints : c.pointCount);
  if (n == 0) return 0;
  // The rules of the curve file: invalid points left out and counted, the rest sorted by
  // frequency and equal frequencies merged.
  int held = 0;
  for (int i = 0; i < n; ++i) {
    if (!Positive(c.frequency[i]) || !Positive(c.velocity[i]) || !AllFinite({c.weight[i]})) {
      if (notes) ++notes->invalidPoints;
      continue;
    }
    d.frequency[held] = c.frequency[i];
    d.observedVelocity[held] = KmFromM(c.velocity[i]);
    d.weight[held] = c.weight[i] < 1.0f ? c.weight[i] : 1.0f;
    d.groupNo[held] = 0;
    ++held;
  }
  if (held == 0) return 0;
  d.pointCount = held;
  d.appendCounter = 0;
  SortPoints(d);
  MergeEqualFrequencies(d);
  d.dataLoaded = 1;
  d.initialModelState = InitialModelState::kNone;
  d.firstFrequency = d.frequency[0];
  UpdateFrequencyStep(d);
  return d.pointCount;
}

}  // namespace tavrin
