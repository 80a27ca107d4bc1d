#pragma once

// "Inversion" and the "Least Square Method" dialog the 1D and 2D inversion commands share.
#include <string_view>

#include "core/session.h"
#include "forward/least_squares_form.h"
#include "platform/host.h"

namespace tavrin {

// Fields of the "Least Square Method" dialog, shared by the 1D and 2D inversion commands.
using LeastSquaresChoice = LeastSquaresFields;
// Shows the dialog. False when cancelled (choice unchanged).
bool AskLeastSquares(Host& host, LeastSquaresChoice& choice);

// "Inversion": the "Least Square Method" dialog, the run, the model display. Returns the
// routine's result, or -1 when the dialog was cancelled (nothing changed).
int InversionCommand(Session& s, Host& host);

}  // namespace tavrin
