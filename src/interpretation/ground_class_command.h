#pragma once

// The "地盤種別" command: the ground type of the current model in a message box.
#include "core/session.h"
#include "interpretation/ground_class.h"
#include "platform/host.h"

namespace tavrin {

bool GroundClassEnabled(const Session& s);
// "地盤種別": shows the period and the ground type in a message box. Returns the type, or 0
// without a model.
int GroundClassCommand(Session& s, Host& host);

}  // namespace tavrin
