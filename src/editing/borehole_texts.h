/*
 * Holds the texts of the borehole comparison commands, English first and then Japanese; both file
 * filters read the same in either language.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::borehole_texts {

inline constexpr Text kNComparisonFilter{"N comparison file(*.*)", "N comparison file(*.*)"};
inline constexpr Text kPsComparisonFilter{"PS comparison file(*.*)", "PS comparison file(*.*)"};
inline constexpr Text kNoModelToCompare{"There is no velocity model to compare with.",
                                        "比較する速度モデルがありません。"};

}  // namespace tavrin::borehole_texts
