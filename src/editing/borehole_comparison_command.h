#pragma once

// The borehole comparison commands: the model against N-values and PS logging, written to a file
// and handed to the data viewer.
#include "core/results.h"
#include "core/session.h"
#include "editing/borehole_comparison.h"
#include "platform/host.h"

namespace tavrin {

bool NValueComparisonEnabled(const Session& s);
bool PsComparisonEnabled(const Session& s);
// "Comparison with N-value": writes the comparison file and hands the pairs (N, Vs) inside the
// model to the data viewer. Returns the number of lines written, 0 when cancelled, -1 on failure.
CountedResult NValueComparisonCommand(Session& s, Host& host);
// "Comparison with PS", down to the end of the model plot's depth axis (YE). Returns the number
// of lines written, 0 when cancelled, -1 on failure.
CountedResult PsComparisonCommand(Session& s, Host& host);

}  // namespace tavrin
