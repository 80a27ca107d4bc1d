#pragma once

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// "Uncertainty": the ensemble of the current curve's inversion from its current model (the
// "Uncertainty" dialog: number of runs, seed, noise), in the "Now calculating!" window with a
// step per batch of runs. The band is kept with the model it belongs to and drawn in the model
// view. Returns the number of runs kept, 0 when cancelled or without a model and a curve.
int UncertaintyCommand(Session& s, Host& host);

}  // namespace tavrin
