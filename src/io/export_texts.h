#pragma once

#include "platform/texts.h"

namespace tavrin::export_texts {

// Files of the model exports and of the line's XML file.
inline constexpr Text kDepthProfileFilter{"Depth profile(*.*)", ""};
inline constexpr Text kKorlaspFilter{"KORLASP file(*.dat)", ""};
inline constexpr Text kTravelTimeTooDeep{
    "The top of the half-space is deeper than 1000 km or not a number; no travel times were written.",
    "半無限層の上端が1000 kmより深いか数値でないため、走時を書き出しませんでした。"};
inline constexpr Text kExportNotSaved{"Cannot save %s: %s", "%s を保存できません: %s"};

// Recording the result file in the line's XML file; the file is left as it was.
inline constexpr Text kXmlCannotRead{
    "Cannot read %s: %s\nThe result file name was not recorded in it.",
    "%s を読み込めません: %s\n結果ファイル名は記録されていません。"};
inline constexpr Text kXmlNotWellFormed{
    "%s is not a well-formed XML file (%s).\nThe result file name was not recorded in it.",
    "%s は正しいXMLファイルではありません（%s）。\n結果ファイル名は記録されていません。"};
inline constexpr Text kXmlNotSaved{
    "Cannot save %s: %s\nThe result file name was not recorded in it.",
    "%s を保存できません: %s\n結果ファイル名は記録されていません。"};

}  // namespace tavrin::export_texts
