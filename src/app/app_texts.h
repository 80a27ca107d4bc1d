/*
 * Pairs the English and Japanese wording of the close and shutdown messages; both refusal texts
 * need their one %s.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::app_texts {

inline constexpr Text kConfirmClose{"Are you sure to close window?", "ウィンドゥを閉じますか？"};
inline constexpr Text kConfirmShutdown{"Are you sure to shutdown?", "電源を切りますか？"};
inline constexpr Text kShutdownRefused{"The computer could not be shut down: %s",
                                       "電源を切れませんでした: %s"};

}  // namespace tavrin::app_texts
