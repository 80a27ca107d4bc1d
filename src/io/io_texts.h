/*
 * Gives the reading and saving code its messages, dialog filters and item names as pairs of an
 * English and a Japanese text, one of which is picked by the session's language flag. Many are
 * printf formats, so both texts of a pair must take the same arguments in the same order and of
 * the same types; a conversion changed in one has to change in the other and in the callers.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::io_texts {

inline constexpr Text kCannotOpenFile{"Cannot open file", ""};  // English in both languages
// A curve table from another program whose header lacks a needed column: the file, the column
// and the columns it has.
inline constexpr Text kTableMissingColumn{"%s: the table has no %s column (its columns: %s)",
                                          "%s: 表に%sの列がありません (列: %s)"};
inline constexpr Text kFrequencyColumn{"frequency (Hz)", "周波数 (Hz)"};
inline constexpr Text kVelocityColumn{"phase velocity (m/s)", "位相速度 (m/s)"};
inline constexpr Text kObservationFilter{"Observation data(*.pv)", "Observation data(*.pv)"};
// Takes the name, then the count as an int: "a.pv" and 3 give "a.pv: 3 points with an invalid
// value", and so on.
inline constexpr Text kSkippedPoints{
    "%s: %d points with an invalid value (not a number, or a frequency or velocity not above 0) were skipped.",
    "%s: 不正な値（数値でない、または周波数・速度が0以下）の点 %d 個を読み飛ばしました。"};
// The line numbers arrive as text for the last %s, so a list of them fits; only the count is an
// int.
inline constexpr Text kSkippedLines{"%s: skipped %d line(s) without a point (line %s).",
                                    "%s: 点を含まない %d 行を読み飛ばしました（%s 行目）。"};
// Describes a curve opened with weights in which no line holds three numbers, the case
// TakeObservedCurve records in readAsTwoColumns.
inline constexpr Text kReadAsTwoColumns{
    "%s holds two numbers per line (no weights): read as frequency and velocity with weight 1.",
    "%s は各行が2つの数値（重みなし）のため、周波数と速度として読み、重みを1としました。"};
// The 201 is written out in both texts and does not follow a change of the capacity.
inline constexpr Text kCurvesCut{
    "%d curves would hold more than 201 points after the append; each keeps its 201 lowest frequencies.",
    "追加後に201点を超える曲線が %d 本あります。各曲線は周波数の低い201点を残します。"};

// Reading and saving.
inline constexpr Text kCapacityCut{
    "%s holds more than the program can keep; the excess was skipped:",
    "%s は保持できる上限を超えるデータを含むため、超過分を読み飛ばしました:"};
inline constexpr Text kEndedEarly{
    "%s ends early or holds text where a number belongs; what was read before that point is kept.",
    "%s は途中で終わっているか、数値の位置に文字があります。そこまでに読んだ内容を使います。"};
inline constexpr Text kNotAResultFile{"%s is not an analysis result file.",
                                      "%s は解析結果ファイルではありません。"};
inline constexpr Text kNotASectionFile{"%s is not a Kelvotar file.",
                                       "%s は Kelvotar ファイルではありません。"};
// Has room for the reason only, while kCannotWriteFile also names the file.
inline constexpr Text kCannotSave{"Cannot save the file. %s", "ファイルを保存できません。%s"};

// Capacity cut items.
inline constexpr Text kItemCurves{"curves", "曲線"};
// ReadExchangeBytes passes this to NoteCut with the declared count and the cap.
inline constexpr Text kItemCurvePoints{"points of a curve", "曲線の点"};
inline constexpr Text kItemColumns{"columns", "列"};
inline constexpr Text kItemNodes{"layer nodes", "層境界"};
inline constexpr Text kItemShots{"shots", "ショット"};
inline constexpr Text kItemPicks{"picks of a shot", "ショットの読み取り点"};
inline constexpr Text kItemAuxSets{"auxiliary sets", "補助データ組"};
inline constexpr Text kItemAuxRows{"rows of an auxiliary set", "補助データ組の行"};
inline constexpr Text kItemAuxTable{"auxiliary table rows", "補助テーブルの行"};
inline constexpr Text kItemProfiles{"N-value profiles", "N値プロファイル"};
inline constexpr Text kItemPairs{"N-value pairs", "N値の組"};
inline constexpr Text kItemPoints{"points", "点"};
inline constexpr Text kItemLayers{"layers", "層"};
inline constexpr Text kItemPsRows{"PS-logging rows", "PS検層の行"};
inline constexpr Text kItemTopography{"topography points", "地形データ点"};

// Multi-curve file and exchange block.
inline constexpr Text kCurveCount{"# of curves = %d \n", "# of curves = %d \n"};
inline constexpr Text kKelvotarFilter{"Kelvotar file (*.pvs)", "Kelvotar file (*.pvs)"};
// Takes the block name, then the error text from the mapping, which follows as a sentence of its
// own.
inline constexpr Text kCannotMapBlock{"Cannot open the shared data block %s. %s",
                                      "共有データ領域 %s を開けません。%s"};

// Analysis result file.
inline constexpr Text kResultSaveFilter{"Analysis result file(*.rst)", "Analysis result file(*.rst)"};
inline constexpr Text kResultOpenFilter{"Analysis result file(*.*)", "Analysis result file(*.*)"};

// Borehole and topography files.
inline constexpr Text kNValueFilter{"N値ﾌｧｲﾙ(*.n)", "N値ﾌｧｲﾙ(*.n)"};
inline constexpr Text kAllFilesFilter{"すべてのﾌｧｲﾙ(*.*)", "すべてのﾌｧｲﾙ(*.*)"};
inline constexpr Text kPsFilter{"PS-result file(*.*)", "PS-result file(*.*)"};
inline constexpr Text kTopographyFilter{"Topography file(*.*)", "Topography file(*.*)"};
inline constexpr Text kTopographyCount{"n=%d", "n=%d"};
// The 50 is part of the wording, and there is no conversion to fill.
inline constexpr Text kProfilesFull{
    "The section already holds 50 N-value profiles; this profile is shown but not added to them.",
    "N値プロファイルはすでに50本あります。このプロファイルは表示しますが、断面には追加しません。"};

// Diagnostic files that could not be written.
inline constexpr Text kCannotWriteFile{"Cannot write %s: %s", "%s を書き込めません: %s"};

}  // namespace tavrin::io_texts
