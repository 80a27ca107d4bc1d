#pragma once

// The point commands of the curve view: "Delete" and "Resampling(every other)".
#include "core/results.h"
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "Delete" (also the Delete key): acts only while the view shows dispersion curves; a section
// curve is stored back, and all marks are cleared.
CountedResult DeleteCommand(Session& s, Host& host);
bool DeleteEnabled(const Session& s);

// "Resampling(every other)": in the menu, but it leaves the curve as it is.
CommandResult ResamplingCommand(Session& s, Host& host);
bool ResamplingEnabled(const Session& s);

}  // namespace tavrin
