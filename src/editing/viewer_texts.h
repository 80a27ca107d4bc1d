#pragma once

#include "platform/texts.h"

namespace tavrin::texts {

inline constexpr Text kCannotLaunchViewer{"Can not launch Ombrascope. ", ""};
inline constexpr Text kViewerProgramName{"Ombrascope.exe", ""};
inline constexpr Text kViewerBlockFailed{
    "The data for Ombrascope could not be prepared (%s).",
    "Ombrascope へのデータを準備できませんでした (%s)。"};
inline constexpr Text kCannotWriteFile{"Cannot write the file %s", "ファイル %s を書き込めません"};

}  // namespace tavrin::texts
