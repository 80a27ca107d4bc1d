#pragma once

#include "core/analysis_data.h"
#include "core/section_model.h"

namespace tavrin {

// Keeps the points of the current curve with minFrequency <= frequency <= maxFrequency (Hz), in
// order. Returns the number kept.
int TrimCurveToBand(AnalysisData& d, float minFrequency, float maxFrequency);
// The same for curve k of the section.
int TrimSectionCurveToBand(SectionModel& s, int k, float minFrequency, float maxFrequency);

// Lowest and highest frequency (Hz) of any point of any section curve; false when there is none.
bool SectionFrequencyExtent(const SectionModel& s, float& lowest, float& highest);

// Removes the curves without points, the others keeping their order (the model columns stay
// where they are). *currentCurve follows its curve, or the next one left when its own curve went.
// Returns the number of curves removed.
int RemoveEmptyCurves(SectionModel& s, int* currentCurve);

// Trims the current curve (one-curve analysis) or every curve of the section to the band of
// `d`; a section loses the curves left empty and the current curve is loaded again. Returns the
// number of points of the current curve.
int ApplyFrequencyBand(AnalysisData& d, SectionModel& s);

}  // namespace tavrin
