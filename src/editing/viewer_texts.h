/*
 * Holds the messages and button labels of the viewer hand-over, each as an English and a Japanese
 * text, from which Pick selects by the message language.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::viewer_texts {

inline constexpr Text kCannotLaunchViewer{"Can not launch Ombrascope. ", ""};
// When the program has a plot window of its own, it is offered first.
inline constexpr Text kViewerNotStarted{"Ombrascope could not be started. Show the plot in Tavrin's own window?",
                                        "Ombrascopeを起動できませんでした。Tavrinのｳｨﾝﾄﾞｳでｸﾞﾗﾌを表示しますか？"};
inline constexpr Text kShowInTavrin{"Show in Tavrin", "Tavrinで表示"};
inline constexpr Text kLocateViewer{"Locate Ombrascope...", "Ombrascopeの場所を指定..."};
// Serves as both the suggested file name and the filter label when the user locates the program.
inline constexpr Text kViewerProgramName{"Ombrascope.exe", ""};
// The %s receives the reason the block could not be created; keep one in each language.
inline constexpr Text kViewerBlockFailed{
    "The data for Ombrascope could not be prepared (%s).",
    "Ombrascope へのデータを準備できませんでした (%s)。"};
inline constexpr Text kCannotWriteFile{"Cannot write the file %s", "ファイル %s を書き込めません"};

}  // namespace tavrin::viewer_texts
