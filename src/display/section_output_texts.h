/*
 * Wording for the section plot, its launch messages and the file dialog. Text pairs hold English,
 * then Japanese, and Pick chooses by the language flag; plain strings are the same in both.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::section_output_texts {

// The trailing space goes into the plot file; DrawSectionPicture strips it.
inline constexpr Text kPanelTitle{"Surface-wave method ", "表面波探査解析結果"};
inline constexpr Text kLineIdSuffix{" : Line ID=%s", "：測線ID=%s"};
inline constexpr Text kValueName{"S-velocity", "S波速度"};
// The axis names are Japanese in both languages.
inline constexpr const char* kDistanceAxis = "距　離　程";
inline constexpr const char* kElevationAxis = "標　高";
inline constexpr const char* kMetres = "(m)";

inline constexpr Text kCannotExecute{"Can not execute Stravel. Please set the location of Stravel.exe",
                                     ""};
inline constexpr Text kPlotterNotStarted{"Stravel could not be started. Show the section in Tavrin's own window?",
                                        "Stravelを起動できませんでした。Tavrinのｳｨﾝﾄﾞｳで断面図を表示しますか？"};
inline constexpr Text kShowInTavrin{"Show in Tavrin", "Tavrinで表示"};
inline constexpr Text kLocatePlotter{"Locate Stravel.exe...", "Stravel.exeの場所を指定..."};
// Takes the file name, then the reason. Both languages get the same arguments, so their
// placeholders must agree in number and order.
inline constexpr Text kCannotWrite{"Cannot write the section plot file %s: %s",
                                   "断面図ファイル %s を書き込めません: %s"};
inline constexpr Text kSectionDoesNotFit{"The section cannot be shown: %s",
                                         "二次元速度構造を表示できません: %s"};

// File dialog of the plotter's location.
inline constexpr const char* kPlotterFileName = "Stravel.exe";

}  // namespace tavrin::section_output_texts
