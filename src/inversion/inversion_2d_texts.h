/*
 * Pairs of English and Japanese texts for the section inversions, many of them printf patterns.
 * The placeholders of a pattern must agree in number, type and order with the arguments its caller
 * passes, and a translation must keep the same order.
 */
#pragma once

#include "platform/texts.h"

// Texts of the 2D initial model and the 2D inversions.
namespace tavrin::inversion_2d_texts {

inline constexpr Text kInterpolationError{"Error !", ""};
inline constexpr Text kMatrixSize{"Matrix size : m=%d n=%d\u3000", ""};
inline constexpr Text kCalculatingSection{"Calculating S-velocity model", "S波速度構造の計算中"};
inline constexpr Text kJointTheory{" Iteration=%d calculating theoretical data. shot=%d error=%d", ""};
inline constexpr Text kJointDerivative{" Iteration=%d. calculating derivative for shot=%d. layer=%d. error=%d", ""};
inline constexpr Text kDataError{" Data error !", ""};
// Takes the same three values in the same order as kJointIteration, so one call can format either;
// the asterisk tells the two lines apart.
inline constexpr Text kJointIterationClipped{" iter=%d RMS=%f e=%f * ", ""};
inline constexpr Text kJointIteration{" iter=%d RMS=%f e=%f  ", ""};
inline constexpr Text kJointCompleted{"Inversion has been completed ! error = %d",
                                      "インバージョンは終了しました ! error = %d"};
inline constexpr Text kLineNeedsMemory{
    "This line needs about %d MB; this machine can give it about %d MB now. Nothing has been changed: "
    "invert fewer curves or layers at a time, or free memory.",
    "この測線の計算には約 %d MB のメモリが必要ですが、現在使えるのは約 %d MB です。何も変更していません。"
    "曲線数か層数を減らすか、メモリを空けてください。"};
inline constexpr Text kPerCurveCompleted{"Inversion is comleted ! \n", ""};
// Ends in a line break because the per-curve command appends one for each failed curve to a single
// message.
inline constexpr Text kPerCurveError{"inversion error : curve = %d \n", ""};
// This text or kPerCurve is chosen by the constraint switch. Both receive the loop index, so the
// first curve reads curve=0.
inline constexpr Text kPerCurveConstrained{" MASW:2D inversion with constraint. curve=%d", ""};
inline constexpr Text kPerCurve{" MASW:2D inversion. curve=%d", ""};

}  // namespace tavrin::inversion_2d_texts
