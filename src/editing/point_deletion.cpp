#include "editing/point_deletion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/point_table.h"
#include "core/section_access.h"
#include "editing/point_compaction.h"

namespace tavrin {

namespace {


int MarkedCount(const AnalysisData& d) {
  int m = 0;
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) m += IsMarked(d, i);
  return m;
}

}  // namespace

int DeleteMarkedPoints(AnalysisData& d) {
  std::array<char, kMaxPoints> keep{};
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) keep[i] = !IsMarked(d, i);
  const int before = d.pointCount;
  KeepTablePoints(d, keep.data());
  return before - d.pointCount;
}

bool DeleteEnabled(const Session& s) { return s.view.displayMode == DisplayMode::kCurves && MarkedCount(s.data) > 0; }

int DeleteCommand(Session& s, Host& host) {
  if (s.view.displayMode != DisplayMode::kCurves) return 0;
  AnalysisData& d = s.data;
  SectionModel& sec = s.section;
  const int k = d.currentCurve;
  const bool section = d.dataKind == DataKind::kSection && k >= 0 && k < UsedCurves(sec);
  // The stored curve drops the same points, so that its calculated velocities and tags stay
  // with theirs; the rest of each point is stored back from the table.
  if (section && UsedPoints(sec, k) == d.pointCount) {
    std::vector<char> keep(d.pointCount);
    for (int i = 0; i < d.pointCount; ++i) keep[i] = !IsMarked(d, i);
    KeepSectionPoints(sec, k, keep.data());
  }
  const int removed = DeleteMarkedPoints(d);
  RefreshFrequencyExtent(d);
  if (section) StoreCurvePoints(d, sec, k);
  ResetAllMarks(d);
  host.Redraw();
  return removed;
}

bool ResamplingEnabled(const Session& s) { return s.data.pointCount > 0; }

int ResamplingCommand(Session&, Host&) { return 0; }

}  // namespace tavrin
