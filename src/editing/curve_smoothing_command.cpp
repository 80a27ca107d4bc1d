/*
 * Runs the smoothing commands on the session and redraws after a change. The two section commands
 * first build the list of distinct frequencies and stop with a message when it overflows. They
 * then write a diagnostic file and change the section's curves, and finally reload the current
 * curve, because the point table is separate from the section's storage.
 */
#include "editing/curve_smoothing_command.h"

#include <array>
#include <string>

#include "core/point_table.h"
#include "core/section_access.h"
#include "editing/curve_smoothing.h"
#include "io/diagnostic_file.h"
#include "editing/editing_texts.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// After the section curves changed, the point table shows the current curve again; the marks
// referred to the old points.
void ReloadCurrentPoints(Session& s) {
  // With a current curve outside the section the table is left as it is, but the marks are still
  // cleared.
  if (s.data.currentCurve >= 0 && s.data.currentCurve < UsedCurves(s.section))
    LoadCurvePoints(s.data, s.section, s.data.currentCurve);
  ResetAllMarks(s.data);
}

}  // namespace

CommandResult SmoothIndividualCurvesCommand(Session& s, Host& host) {
  SmoothEveryCurve(s.data, s.section);
  host.Redraw();
  return CommandResult::kDone;
}

// The frequency list of the section, or a message why the section cannot be smoothed.
static bool BuildSectionFrequencyList(const Session& s, Host& host, FrequencyList& list) {
  // Only an overflow gives a negative result; a section without points passes with an empty list.
  if (BuildFrequencyList(s.section, list) >= 0) return true;
  host.Message(Pick(editing_texts::kTooManyFrequencies, s.japaneseMessages));
  return false;
}

bool SmoothMultipleCurvesEnabled(const Session& s) { return s.data.dataKind == DataKind::kSection; }

CountedResult SmoothMultipleCurvesCommand(Session& s, Host& host) {
  if (!SmoothMultipleCurvesEnabled(s)) return {CommandResult::kCancelled, 0};
  FrequencyList list;
  if (!BuildSectionFrequencyList(s, host, list)) return {CommandResult::kFailed, 0};
  std::array<PointRecord, kMaxFrequencyList> average;
  std::array<int, kMaxFrequencyList> counts{};
  AverageSectionCurve(s.section, list, average.data(), counts.data());
  std::string text;
  for (int e = 0; e < list.count; ++e)
    AppendPrintf(text, "%d %f %f \n", counts[e], average[e].frequency, average[e].observedVelocity);
  // Written ahead of the capacity check, so the average can be looked at even when the smoothing
  // is refused. A failed write is reported but does not stop the command.
  WriteDiagnosticFile(s, host, "AverageDispersionCurve.txt", text);

  // A curve cut to its capacity would lose its highest frequencies: refuse instead.
  const int tooLong = FirstCurveOverCapacity(s.section, average.data(), list.count);
  if (tooLong >= 0) {
    host.Message(Printf(Pick(editing_texts::kSmoothedCurveTooLong, s.japaneseMessages).data(), tooLong));
    return {CommandResult::kFailed, 0};
  }
  // Every curve has been checked by now, so a refusal above leaves the whole section unchanged.
  AppendToSection(average.data(), list.count, s.section);
  ReloadCurrentPoints(s);
  host.Redraw();
  // The number returned is that of the averaged frequencies, not of the curves changed.
  return {CommandResult::kDone, list.count};
}

bool MedianFilterEnabled(const Session& s) { return s.data.dataKind == DataKind::kSection; }

CountedResult MedianFilterCommand(Session& s, Host& host) {
  if (!MedianFilterEnabled(s)) return {CommandResult::kCancelled, 0};
  FrequencyList list;
  if (!BuildSectionFrequencyList(s, host, list)) return {CommandResult::kFailed, 0};
  host.Message(Printf(Pick(editing_texts::kFrequencyListLength, s.japaneseMessages).data(), list.count));
  std::string log;
  const int filtered = MedianFilterSection(s.section, list, &log);
  // The section is already filtered here, so a failed write costs only the log.
  WriteDiagnosticFile(s, host, "median_filter.txt", log);
  ReloadCurrentPoints(s);
  host.Redraw();
  return {CommandResult::kDone, filtered};
}

}  // namespace tavrin
