#pragma once

#include <string_view>

#include "platform/texts.h"

namespace tavrin::editing_texts {

// "Min. and max. frequency" dialog; the English texts are also the field keys.
inline constexpr std::string_view kBandDialogTitle = "Min. and max. frequency";
inline constexpr std::string_view kBandDialogMinimum = "Min. frequency";
inline constexpr std::string_view kBandDialogMaximum = "Max. frequency";
inline constexpr std::string_view kBandDialogUnit = "Hz";
inline constexpr Text kBandOutOfRange{"%s: enter a number between 0 and 100000000.",
                                      "%s: 0 から 100000000 までの数値を入力してください。"};

// 2D median filter.
inline constexpr Text kFrequencyListLength{"nFrequency=%d", ""};

// Smoothing of the curves of a section.
inline constexpr Text kTooManyFrequencies{
    "The curves hold more than 500 distinct frequencies; the curves were not smoothed.",
    "分散曲線の周波数が500種類を超えるため、スムージングを行いませんでした。"};
inline constexpr Text kSmoothedCurveTooLong{
    "Curve %d would hold more than 201 points after the smoothing; the curves were not smoothed.",
    "スムージング後に曲線 %d の点数が201を超えるため、スムージングを行いませんでした。"};

// Smoothness of the velocity section.
inline constexpr Text kNoSectionModel{"There is no velocity section to measure.",
                                      "評価する速度断面がありません。"};

}  // namespace tavrin::editing_texts
