/*
 * Holds the empirical relations for Vp, density and Vs, and converts the layered model between its
 * two forms. The profile form stores layer-top depths and the solver form thicknesses, so one
 * direction takes differences and the other sums. Both work in place on the AnalysisData passed in
 * and rely on layerCount being set beforehand.
 */
#include "core/conversions.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

// With the default coefficients the two branches cross near 1.87 km/s (1.29 / 0.69). At 0.15 km/s
// the line gives 1.4565 against 0.27 and is returned.
float VpFromVs(const AnalysisData& d, float vs) {
  const float linear = d.vpSlope * vs + d.vpIntercept;
  const float floor = static_cast<float>(1.8 * vs);
  return linear > floor ? linear : floor;
}

double DensityFromVp(float vp) {
  const double v = vp;
  return 1.2475 + 0.3992 * v - 0.026 * v * v;
}

// With the default 0.314 and 97, N = 10 gives about 0.2 km/s. The floor keeps zero and negative N
// out of the fractional power.
float VsFromN(float n, float exponent, float factor) {
  const double nn = std::max(n, 0.1f);
  return static_cast<float>(factor * std::pow(nn, static_cast<double>(exponent)) * 0.001);
}

void ProfileToSolver(AnalysisData& d) {
  // Capped at 99 layers, not 100, because solverDensity has only kMaxSolverLayers entries.
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  for (int i = 0; i < n; ++i) {
    double thickness;
    if (i == 0)
      thickness = d.depth[1];
    else if (i == n - 1)
      thickness = kHalfSpaceThicknessKm;
    else
      thickness = static_cast<double>(d.depth[i + 1]) - static_cast<double>(d.depth[i]);
    d.solverLayers[i].thickness = thickness;
    d.solverLayers[i].vs = d.vs[i];
    d.solverVp[i] = VpFromVs(d, d.vs[i]);
    d.solverDensity[i] = static_cast<float>(DensityFromVp(static_cast<float>(d.solverVp[i])));
  }
}

static void DepthsFromSolverLayers(AnalysisData& d, int n) {
  if (n <= 0) return;
  d.depth[0] = 0.0f;
  d.depth[1] = static_cast<float>(d.solverLayers[0].thickness);
  for (int i = 1; i < n - 1; ++i)
    d.depth[i + 1] = static_cast<float>(d.depth[i] + d.solverLayers[i].thickness);
}

void SolverToProfile(AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  for (int i = 0; i < n; ++i) d.vs[i] = static_cast<float>(d.solverLayers[i].vs);
  DepthsFromSolverLayers(d, n);
}

int DepthsFromSolver(AnalysisData& d) {
  if (d.dataKind != DataKind::kOneCurve) return 0;
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  if (n == 0) return 0;
  DepthsFromSolverLayers(d, n);
  // Thicknesses 0.001, 0.002 and 99 give depths 0, 0.001, 0.003 and 99.003.
  d.depth[n] = static_cast<float>(d.depth[n - 1] + d.solverLayers[n - 1].thickness);
  return n;
}

void ProfileVp(AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  for (int i = 0; i < n; ++i) d.vp[i] = VpFromVs(d, d.vs[i]);
}

void ResetRelationDefaults(AnalysisData& d) {
  d.vpRelationKind = 0;
  d.vpSlope = 1.11f;
  d.vpIntercept = 1.29f;
  d.nvExponent = 0.314f;
  d.nvFactor = 97.0f;
  d.modeCount = 1;
  d.showHigherModes = 0;
  d.appendCounter = 0;
  d.weight.fill(1.0f);
  d.groupNo.fill(0);
}

void BuildSyntheticModel(AnalysisData& d, float depthM, float firstHz, float lastHz, int count) {
  count = std::clamp(count, 1, kMaxPoints);
  d.firstFrequency = firstHz;
  d.lastFrequency = lastHz;
  d.frequencyStep = count > 1 ? (lastHz - firstHz) / static_cast<float>(count - 1) : 0.0f;
  d.pointCount = count;
  for (int i = 0; i < count; ++i) d.frequency[i] = firstHz + static_cast<float>(i) * d.frequencyStep;
  d.syntheticModel = 1;
  d.initialModelDepth = depthM;
  d.dataLoaded = 1;

  d.layerCount = 10;
  for (int i = 0; i < 10; ++i) d.vs[i] = 0.15f;
  // Layers thicken downwards in equal increments, the first taking half of one. For depthM = 25
  // they are 1.375 m, then 1.5 m up to 3.5 m in steps of 0.25 m, so depth[10] is 23.875 m.
  const float g = depthM / 10.0f * 0.0005f;
  d.depth[0] = 0.0f;
  d.depth[1] = g + depthM / 10.0f * 0.00005f;
  for (int i = 1; i <= 9; ++i)
    d.depth[i + 1] = d.depth[i] + g + static_cast<float>(i) * depthM * 0.0001f / 10.0f;

  ProfileToSolver(d);
  d.initialModelState = InitialModelState::k1D;
  d.theoryValid = 1;
  d.dataKind = DataKind::kOneCurve;
  d.theoryPointCount = d.pointCount;
}

}  // namespace tavrin
