#pragma once

#include "platform/texts.h"

namespace tavrin::forward_texts {

// Messages of the dispersion solver (English only).
inline constexpr Text kSolverParameterError{"Parameter error !", ""};
inline constexpr Text kSolverStepCountError{"kx error !", ""};
inline constexpr Text kSolverNegativeEps{"eps=0", ""};
inline constexpr Text kSolverFinalEvaluationError{"raymrxf error 3 !", ""};
inline constexpr Text kSolverPredictionError{"raymrxf error 0 !", ""};
inline constexpr Text kSolverFrequencyFailed{"error 2", ""};
inline constexpr Text kSolverFirstFrequencyFailed{"error 3", ""};
// printf format: n, df, dc, fmin, fmax, cmin, cmax.
inline constexpr Text kSolverGridParameters{"n=%d df=%f dc=%f fmn=%f fmx=%f cmn=%f cmx=%f", ""};

}  // namespace tavrin::forward_texts
