#pragma once

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// The ground-class command of the desktop menus: the characteristic period and ground type, and
// beside them the site numbers of the current model (Vs5 to Vs30, the NEHRP class and the
// Eurocode 8 ground type, the depth to 800 m/s), in one message in the user's language. Returns
// the ground type, or 0 without a model.
int GroundClassWithSiteNumbersCommand(Session& s, Host& host);

}  // namespace tavrin
