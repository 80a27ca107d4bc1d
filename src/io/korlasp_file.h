#pragma once

#include <string>

#include "core/analysis_data.h"
#include "core/session.h"

namespace tavrin {

// Poisson's ratio from P- and S-wave velocities (any one unit), in extended precision.
long double PoissonRatio(long double vp, long double vs);

// Input file of the SASW program KORLASP: the layer count, a header line, one line per layer
// (number from 1, thickness m, Vp m/s, Vs m/s, Poisson's ratio, density g/cm3) and "unit = 2".
// Values are taken from the solver form as stored.
std::string FormatKorlasp(const AnalysisData& d);

}  // namespace tavrin
