#pragma once

// "Initial model" and "Initial model (interporation)" of the 2D menu.
#include "core/session.h"
#include "core/results.h"
#include "inversion/initial_model_2d.h"
#include "platform/host.h"

namespace tavrin {

// "Initial model" of the 2D menu. Returns 0, or -1 when there are no curves or the dialog was
// cancelled.
CommandResult InitialModel2DCommand(Session& s, Host& host);

// "Initial model (interporation)": writes "interporation.txt"; "Error !" when no column has a
// model. Returns the number of columns with a model, or -1.
int InterpolationCommand(Session& s, Host& host);
bool InterpolationEnabled(const Session& s);

}  // namespace tavrin
