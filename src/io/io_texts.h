#pragma once

#include "platform/texts.h"

namespace tavrin::texts {

inline constexpr Text kCannotOpenFile{"Cannot open file", "ファイルを開けません"};
inline constexpr Text kObservationFilter{"Observation data(*.pv)", "Observation data(*.pv)"};
inline constexpr Text kSkippedPoints{
    "%d points with an invalid value (not a number, or a frequency not above 0) were skipped.",
    "不正な値（数値でない、または周波数が0以下）の点 %d 個を読み飛ばしました。"};
inline constexpr Text kCurvesCut{
    "%d curves would hold more than 201 points after the append; each keeps its 201 lowest frequencies.",
    "追加後に201点を超える曲線が %d 本あります。各曲線は周波数の低い201点を残します。"};

}  // namespace tavrin::texts
