#pragma once

// What the analysis derived from the points it held (the theoretical curve and its misfit, the
// velocity range the initial model offers) stops holding when other points replace them; a new
// survey line leaves the previous line's borehole log behind. The model itself stays.
#include "core/analysis_data.h"
#include "core/ps_log.h"
#include "core/view_state.h"

namespace tavrin {

// The points changed (read anew or appended to): the theoretical curve and its RMSE no longer
// match them and are not shown until recomputed.
void ForgetTheory(AnalysisData& d, ViewState& v);
// Other points replaced the old ones: the theory goes, and the velocity range the initial model
// offers is taken from the new points alone.
void ForgetDerivedFromPoints(AnalysisData& d, ViewState& v);
// Another survey line was taken over: all of the above, and the PS log of the previous line is
// no longer drawn (it stays loaded; "Show PS result" shows it again).
void ForgetPreviousLine(AnalysisData& d, ViewState& v, PsLog& ps);

}  // namespace tavrin
