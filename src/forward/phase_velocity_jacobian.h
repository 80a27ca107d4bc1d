#pragma once

// Partial derivatives of Rayleigh phase velocities with respect to the S velocities of the
// layers, Vp and density held. At a root c of the secular function F(c, beta) = 0,
// dc/dbeta_j = -(dF/dbeta_j) / (dF/dc). F is the top component of the compound vector carried
// from the half-space up through the layer matrices (F = u_j L_j v_{j+1}: v the product of the
// layers below, u of those above), so one pass up and one down give every dF/dbeta_j from the
// derivative of one layer matrix each: a few secular evaluations for all layers at once.
#include <span>

#include "core/analysis_data.h"

namespace tavrin {

// For each point i with a finite velocity (km/s) at its frequency (Hz): derivative[j * points + i]
// = dc_i / dvs_j (km/s per km/s) for every layer j of `layers` (km, km/s; the half-space last), vp
// and density (km/s, g/cm3) held. Points whose velocity is not finite, or where F does not change
// with c, get NaN in every layer. Returns 0, or -1 for an invalid model or sizes.
int PhaseVelocityJacobian(std::span<const SolverLayer> layers, std::span<const double> vp,
                          std::span<const double> density, std::span<const float> frequency,
                          std::span<const float> velocity, std::span<double> derivative);

}  // namespace tavrin
