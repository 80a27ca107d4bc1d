#pragma once

// The smoothing commands on the velocity section of a 2D analysis.
#include "core/results.h"
#include "core/session.h"
#include "core/table2.h"
#include "inversion/column_smoothing.h"
#include "platform/host.h"

namespace tavrin {

// Menu commands on the velocity section of a 2D analysis.
CountedResult HorizontalAveragingCommand(Session& s, Host& host);
CountedResult HorizontalSmoothingCommand(Session& s, Host& host);
CountedResult VerticalSmoothingCommand(Session& s, Host& host);
bool ModelSmoothingEnabled(const Session& s);  // the three commands above
// "Calculate smoothness": writes "smoothness.txt" and shows it.
CommandResult SmoothnessCommand(Session& s, Host& host);

}  // namespace tavrin
