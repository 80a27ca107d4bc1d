/*
 * Drops unwanted points from the point table or a section curve by moving the kept ones forward
 * within the same arrays. The caller supplies one keep flag per point, and the count is lowered
 * once the moves are done. RefreshFrequencyExtent is a separate step for the caller to run after
 * the table has shrunk.
 */
#include "editing/point_compaction.h"

#include <algorithm>

#include "core/point_table.h"
#include "core/section_access.h"

namespace tavrin {

// The write index never passes the read index, so no point is overwritten before it is read. Flags
// 1,0,1,1 move points 0,2,3 to 0,1,2 and return 3. A new per-point column must be added here, or
// its values would stay behind with the wrong points.
int KeepTablePoints(AnalysisData& d, const char* keep) {
  const int n = std::clamp(d.pointCount, 0, kMaxPoints);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    d.frequency[kept] = d.frequency[i];
    d.observedVelocity[kept] = d.observedVelocity[i];
    d.calculatedVelocity[kept] = d.calculatedVelocity[i];
    d.weight[kept] = d.weight[i];
    d.groupNo[kept] = d.groupNo[i];
    d.pseudoDepth[kept] = d.pseudoDepth[i];
    d.pointMark[kept] = d.pointMark[i];
    ++kept;
  }
  d.pointCount = kept;
  return kept;
}

// Neither the indices nor curvePointCount are handled here; the caller keeps both right.
void CopySectionPoint(SectionModel& s, int k, int i, int m, int j) {
  s.curveFrequency[m][j] = s.curveFrequency[k][i];
  s.curveVelocity[m][j] = s.curveVelocity[k][i];
  s.curveCalculated[m][j] = s.curveCalculated[k][i];
  s.curveWeight[m][j] = s.curveWeight[k][i];
  s.curveTag[m][j] = s.curveTag[k][i];
}

// A return of 0 can mean a refused curve index, which changes nothing, or a curve that lost all
// its points.
int KeepSectionPoints(SectionModel& s, int k, const char* keep) {
  if (k < 0 || k > s.allocatedCurves()) return 0;
  const int n = UsedPoints(s, k);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    CopySectionPoint(s, k, i, k, kept);
    ++kept;
  }
  s.curvePointCount[k] = kept;
  return kept;
}

void RefreshFrequencyExtent(AnalysisData& d) {
  if (d.pointCount <= 0) return;
  d.firstFrequency = d.frequency[0];
  UpdateFrequencyStep(d);
}

}  // namespace tavrin
