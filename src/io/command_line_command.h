#pragma once

// The command-line curve taken over, with what was left out told to the user.
#include "core/session.h"
#include "io/command_line.h"
#include "platform/host.h"

namespace tavrin {

// Takes the command-line curve into the point table, telling what was left out in one message.
int TakeCommandLineCurve(Session& s, Host& host);

}  // namespace tavrin
