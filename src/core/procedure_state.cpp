/*
 * Splits a status number into two letter indices, each held within the alphabet table.
 */
#include "core/procedure_state.h"

#include <algorithm>

namespace tavrin {

std::string LineId(int status) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  // For status 700, 700 / 26 is 26 and is held at 25, while 700 % 26 is 24, giving "zy".
  const int first = std::clamp(status / 26, 0, 25);
  const int second = std::max(status % 26, 0);
  return {kLetters[first], kLetters[second]};
}

}  // namespace tavrin
