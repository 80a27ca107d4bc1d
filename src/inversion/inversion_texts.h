#pragma once

#include "platform/texts.h"

namespace tavrin::texts {

inline constexpr Text kNoNValueData{"No N-value data", ""};
inline constexpr Text kInversionError{"Inversion error! error=%d", ""};
inline constexpr Text kGaussFatal{"Fatal error in Gauss Elimination", ""};
inline constexpr Text kLsmStart{" Non-linear least square method !", ""};
inline constexpr Text kCurveNo{"curve=%d", ""};
inline constexpr Text kCalculatingTheory{" calculating theoretical data !", ""};
inline constexpr Text kCalculatingDerivative{" calculating derivative for %d !", ""};
inline constexpr Text kRmse{" RMSE= %f !", ""};
inline constexpr Text kRmseIncreased{"RMSE has increased! inversion is interrupted", ""};
inline constexpr Text kJacobianDone{" Jacobian matrix has been completed ", ""};
inline constexpr Text kNormalDone{" Normal equation has been completed ", ""};
inline constexpr Text kGaussDone{" Gauss completed ", ""};
inline constexpr Text kIterationClipped{" iter=%d RMS=%f e=%f * ", ""};
inline constexpr Text kIteration{" iter=%d RMS=%f e=%f   ", ""};
inline constexpr Text kNowCalculating{"Now calculating!", ""};

}  // namespace tavrin::texts
