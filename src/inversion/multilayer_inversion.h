#pragma once

// Least squares of layer velocities and thicknesses for models of at most 7 layers: one curve
// ("L.S.M. inversion (multi-layer)"), or every curve of a section with one common velocity
// profile and thicknesses of their own ("L.S.M. inversion (multi-layers, multi-curves)").
// Both leave a trace of every matrix in "matrix.txt"; neither stops when the misfit grows.
#include <array>
#include <span>

#include "core/session.h"
#include "inversion/arrays.h"
#include "platform/host.h"

namespace tavrin {

inline constexpr int kMaxFreeLayers = 7;

// Range of each unknown by layer (km/s, km), top layer first.
struct LayerBounds {
  std::array<double, kMaxFreeLayers> minVs{0.05, 0.1, 0.3, 0.3, 0.3, 0.3, 0.3};
  std::array<double, kMaxFreeLayers> maxVs{1.5, 2.5, 3.0, 4.0, 4.0, 4.0, 4.0};
  std::array<double, kMaxFreeLayers> minThickness{0.0005, 0.001, 0.001, 0.002, 0.005, 0.01, 0.02};
  std::array<double, kMaxFreeLayers> maxThickness{1.0, 2.0, 4.0, 4.0, 4.0, 4.0, 4.0};
};

// Conjugate gradients on the symmetric n x n system a x = b from x0, at most `limit` steps;
// norms[i] (when it holds that many) receives sqrt(r.r / n) of step i. Stops early on
// divergence (from step 4 on, a norm ten times the previous one) or when r.r < 1e-5, and
// returns that step, or 0 after all `limit` steps. The solution replaces b.
int cg_solve(const DMatrix& a, std::span<double> b, std::span<const double> x0, int n, int limit,
             std::span<double> norms);

// The routines behind the commands, dialogs included. Return 1 when the inversion ran, 0 when
// a dialog was cancelled or the layer count is outside 1 .. 7 (nothing changed).
int MultiLayerInversion(Session& s, Host& host, const LayerBounds& bounds);
int MultiCurveInversion(Session& s, Host& host, const LayerBounds& bounds);

// The commands: the routine, then the dispersion display. The single-curve command needs a
// model; the multi-curve command a model and a section.
bool MultiLayerInversionEnabled(const Session& s);
bool MultiCurveInversionEnabled(const Session& s);
int MultiLayerInversionCommand(Session& s, Host& host);
int MultiCurveInversionCommand(Session& s, Host& host);

}  // namespace tavrin
