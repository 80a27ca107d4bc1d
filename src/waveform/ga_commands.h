#pragma once

#include <array>
#include <span>

#include "core/session.h"
#include "platform/host.h"
#include "waveform/genetic_algorithm.h"

namespace tavrin {

// "Genetic Algorithm": searches the S-wave velocity of every layer of the current model within
// +-area of its present value (boundaries kept) and leaves the min(population, 50) best models
// in the section as a ranked pseudo-section. Returns the number of models left, 0 after
// Cancel, -1 on failure.
int GeneticAlgorithmCommand(Session& s, Host& host);

// "G.A. inversion (Vs and H)": searches three layers over a half-space in velocity and
// thickness, fills the best-solution table and makes the best model the current one. Runs only
// when the theoretical curve is valid. Returns the number of best solutions kept, 0 when it
// did not run or after Cancel, -1 on failure.
int GaVsHCommand(Session& s, Host& host);

// The velocity-reverse rule of "Genetic Algorithm" on decoded velocities (the half-space rule
// applied): true when (1 - reverse) v_i > v_(i+1) for some layer above the last.
bool GaModelRejected(std::span<const double> v, double reverse);

// The seven parameters of the four-layer search (km/s and km): Vs1..Vs4, H1..H3.
std::array<GaParameter, 7> VsHParameters();

}  // namespace tavrin
