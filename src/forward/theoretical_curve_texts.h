#pragma once

#include "platform/texts.h"

namespace tavrin::texts {

inline constexpr Text kCalculatingCurve{" Calculating dispersion curve !", ""};
inline constexpr Text kCalculationError{"Calculation error! error=%d", ""};
inline constexpr Text kSectionCurveProgress{" calculating theoretical data ! shot=%d", ""};
inline constexpr Text kSectionRmse{"RMSE=%f", ""};
inline constexpr Text kFileNotOpened{"ﾌｧｲﾙを開けませんでした", ""};
inline constexpr Text kCompleted{" Completed ! ", ""};

}  // namespace tavrin::texts
