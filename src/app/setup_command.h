#pragma once

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "Setup": the number of modes and the higher-mode display, the language of the program's own
// messages, and whether the inversions take analytic derivatives. Nothing is redrawn.
int SetupCommand(Session& s, Host& host);

}  // namespace tavrin
