#pragma once

#include <string>

#include "core/analysis_data.h"
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// The depth-profile file: " %d \n" with the layer count, then per layer " %f %f \n" with the
// depth of the layer's bottom in m (running single-precision sum of the solver thicknesses, so
// the half-space line shows its top plus the nominal 99 km) and its S-wave velocity in km/s.
std::string FormatDepthProfile(const AnalysisData& d);

// "Save depth profile": the analyst chooses the file; a section curve's column is loaded as the
// current model first. Returns the number of layers written, 0 when cancelled, -1 when the file
// could not be saved.
int SaveDepthProfileCommand(Session& s, Host& host);

}  // namespace tavrin
