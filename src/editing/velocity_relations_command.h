#pragma once

#include "core/results.h"
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "N and VS relationship": the "N and Vs " dialog edits the exponent and the factor (m/s) of
// Vs = factor x N^exponent. Cancel changes nothing.
CommandResult NvRelationCommand(Session& s, Host& host);
// "VP and VS relationship": the "Vp and Vs" dialog edits A and B (km/s) of Vp = A Vs + B; OK
// invalidates the theoretical curve. Cancel changes nothing.
CommandResult VpRelationCommand(Session& s, Host& host);

}  // namespace tavrin
