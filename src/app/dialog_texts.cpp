/*
 * Turns the English texts that forms carry into Japanese at the moment a dialog shows them.
 * DialogText looks for the text among the whole texts first, then among a few row names that are
 * followed by a number, and gives the English back when neither matches. The tables are constant
 * and no state is kept, so the result depends on the two arguments alone. Because the English text
 * is the key, an entry must match the form's text letter for letter, trailing blanks included; a
 * text changed in only one place quietly appears in English.
 */
#include "app/dialog_texts.h"

#include <algorithm>
#include <array>

#include "platform/texts.h"

namespace tavrin {

namespace {

// Titles first, then the labels and choices of each dialog in the order they appear.
constexpr std::array kDialogTexts = {
    // Setup
    Text{"Setup", "ｾｯﾃｨﾝｸﾞ"},
    Text{"Number of mode = ", "ﾓｰﾄﾞ数 = "},
    Text{"Show higher mode curves and amplitude", "高次ﾓｰﾄﾞの分散曲線と振幅を表示する"},
    Text{"Japanese messages", "ﾒｯｾｰｼﾞを日本語で表示する"},
    Text{"Show plots in Tavrin's own window instead of Ombrascope",
         "ｸﾞﾗﾌをOmbrascopeではなくTavrinのｳｨﾝﾄﾞｳで表示する"},
    Text{"Fit axes to the data of an opened file", "開いたﾌｧｲﾙのﾃﾞｰﾀに合わせて軸を設定する"},
    Text{"Analytic derivatives in the inversions", "ｲﾝﾊﾞｰｼﾞｮﾝで解析的な偏微分を使う"},
    // Append data
    Text{"Append data", "ﾃﾞｰﾀの追加"},
    Text{"New data", "新しいﾃﾞｰﾀとして読む"},
    Text{"Append to present data", "現在のﾃﾞｰﾀに追加する"},
    // Distance of an N-value borehole
    Text{"Distance", "距離"},
    Text{"Distance = ", "距離 = "},
    // Uncertainty
    Text{"Uncertainty", "不確かさ"},
    Text{"Number of runs =", "計算回数 ="},
    Text{"Seed =", "乱数の種 ="},
    Text{"Noise (m/s) =", "ﾉｲｽﾞ (m/s) ="},
    Text{"Each curve's own RMSE as its noise", "各曲線のRMSEをﾉｲｽﾞとする"},
    // Least squares
    Text{"Least Square Method", "最小二乗法"},
    Text{"Iteration = ", "反復回数 = "},
    Text{"Alpha = ", "α = "},
    Text{"Beta = ", "β = "},
    Text{"Difference =   ×Vs ", "差分幅 =   ×Vs "},
    Text{"Regularization = ", "正則化係数 = "},
    Text{"Yes", "速度の範囲を制約する"},
    Text{"Min. vel.=", "最小速度 = "},
    Text{"Max. vel.=", "最大速度 = "},
    Text{"Robust estimation", "ﾛﾊﾞｽﾄ推定"},
    Text{"Weighting for quality", "品質で重み付けする"},
    // 2D inversion
    Text{"Horizontal regularization", "水平方向の正則化"},
    Text{"MASW inversion", "表面波探査のｲﾝﾊﾞｰｼﾞｮﾝ"},
    Text{"Use previous result", "前回の解析結果を用いる"},
    // Initial model
    Text{"Initial model for inversion", "ｲﾝﾊﾞｰｼﾞｮﾝの初期ﾓﾃﾞﾙ"},
    Text{"Initial model", "初期ﾓﾃﾞﾙ"},
    Text{"Linear model", "線形ﾓﾃﾞﾙ"},
    Text{"Homogeneous model", "均質ﾓﾃﾞﾙ"},
    Text{"Based on depth conversion reslt", "深度変換の結果に基づく"},
    Text{"Use N-value", "N値を用いる"},
    Text{"Depth =", "深度 = "},
    Text{"# of layer =", "層数 = "},
    Text{"Min. vel. =", "最小速度 = "},
    Text{"Max. vel. =", "最大速度 = "},
    Text{"Offset (2D) =", "ｵﾌｾｯﾄ (2D) = "},
    Text{"Layer thickness", "層厚"},
    Text{"Identical", "等しい層厚"},
    Text{"Variable", "深さとともに厚くする"},
    Text{"Based on N-value", "N値に基づく"},
    Text{"Use assumtion that velocity is increasing with depth", "速度は深さとともに増加すると仮定する"},
    Text{"Apply horizontal interporation", "水平方向に補間する"},
    // Theoretical curve and few-layer tools
    Text{"Input file", "入力ﾌｧｲﾙ"},
    Text{"Standard format", "標準形式"},
    Text{"Tesmarkin firstbreak file", "Tesmarkin初動ﾌｧｲﾙ"},
    Text{"Analysis result", "解析結果"},
    Text{"Select model", "ﾓﾃﾞﾙの選択"},
    Text{"Model=", "ﾓﾃﾞﾙ番号 = "},
    Text{"Velocity model", "速度構造ﾓﾃﾞﾙ"},
    Text{"# of layers =", "層数 = "},
    Text{"Save calculation result", "計算結果を保存する"},
    Text{"Fixed Vp and density", "P波速度と密度を固定する"},
    // Axis configuration
    Text{"Axis configuration", "軸の設定"},
    Text{"X-axis Minimum", "X軸 最小値"},
    Text{"X-axis Maximum", "X軸 最大値"},
    Text{"X-axis Interval", "X軸 目盛間隔"},
    Text{"Ｙ-axis Minimum", "Y軸 最小値"},
    Text{"Ｙ-axis Maximum", "Y軸 最大値"},
    Text{"Ｙ-axis Interval", "Y軸 目盛間隔"},
    Text{"Scale= 1/", "縮尺 = 1/"},
    // Dispersion curves
    Text{"Dispersion curves", "分散曲線の表示の設定"},
    Text{"Plot curves", "表示する分散曲線"},
    Text{"Single", "現在の分散曲線のみ"},
    Text{"Next curves", "隣の分散曲線も表示"},
    Text{"All curves", "全ての分散曲線"},
    Text{"Shift", "ずらし幅"},
    Text{"Plot quality", "品質を表示する"},
    Text{"Log scale frequency", "周波数を対数目盛にする"},
    Text{"Observation data line", "観測ﾃﾞｰﾀを線で結ぶ"},
    // Frequency band
    Text{"Min. and max. frequency", "周波数の最小・最大値"},
    Text{"Min. frequency", "最小周波数"},
    Text{"Max. frequency", "最大周波数"},
    // Relations
    Text{"N and Vs ", "N値とS波速度の関係"},
    Text{"Vp and Vs", "P波速度とS波速度の関係"},
    Text{"Linear", "線形"},
    Text{"Default", "初期値に戻す"},
    // Waveform modelling
    Text{"1D model", "一次元ﾓﾃﾞﾙ"},
    Text{"Frequency", "周波数"},
    Text{"to", "～"},
    Text{"Number of frequency = ", "周波数の数 = "},
    Text{"Finite-difference gridding", "差分格子の設定"},
    Text{"Grid size", "格子間隔"},
    Text{"Finite-difference calculation", "差分法による理論波形の計算"},
    Text{"Time", "計算時間"},
    Text{"Source frequency", "震源の周波数"},
    Text{"Maximum frequency", "最大周波数"},
    Text{"Wave type", "波の種類"},
    Text{"Wavelet type", "震源波形"},
    Text{"Ricker wavelet", "Rickerｳｪｰﾌﾞﾚｯﾄ"},
    Text{"3 Ricker wavelet", "3波のRickerｳｪｰﾌﾞﾚｯﾄ"},
    Text{"Windowed", "窓関数をかけた波形"},
    // Genetic algorithm
    Text{"Genetic Alogorithm", "遺伝的ｱﾙｺﾞﾘｽﾞﾑ"},
    Text{"Iteration", "世代数"},
    Text{"Population", "個体数"},
    Text{"Binary digits", "2進数の桁数"},
    Text{"Crossover probability", "交叉確率"},
    Text{"Mutation probability", "突然変異確率"},
    Text{"Velocity model inversion", "速度構造のｲﾝﾊﾞｰｼﾞｮﾝ"},
    Text{"Allowed velocity reverse", "速度逆転の許容"},
    Text{"Search area", "探索範囲"},
    // Step confirmation of the guided procedures, for hosts without their own dialog
    Text{"Procedure step confirmation", "解析ｽﾃｯﾌﾟの確認"},
    Text{"Do you proceed to next step?", "次の解析ｽﾃｯﾌﾟへ進みますか？"},
    Text{"Back", "戻る"},
    // Buttons of every dialog
    Text{"OK", "OK"},
    Text{"Cancel", "ｷｬﾝｾﾙ"},
};

// Numbered rows of the velocity-model dialog ("Vs 3"): the name is translated, the number kept.
constexpr std::array kNumberedRows = {
    Text{"Vp ", "P波速度 "},
    Text{"Vs ", "S波速度 "},
    Text{"Density ", "密度 "},
    Text{"Thickness ", "層厚 "},
};

// Decides whether the rest after a row name is a plain row number: "3" and "12" pass, while "1.5",
// "-1" and an empty rest do not.
bool AllDigits(std::string_view s) {
  // The test for emptiness is needed because all_of is true for an empty range; without it "Vs "
  // alone would count as a numbered row. Comparing with '0' and '9' keeps the C locale out of the
  // result.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The result is a string of its own, so it stays valid after the text behind `english` is gone.
std::string DialogText(std::string_view english, int japaneseMessages) {
  // Only the value 1 selects Japanese; 0 or another number returns the English text without a
  // search.
  if (japaneseMessages != 1) return std::string(english);
  // The comparison is exact and the first match wins. Blanks and signs therefore tell similar
  // labels apart: "Iteration = " gives the repeat count of the least squares, "Iteration" the
  // generation count of the genetic algorithm.
  for (const Text& t : kDialogTexts)
    if (t.en == english) return std::string(t.ja);
  // Reached only when no whole text matched, so "Vp and Vs" has already been answered above. For
  // "Vs 3" the prefix "Vs " matches, the rest "3" is all digits, and the result is "S波速度 3". Each
  // prefix ends in a blank, which is carried over by the Japanese name.
  for (const Text& t : kNumberedRows)
    if (english.starts_with(t.en) && AllDigits(english.substr(t.en.size())))
      return std::string(t.ja) + std::string(english.substr(t.en.size()));
  // No entry is not an error: units, formulas and new labels pass through unchanged.
  return std::string(english);
}

}  // namespace tavrin
