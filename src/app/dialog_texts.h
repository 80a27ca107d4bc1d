#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The dialogs' titles, labels, choices and buttons in the user's language. Forms carry the
// English texts, which stay the keys by which the CLI and the tests find a field; the desktop
// shows the Japanese text of this table under Japanese messages. A text without a Japanese
// entry (units, formulas) is shown as it is.
std::string DialogText(std::string_view english, int japaneseMessages);

}  // namespace tavrin
