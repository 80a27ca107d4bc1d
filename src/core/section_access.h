#pragma once

#include <algorithm>

#include "core/analysis_data.h"
#include "core/section_model.h"

namespace tavrin {

// Counts of a section as far as its arrays hold them: a count read from a file or handed over by
// another program is never trusted past the allocation.
inline int UsedCurves(const SectionGrid& s) { return std::clamp(s.curveCount, 0, s.allocatedCurves()); }
inline int UsedPoints(const SectionGrid& s, int k) {
  return std::clamp(s.curvePointCount[k], 0, s.allocatedPoints());
}

// All marks of the point table cleared, also those past pointCount.
inline void ResetAllMarks(AnalysisData& d) { d.pointMark.fill(-1.0f); }

}  // namespace tavrin
