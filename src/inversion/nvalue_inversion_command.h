#pragma once

// "Inversion (with N)" of the 1D and 2D menus and the "Least Square Method" dialog over the
// options.
#include "core/session.h"
#include "inversion/nvalue_inversion.h"
#include "platform/host.h"

namespace tavrin {

// The "Least Square Method" dialog over the options; false on Cancel (nothing stored).
bool EditInversionOptions(InversionOptions& options, Host& host);
bool NValueInversionEnabled(const Session& s);
bool NValueInversion2DEnabled(const Session& s);
// "Inversion (with N)", 1D menu. Returns the routine's result, -1 when cancelled.
int NValueInversionCommand(Session& s, Host& host);
// "Inversion (with N)", 2D menu; after the run it offers to interpolate the columns left
// without a borehole, through `interpolate` (nothing happens on OK while none is given).
int NValueInversion2DCommandWith(Session& s, Host& host, const std::function<int(Session&, Host&)>& interpolate);
int NValueInversion2DCommand(Session& s, Host& host);

}  // namespace tavrin
