#include "editing/point_deletion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/point_table.h"
#include "core/section_access.h"
#include "editing/point_compaction.h"

namespace tavrin {

int DeleteMarkedPoints(AnalysisData& d) {
  std::array<char, kMaxPoints> keep{};
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) keep[i] = !IsMarked(d, i);
  const int before = d.pointCount;
  KeepTablePoints(d, keep.data());
  return before - d.pointCount;
}

int DeleteMarkedPoints(AnalysisData& d, SectionModel& sec) {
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
  return removed;
}

}  // namespace tavrin
