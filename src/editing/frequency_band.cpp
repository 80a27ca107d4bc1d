/*
 * Cuts observed curves down to a frequency band. Both trims flag the points to keep and leave the
 * compaction to a shared helper for the table or the section. For a section, ApplyFrequencyBand
 * trims the stored curves, then drops the emptied ones, then loads the current curve; the load
 * must come last because the removal can change its index.
 */
#include "editing/frequency_band.h"

#include <algorithm>
#include <array>

#include "core/point_table.h"
#include "core/section_access.h"
#include "editing/point_compaction.h"

namespace tavrin {

namespace {

// Both bounds belong to the band: 5 to 30 keeps points at 5 and at 30. With crossed bounds, such
// as 30 to 5, no point passes.
bool InBand(float f, float lo, float hi) { return lo <= f && f <= hi; }

}  // namespace

int TrimCurveToBand(AnalysisData& d, float minFrequency, float maxFrequency) {
  std::array<char, kMaxPoints> keep{};
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
    keep[i] = InBand(d.frequency[i], minFrequency, maxFrequency);
  return KeepTablePoints(d, keep.data());
}

int TrimSectionCurveToBand(SectionModel& s, int k, float minFrequency, float maxFrequency) {
  if (k < 0 || k > s.allocatedCurves()) return 0;
  std::vector<char> keep(UsedPoints(s, k));
  for (size_t i = 0; i < keep.size(); ++i)
    keep[i] = InBand(s.curveFrequency[k][i], minFrequency, maxFrequency);
  return KeepSectionPoints(s, k, keep.data());
}

bool SectionFrequencyExtent(const SectionModel& s, float& lowest, float& highest) {
  float lo = 1.0e7f, hi = -1.0e7f;
  bool any = false;
  for (int k = 0; k < UsedCurves(s); ++k)
    for (int i = 0; i < UsedPoints(s, k); ++i) {
      lo = std::min(lo, s.curveFrequency[k][i]);
      hi = std::max(hi, s.curveFrequency[k][i]);
      any = true;
    }
  // Without points the caller's values stay untouched, not set to the starting limits.
  if (any) {
    lowest = lo;
    highest = hi;
  }
  return any;
}

// For point counts 4, 0, 0, 3 the last curve moves to index 1. A current curve of 3 becomes 1, as
// two curves before it went; a current curve of 1, itself removed, stays 1 and so names the next
// one left.
int RemoveEmptyCurves(SectionModel& s, int* currentCurve) {
  const int curves = UsedCurves(s);
  const int current = currentCurve ? *currentCurve : 0;
  int kept = 0;
  int removedBeforeCurrent = 0;
  for (int k = 0; k < curves; ++k) {
    const int n = UsedPoints(s, k);
    if (n == 0) {
      if (k < current) ++removedBeforeCurrent;
      continue;
    }
    // `kept` never runs ahead of k, so copying downward cannot overwrite a curve that is still to
    // be read.
    if (kept != k) {
      s.curvePosition[kept] = s.curvePosition[k];
      s.curveSpread[kept] = s.curveSpread[k];
      s.curvePointCount[kept] = n;
      for (int i = 0; i < n; ++i) CopySectionPoint(s, k, i, kept, i);
    }
    ++kept;
  }
  for (int k = kept; k < curves; ++k) s.curvePointCount[k] = 0;
  s.curveCount = kept;
  // The inner max keeps the clamp range valid when no curve is left; the index is then 0.
  if (currentCurve) *currentCurve = std::clamp(current - removedBeforeCurrent, 0, std::max(kept - 1, 0));
  return curves - kept;
}

int ApplyFrequencyBand(AnalysisData& d, SectionModel& s) {
  if (d.dataKind != DataKind::kSection) {
    TrimCurveToBand(d, d.minFrequency, d.maxFrequency);
    RefreshFrequencyExtent(d);
    return d.pointCount;
  }
  // Section curves are trimmed where they are stored, so their calculated velocities and tags
  // stay with their points.
  for (int k = 0; k < UsedCurves(s); ++k) TrimSectionCurveToBand(s, k, d.minFrequency, d.maxFrequency);
  RemoveEmptyCurves(s, &d.currentCurve);
  LoadCurve(d, s, d.currentCurve);
  ResetAllMarks(d);
  return d.pointCount;
}

}  // namespace tavrin
