#pragma once

// The Rayleigh secular function of a layered half-space, evaluated by propagating the
// five-component compound (delta) vector from the half-space up to the free surface.

#include <array>
#include <span>

#include "core/analysis_data.h"
#include "forward/dispersion.h"

namespace tavrin {

inline constexpr int kSolverLayerCapacity = 99;

// One model as the solver works on it. Arrays are 1-based (index 0 unused), layer n is the
// half-space. km, km/s, g/cm3. The reciprocals are kept so that an evaluation divides nothing
// per layer but by c.
struct SolverModel {
  int n = 0;
  std::array<double, kSolverLayerCapacity + 1> thickness{};
  std::array<double, kSolverLayerCapacity + 1> density{};
  std::array<double, kSolverLayerCapacity + 1> beta{};
  std::array<double, kSolverLayerCapacity + 1> alpha{};
  std::array<double, kSolverLayerCapacity + 1> invBeta{};
  std::array<double, kSolverLayerCapacity + 1> invAlpha{};
  std::array<double, kSolverLayerCapacity + 1> invDensity{};
  double minBeta = 0.0;
  double maxBeta = 0.0;
  bool layersValid = false;  // every density, alpha and beta positive (and finite)
  SolverCounters* counters = nullptr;
};

// Copies a caller's model (0-based spans, km, km/s, g/cm3) into the working record by way of
// m and m/s, the half-space thickness set to 10 km. Returns false when n is outside 1..99 or
// vp/density hold fewer than n values.
bool BuildSolverModel(std::span<const SolverLayer> layers, std::span<const double> vp,
                      std::span<const double> density, SolverCounters* counters,
                      SolverModel& model);

// The vectors of one evaluation: x = X, d = c dX/dc, w = omega dX/domega (index 0..4 holds the
// components d1..d5), and for mode 2 the group velocity (km/s) and relative amplitude.
struct SecularState {
  std::array<double, 5> x{};
  std::array<double, 5> d{};
  std::array<double, 5> w{};
  double groupVelocity = 0.0;
  double amplitude = 0.0;
};

// mode 0: X only; 1: X and D; 2: X, D, W, group velocity and amplitude.
// omega rad/s, c km/s. Returns 0, or -1 when omega or c is not positive or a layer's density or
// velocity is not positive (or not finite). At or above the half-space S velocity the values are
// finite but carry no meaning.
int SecularFunction(const SolverModel& model, double omega, double c, int mode, SecularState& st);

// Mode 0 at two velocities at once (both lanes of one SIMD pass): the values equal those of
// two SecularFunction calls bit for bit. Returns 0, or the first failing code of those calls.
int SecularValues(const SolverModel& model, double omega, double c1, double c2, SecularState& s1,
                  SecularState& s2);

// Mode 0 at four velocities (in one pass of four lanes where the processor has AVX2, else in
// two of two), bit for bit as four SecularFunction calls. Returns as SecularValues.
int SecularValues4(const SolverModel& model, double omega, const std::array<double, 4>& c,
                   std::array<SecularState, 4>& s);

// The value the root search scans for sign changes: d5 / |d3|, of the sign of F = d5.
inline double ScannedValue(const SecularState& st) {
  const double d3 = st.x[2] < 0 ? -st.x[2] : st.x[2];
  return st.x[4] / d3;
}

}  // namespace tavrin
