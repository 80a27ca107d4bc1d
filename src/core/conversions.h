#pragma once

#include "core/analysis_data.h"

namespace tavrin {

// P-wave velocity from S-wave velocity (km/s): the linear relation A Vs + B, never below 1.8 Vs.
float VpFromVs(const AnalysisData& d, float vs);
// Density (g/cm3) from P-wave velocity (km/s).
double DensityFromVp(float vp);
// S-wave velocity (km/s) from an SPT N-value: factor (m/s) x max(N, 0.1)^exponent.
float VsFromN(float n, float exponent, float factor);

// Fills the solver form (thickness km, half-space 99 km, Vp, density) from the profile form.
void ProfileToSolver(AnalysisData& d);
// Fills vs and depth from the solver form (the half-space thickness is not added).
void SolverToProfile(AnalysisData& d);
// Like SolverToProfile without vs, also closing depth[layerCount]; 0 unless dataKind is 1.
int DepthsFromSolver(AnalysisData& d);
// vp[i] from vs[i] for every layer.
void ProfileVp(AnalysisData& d);

// Restores the empirical relations, mode settings, append counter and point weights/tags.
void ResetRelationDefaults(AnalysisData& d);

// The "1D model" starting model: 10 layers of 0.15 km/s down to about depthM, and a regular
// frequency grid of `count` frequencies.
void BuildSyntheticModel(AnalysisData& d, float depthM, float firstHz, float lastHz, int count);

}  // namespace tavrin
