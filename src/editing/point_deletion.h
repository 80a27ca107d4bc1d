#pragma once

#include "core/analysis_data.h"
#include "core/section_model.h"

namespace tavrin {

// Removes the marked points of the current curve. Returns the number removed.
int DeleteMarkedPoints(AnalysisData& d);

// The same, also from the stored section curve when the current curve is one of a section
// (dataKind 2), which is then stored back; all marks are cleared. Returns the number removed.
int DeleteMarkedPoints(AnalysisData& d, SectionModel& sec);

}  // namespace tavrin
