/*
 * Texts for the initial model and the least-squares inversion, each an English and Japanese pair.
 * Those with placeholders are printf patterns, so changing a placeholder means changing the
 * arguments at each place of use.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::inversion_texts {

inline constexpr Text kNoNValueData{"No N-value data", ""};
// Under "Depth =" of the initial-model dialog: the longest wavelength (m) and a third of it.
inline constexpr Text kDepthNote{"Longest wavelength %.0f m: the data reach about %.0f m down (a depth to try)",
                                 "最長波長 %.0f m: データが捉えるのは深さ約 %.0f m まで (深さの目安)"};
inline constexpr Text kInversionError{"Inversion error! error=%d", ""};
inline constexpr Text kGaussFatal{"Fatal error in Gauss Elimination", ""};
// The per-curve section command also shows this, on the progress line below the curve's title.
inline constexpr Text kLsmStart{" Non-linear least square method !", ""};
inline constexpr Text kCurveNo{"curve=%d", ""};
inline constexpr Text kCalculatingTheory{" calculating theoretical data !", ""};
inline constexpr Text kCalculatingDerivative{" calculating derivative for %d !", ""};
inline constexpr Text kRmse{" RMSE= %f !", ""};
inline constexpr Text kRmseIncreased{"RMSE has increased! inversion is interrupted", ""};
inline constexpr Text kJacobianDone{" Jacobian matrix has been completed ", ""};
inline constexpr Text kNormalDone{" Normal equation has been completed ", ""};
inline constexpr Text kGaussDone{" Gauss completed ", ""};
// Expects an integer and then two floating-point values, as kIteration does. The two must stay
// interchangeable in their arguments; only the asterisk marks this one.
inline constexpr Text kIterationClipped{" iter=%d RMS=%f e=%f * ", ""};
inline constexpr Text kIteration{" iter=%d RMS=%f e=%f   ", ""};
inline constexpr Text kNowCalculating{"Now calculating!", ""};

}  // namespace tavrin::inversion_texts
