#pragma once

#include <string>

#include "core/analysis_data.h"
#include "core/session.h"

namespace tavrin {

// One-way vertical S-wave travel time of the profile form, stepping down 1 m at a time to 10 m
// below the top of the half-space: per step "%f %f \n" with the step's bottom in m and the
// cumulative time from the surface in ms.
// Steps end at kMaxTravelTimeDepthKm whatever the model says.
std::string FormatTravelTime(const AnalysisData& d);

// A million 1 m steps: deeper half-spaces come only from damaged files and would make a file of
// tens of megabytes (and, past about 30000 km, a float that no longer grows by one step).
inline constexpr float kMaxTravelTimeDepthKm = 1000.0f;
// True when the half-space top is a number no deeper than kMaxTravelTimeDepthKm less 10 m.
bool TravelTimeDepthInRange(const AnalysisData& d);

}  // namespace tavrin
