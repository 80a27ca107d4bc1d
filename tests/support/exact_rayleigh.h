#pragma once

// An exact reference for the Rayleigh dispersion of a layered half-space, for tests only. It
// shares nothing with the solver: the motion-stress vector (two displacements, two tractions)
// obeys a first-order system y' = A y in each layer; the two solutions that decay into the
// half-space are carried up to the surface by the exact layer propagators exp(-A h), in long
// double, and kept independent by orthonormalising them after every sublayer. The surface
// tractions of the two solutions must be dependent for a free surface: their 2x2 determinant is
// the secular function. Orthonormalisation scales by positive factors only, so its sign is that
// of the unnormalised determinant; its size stays at most 1.
//
// The propagator of a sublayer is evaluated without its eigenvectors: with Z = A h, Z^2 has the
// two double eigenvalues (k h)^2 ra^2 and (k h)^2 rb^2, so exp(-Z) = g(Z^2) - Z s(Z^2) with
// g(t) = cosh sqrt t and s(t) = sinh sqrt t / sqrt t, each a linear polynomial in Z^2 through its
// divided difference. Layers are cut into sublayers with |t| <= 4, where the power series of g,
// s and their divided differences converge to long double rounding.

#include <vector>

#include "forward/solver_models.h"

namespace tavrin::test {

// The normalised secular function at angular frequency omega (rad/s) and phase velocity c
// (km/s), for c below the half-space S velocity. NaN for invalid input.
long double ExactSecular(const LayeredModel& m, long double omega, long double c);

// Every sign change of ExactSecular in (cLow, cHigh] at frequency f (Hz), ascending, at most
// maxRoots of them. Samples at cLow + j step (the points of an upward scan with that step) and,
// where a layer guides modes closer than that, at a quarter of their spacing; between samples
// of one sign every local minimum of |F| is searched for a dip below zero (a root pair inside
// one step); each root is bisected to ~1e-14 relative.
std::vector<double> ExactRoots(const LayeredModel& m, double f, double cLow, double cHigh,
                               double step, int maxRoots);

}  // namespace tavrin::test
