#pragma once

#include "core/session.h"

namespace tavrin {

// For pictures made without a user to set the axes (the CLI): chooses the axis block of the
// plot of `displayMode` so that the data lie inside the frame, from 0 to a round end with a
// 1-2-5 tick interval, and sets the scales so that the frame keeps its default size
// (1400 x 800 units for curves, 1300 x 1160 for models). Leaves the block alone when there is
// nothing to fit.
void FitAxesToData(Session& s, int displayMode);

// The round end and tick interval for data reaching `maximum` (> 0): about eight ticks.
void RoundAxis(double maximum, double& end, double& interval);

}  // namespace tavrin
