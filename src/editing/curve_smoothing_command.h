#pragma once

// The smoothing commands on observed curves: each curve alone, the section's average curve, the
// median filter of a section.
#include "core/results.h"
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// Menu commands.
CommandResult SmoothIndividualCurvesCommand(Session& s, Host& host);
CountedResult SmoothMultipleCurvesCommand(Session& s, Host& host);
bool SmoothMultipleCurvesEnabled(const Session& s);
CountedResult MedianFilterCommand(Session& s, Host& host);
bool MedianFilterEnabled(const Session& s);

}  // namespace tavrin
