#pragma once

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "N and VS relationship": the "N and Vs " dialog edits the exponent and the factor (m/s) of
// Vs = factor x N^exponent. Returns 1 on OK, 0 on Cancel.
int NvRelationCommand(Session& s, Host& host);
// "VP and VS relationship": the "Vp and Vs" dialog edits A and B (km/s) of Vp = A Vs + B; OK
// invalidates the theoretical curve. Returns 1 on OK, 0 on Cancel.
int VpRelationCommand(Session& s, Host& host);

}  // namespace tavrin
