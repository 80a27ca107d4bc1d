/*
 * Pairs an English and a Japanese wording for the labels, title addition and notes of a section
 * picture. Several are printf formats, so both wordings of a pair must take the same arguments in
 * the same order, because one call has to serve either language.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::section_picture_texts {

inline constexpr Text kDistance{"Distance (m)", "距離程 (m)"};
inline constexpr Text kElevation{"Elevation (m)", "標高 (m)"};
inline constexpr Text kDepth{"Depth (m)", "深度 (m)"};
inline constexpr Text kVelocity{"Vs (m/s)", "S波速度 (m/s)"};
// Takes a double for %g, then a double for the scale.
inline constexpr Text kExaggeration{"Vertical exaggeration %g:1, horizontal scale 1:%.0f",
                                    "鉛直誇張 %g倍, 水平縮尺 1:%.0f"};
inline constexpr Text kTrueAspect{"True aspect (no vertical exaggeration), scale 1:%.0f",
                                  "縦横等倍 (鉛直誇張なし), 縮尺 1:%.0f"};
inline constexpr Text kColours{"Colours: slow = dark, fast = bright; %d levels of %.0f m/s",
                               "色: 低速 = 暗色, 高速 = 明色; %d 段階, 間隔 %.0f m/s"};
inline constexpr Text kMidpoints{"Triangles: midpoints of the curves' spreads", "▼: 各分散曲線の測線中点"};
inline constexpr Text kBandWidth{"5-95 % band / median (%)", "5-95 % 幅 / 中央値 (%)"};
// Begins with a separator because it continues a text already written.
inline constexpr Text kBandTitle{" - relative width of the 5-95 % band", " - 5-95 % 幅の相対値"};
inline constexpr Text kBandColours{"Colours: narrow band = dark, wide = bright; %d levels of %.1f %%; grey: no band",
                                   "色: 幅が狭い = 暗色, 広い = 明色; %d 段階, 間隔 %.1f %%; 灰色: 幅なし"};
inline constexpr Text kBorehole{"N-value", "N値"};
inline constexpr Text kPsLog{"PS log Vs", "PS検層 Vs"};

}  // namespace tavrin::section_picture_texts
