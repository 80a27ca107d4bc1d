#pragma once

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "Uncertainty": the ensemble of the current curve's inversion from its current model (the
// "Uncertainty" dialog: number of runs, seed, noise), in the "Now calculating!" window with a
// step per batch of runs. The band is kept with the model it belongs to and drawn in the model
// view. Returns the number of runs kept, 0 when cancelled or without a model and a curve.
int UncertaintyCommand(Session& s, Host& host);

// "Uncertainty" of the 2D menu: the ensemble of the joint inversion of the section on show from
// its current model (dialog: number of runs, seed, each curve's own RMSE as its noise or one
// noise for all), in the "Now calculating!" window with a step per run and Cancel between
// batches. The band of every cell is kept with the section it belongs to, and the section window
// is asked for, to show its relative width. Returns the number of runs kept, 0 when cancelled,
// without a section or when every run failed.
int Uncertainty2DCommand(Session& s, Host& host);

}  // namespace tavrin
