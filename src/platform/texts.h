#pragma once

#include <string_view>

namespace tavrin {

// A program text in both languages. Each subsystem keeps its texts as constants of this type;
// Pick() chooses by the japaneseMessages setting.
struct Text {
  std::string_view en;
  std::string_view ja;  // empty: the text exists in English only
};

inline std::string_view Pick(const Text& t, int japaneseMessages) {
  return (japaneseMessages == 1 && !t.ja.empty()) ? t.ja : t.en;
}

}  // namespace tavrin
