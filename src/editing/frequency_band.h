#pragma once

#include "core/analysis_data.h"
#include "core/section_model.h"
#include "core/session.h"
#include "platform/host.h"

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

// "Set min. and max. frequency": the band dialog, then the band is applied.
int SetFrequencyBandCommand(Session& s, Host& host);

// "Set min. and max. frequency (by arrow key)": the minimum is moved first; a section starts
// from its full frequency extent and shows all curves.
int StartBandEditorCommand(Session& s, Host& host);

enum class BandEditorKey { Left, Right, Return };
// A key while the band editor is active: Left/Right move the bound being edited by the step,
// Return moves on to the maximum and then applies the band and ends the editor. Returns false,
// doing nothing, when the editor is not active (the key keeps its usual meaning).
bool BandEditorKeyPress(Session& s, Host& host, BandEditorKey key);

}  // namespace tavrin
