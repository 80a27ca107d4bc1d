#pragma once

#include "core/analysis_data.h"
#include "core/section_model.h"

namespace tavrin {

// Keeps the points i of the point table with keep[i] != 0, in order; every per-point column
// moves with its point. Returns the new pointCount.
int KeepTablePoints(AnalysisData& d, const char* keep);

// The same for curve k of the section (frequency, velocity, calculated velocity, weight, tag).
int KeepSectionPoints(SectionModel& s, int k, const char* keep);

// Copies point i of curve k to point j of curve m (every per-point array of the section).
void CopySectionPoint(SectionModel& s, int k, int i, int m, int j);

// firstFrequency, lastFrequency and frequencyStep describe the points again after some were
// removed; an empty table keeps its last values.
void RefreshFrequencyExtent(AnalysisData& d);

}  // namespace tavrin
