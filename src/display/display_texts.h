/*
 * Holds the captions, format strings and key prompts used by the plots and the display dialogs.
 * Texts with a conversion such as %f are printf formats, whose arguments must match in type and
 * order.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::display_texts {

// Drawn on the plots (English only).
inline constexpr const char* kCurveDistance = "curve=%d Distance=%fm";
// Takes one floating-point value; the blanks at both ends are part of the text.
inline constexpr const char* kRmse = " RMSE = %f ";
inline constexpr const char* kWeightScale = "Weight";
// Legend entries.
inline constexpr const char* kLegendObserved = "Observed";
// One decimal: an error of 12.34 reads 12.3 m/s.
inline constexpr const char* kLegendTheory = "Theoretical (RMSE %.1f m/s)";
inline constexpr const char* kLegendWeight = "Weight (right scale)";
inline constexpr const char* kLegendPrevious = "Previous curve";
inline constexpr const char* kLegendNext = "Next curve";
inline constexpr const char* kLegendCurrent = "Current curve";
inline constexpr const char* kLegendProfile = "S-wave velocity";
inline constexpr const char* kLegendVp = "P-wave velocity (Vp row)";
inline constexpr const char* kLegendPs = "PS logging Vs";
inline constexpr const char* kLegendNValue = "N-value (N row)";
// Plain text, not a format: printf would read the "% o" in it as a conversion.
inline constexpr const char* kLegendEnsemble = "Vs 5-95 % of the uncertainty ensemble";
inline constexpr const char* kLegendBand = "Vs +/- 2 standard deviations (linearized)";
// Takes the depth in metres; by the stated rule a longest wavelength of 90 m reads 30.0 m.
inline constexpr const char* kLegendResolved = "Depth the data resolve: %.1f m (longest wavelength / 3)";
// Titles of the velocity axis rows when more than one is shown.
inline constexpr const char* kRowVs = "Vs (m/s)";
inline constexpr const char* kRowVp = "Vp (m/s)";
inline constexpr const char* kRowN = "N";

// English first, then Japanese; a change of keys has to be made in both.
inline constexpr Text kSetMinimumFrequency{
    "Set minimum frequency by arrow keys (return to end)",
    "最小周波数を矢印キーで設定してください (Enterキーで決定)"};
inline constexpr Text kSetMaximumFrequency{
    "Set maximum frequency by arrow keys (return to end)",
    "最大周波数を矢印キーで設定してください (Enterキーで決定)"};

// Dialogs: titles and labels are the English texts (the front end translates them).
inline constexpr const char* kAxisTitle = "Axis configuration";
inline constexpr const char* kXAxis = "X-axis";
// The Y is a full-width character, so a search or lookup typed with an ASCII Y does not match.
inline constexpr const char* kYAxis = "Ｙ-axis";
// RowLabel joins these column names to an axis name, as in "X-axis Minimum".
inline constexpr const char* kMinimum = "Minimum";
inline constexpr const char* kMaximum = "Maximum";
inline constexpr const char* kInterval = "Interval";
inline constexpr const char* kScale = "Scale= 1/";

inline constexpr const char* kCurvesTitle = "Dispersion curves";
inline constexpr const char* kPlotCurves = "Plot curves";
// The three style captions are listed in this order in the dialog, where position decides the
// style.
inline constexpr const char* kSingle = "Single";
inline constexpr const char* kNextCurves = "Next curves";
inline constexpr const char* kAllCurves = "All curves";
inline constexpr const char* kShift = "Shift";
inline constexpr const char* kPlotQuality = "Plot quality";
inline constexpr const char* kLogScale = "Log scale frequency";
inline constexpr const char* kObservationLine = "Observation data line";

}  // namespace tavrin::display_texts
