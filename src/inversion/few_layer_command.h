#pragma once

// The commands of the few-layer workbench.
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "L.S.M. inversion": works on an existing theoretical curve and does nothing without one.
// Returns the iterations performed, or -1 when there is no curve or a dialog was cancelled.
int LsmInversionCommand(Session& s, Host& host);
// "2 layer analysis": reads observed data first when no theoretical curve exists. Returns the
// iterations performed, or -1 when cancelled or the file is unreadable.
int TwoLayerAnalysisCommand(Session& s, Host& host);

}  // namespace tavrin
