#pragma once

#include "core/session.h"

namespace tavrin {

// "Fit axes to data": chooses the axis block of the plot of `displayMode` so that everything it
// draws lies inside the frame (the curves shown; the model with the overlays that are on), from
// 0 to a round end with a 1-2-5 tick interval, and sets the scales so that the frame keeps its
// default size (1400 x 800 units for curves, 1300 x 1160 for models). Leaves the block alone
// when there is nothing to fit.
void FitAxesToData(Session& s, DisplayMode displayMode);
// The same into `a` and `sc` (a picture's own axes), the session left as it is.
void FitAxesToData(const Session& s, DisplayMode displayMode, AxisSettings& a, PlotScales& sc);

// "Fit axes to data" also needs to know whether fitting is called for: true when some of what
// the plot of `displayMode` would draw lies beyond its axis block (frequency or phase velocity
// of the curves shown, velocity or depth of the model with its P-velocity, PS-logging and
// N-value overlays). False for an empty plot.
bool DataOutsideAxes(const Session& s, DisplayMode displayMode);

// The round end and tick interval for data reaching `maximum` (> 0): about eight ticks.
void RoundAxis(double maximum, double& end, double& interval);

}  // namespace tavrin
