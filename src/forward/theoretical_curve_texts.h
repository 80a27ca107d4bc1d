/*
 * Message texts for the theoretical-curve commands, held as pairs from which Pick chooses by the
 * japaneseMessages flag; several are printf formats.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::theoretical_curve_texts {

inline constexpr Text kCalculatingCurve{" Calculating dispersion curve !", ""};
inline constexpr Text kCalculationError{"Calculation error! error=%d", ""};
inline constexpr Text kSectionCurveProgress{" calculating theoretical data ! shot=%d", ""};
inline constexpr Text kSectionRmse{"RMSE=%f", ""};
inline constexpr Text kFileNotOpened{"ﾌｧｲﾙを開けませんでした", ""};
inline constexpr Text kCompleted{" Completed ! ", ""};
// Both wordings must keep the same conversions in the same order, since one argument list serves
// either.
inline constexpr Text kLayerRefused{"Layer %d: Vp, Vs, density and thickness must be numbers above 0.",
                                    "層 %d: Vp, Vs, 密度と層厚は 0 より大きい数にしてください。"};
inline constexpr Text kLayerCountRefused{"The number of layers must lie between 1 and %d.",
                                         "層数は 1 から %d の間にしてください。"};
// Takes the file name first, then the count.
inline constexpr Text kModelValuesRefused{
    "%s: %d model values that are not a number or not above 0 were refused; the default model's values are kept.",
    ""};

}  // namespace tavrin::theoretical_curve_texts
