#pragma once

// "Inversion (2D:All data)" and "Inversion (2D)": their dialogs, the runs and their messages.
#include "core/session.h"
#include "inversion/inversion_2d.h"
#include "platform/host.h"

namespace tavrin {

// "Inversion (2D:All data)": the "Least Square Method" and "Horizontal regularization" dialogs,
// the joint inversion, its completion message. Returns its result, or -1 when cancelled.
int JointInversionCommand(Session& s, Host& host, const SectionForwardModel* forward = nullptr,
                          const JointRunControl* control = nullptr);
// "Inversion (2D)": the 1D inversion curve by curve, optionally starting each curve from the
// previous curve's result; the misfit histories go to "conversion.txt". Returns the number of
// curves whose inversion failed, or -1 when cancelled.
int PerCurveInversionCommand(Session& s, Host& host, const ForwardModel* forward = nullptr);

}  // namespace tavrin
