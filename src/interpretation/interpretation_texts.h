#pragma once

#include "platform/texts.h"

namespace tavrin::interpretation_texts {

// The ground-type command exists in the Japanese menu only; its result is always in Japanese.
inline constexpr Text kGroundTypeFound{"特性値 = %f s : 地盤種別 = %d", ""};
inline constexpr Text kGroundTypeLowerBound{"特性値 >= %f s : 地盤種別 >= %d", ""};

inline constexpr Text kAmplificationFileFailed{"Cannot write the file %s", "ファイル %s を書き込めません"};

}  // namespace tavrin::interpretation_texts
