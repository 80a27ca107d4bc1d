/*
 * Holds the wording of the guided procedures as compile-time constants: welcome messages, titles,
 * questions with their button labels, the step confirmation, the result messages and the prompt
 * drawn on the view. A Text pairs the English wording with the Japanese one, while a plain string
 * is the same in both languages. Some entries are printf patterns, so both languages of such an
 * entry must keep the same placeholders in the same order.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::procedure_texts {

// Welcome messages exist in English only.
inline constexpr const char* kWelcome = "Welcome to Tavrin !";
inline constexpr const char* kWelcome1D = "Welcome to 1D surface wave analysis by Tavrin!";
inline constexpr const char* kWelcome2D = "Welcome to 2D surface wave analysis by Tavrin!";
inline constexpr const char* kWelcome2DN = "Welcome to 2D surface wave analysis (with N) by Tavrin!";

inline constexpr Text kTitle1D{"1D surface-wave analysis", "一次元表面波探査"};
inline constexpr Text kTitle2D{"2D surface-wave analysis", "二次元表面波探査"};
inline constexpr Text kTitle2DN{"2D surface-wave analysis (with N-value)", "二次元表面波探査（N値解析）"};

inline constexpr const char* kQuestionCaption = "Tavrin";
inline constexpr Text kAnalyzeWithN{"Analyze with N-value", "N値を用いて解析を行いますか？"};
inline constexpr Text kUseN{"Yes", "N値を用いる"};
inline constexpr Text kDoNotUseN{"No", "N値を用いない"};
inline constexpr Text kSmoothCurves{"Smooth dispersion curves ?", "分散曲線のスムージングを行いますか？"};
inline constexpr Text kSmooth{"Yes", "スムージングを行う"};
inline constexpr Text kDoNotSmooth{"No", "スムージングを行わない"};
inline constexpr Text kDoInversion{"Do the inversion ?", "インバージョンを行いますか？"};
inline constexpr Text kInvert{"Yes", "インバージョンを行う"};
inline constexpr Text kShowSimpleResult{"No", "簡易解析結果を表示する"};
inline constexpr Text kOpenOtherNValueFiles{"Open other N-value files ?", "他のN値ファイルを開きますか？"};

inline constexpr Text kConfirmTitle{"Procedure step confirmation", "解析ｽﾃｯﾌﾟの確認"};
inline constexpr Text kConfirmText{"Do you proceed to next step?", "次の解析ｽﾃｯﾌﾟへ進みますか？"};
inline constexpr Text kNext{"Next", "次"};
inline constexpr Text kBack{"Back", "戻る"};
inline constexpr Text kCancel{"Cancel", "ｷｬﾝｾﾙ"};

inline constexpr Text kResultSaved{"Analysis result was saved into %s", "解析結果は %s に保存されました"};
// Takes two strings, first the target path and then the reason, whereas the message for a
// successful save takes the path alone.
inline constexpr Text kResultNotSaved{"The analysis result could not be saved into %s: %s",
                                      "解析結果を %s に保存できませんでした: %s"};

inline constexpr const char* kResultFileName = "sx%s_analysis_result.pvs";

// Drawn on the view.
inline constexpr Text kPrompt{" Alt:Menu bar Return:Procedure", " Alt:メニュー Return:実行"};
inline constexpr Text kShiftPrompt{" F4:Close F5:Shut down", " F4:閉じる F5:電源を切る"};
inline constexpr Text kLineId{"Line ID=%s", "測線ID=%s"};
inline constexpr Text kFontFace{"Times New Roman", "MS ゴシック"};

}  // namespace tavrin::procedure_texts
