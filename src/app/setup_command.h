#pragma once

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "Setup": the number of modes and the higher-mode display, and the language of the program's
// own messages. Nothing is redrawn.
int SetupCommand(Session& s, Host& host);

}  // namespace tavrin
