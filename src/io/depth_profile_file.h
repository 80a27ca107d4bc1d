#pragma once

#include <string>

#include "core/analysis_data.h"
#include "core/session.h"

namespace tavrin {

// The depth-profile file: " %d \n" with the layer count, then per layer " %f %f \n" with the
// depth of the layer's bottom in m (running single-precision sum of the solver thicknesses, so
// the half-space line shows its top plus the nominal 99 km) and its S-wave velocity in km/s.
std::string FormatDepthProfile(const AnalysisData& d);

}  // namespace tavrin
