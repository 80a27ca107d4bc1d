#pragma once

// Fundamental-mode phase velocities of models close to a base model whose velocities are known:
// the perturbed models of a difference Jacobian, which differ from the trial model in one
// value. Their roots lie next to the base's, so each is bracketed there instead of scanned for
// from half the slowest S velocity, and kept only when its count is certified:
// - the base's secular function, sampled on the defined scan's grid (steps of kRootScanStep from
//   half the slowest S velocity) up to its root, keeps the start's sign everywhere, and the
//   samples where its magnitude has a local minimum (where a root pair could appear) are kept
//   as probes with their values;
// - the close model keeps the start's sign at its own start and at every probe, and its value
//   there moved by less than half the base's margin, so no sign change appeared below;
// - a narrow bracket encloses the root: around the base root moved by its derivative where the
//   model differs in one layer's S velocity only, otherwise (or when that misses) around the end
//   of a Newton step from the base root.
// On any doubt (a frequency without a root, a probe too close to zero, a bracket that misses,
// more modes wanted) the whole curve is computed by DispersionAtFrequencies instead.
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "forward/dispersion.h"

namespace tavrin {

class WarmRootSearch {
 public:
  // From the base model (km, km/s, g/cm3) and its fundamental-mode velocities (km/s) at the
  // frequencies (Hz), as DispersionAtFrequencies with one mode gave them.
  WarmRootSearch(std::span<const SolverLayer> layers, std::span<const double> vp,
                 std::span<const double> density, std::span<const float> frequencies,
                 std::span<const float> velocity);

  // Whether every frequency had a root and its certificate's samples.
  bool Usable() const { return usable_; }

  // The fundamental-mode velocities of a close model (same layer count, same frequencies) into
  // velocityOut, as DispersionAtFrequencies (modeCount 1) gives them: bracketed next to the
  // base's roots where certified, otherwise by DispersionAtFrequencies for the whole curve.
  // `warm` (when given) tells which of the two it was. Returns as DispersionAtFrequencies.
  int Dispersion(std::span<const SolverLayer> layers, std::span<const double> vp,
                 std::span<const double> density, std::span<float> velocityOut,
                 const SolverOptions& options = {}, bool* warm = nullptr) const;

 private:
  struct Frequency {
    double omega = 0.0;
    double root = 0.0;   // the base root, refined in double precision
    double slope = 0.0;  // of F = d5 there (per km/s)
    int sign = 0;        // of the scanned value at the start
    int firstProbe = 0;  // into probeC_ / probeN_
    int probes = 0;
  };
  bool Warm(std::span<const SolverLayer> layers, std::span<const double> vp,
            std::span<const double> density, std::span<float> velocityOut) const;

  bool usable_ = false;
  std::vector<float> frequencies_;
  std::vector<SolverLayer> layers_;
  std::vector<double> vp_, density_;
  std::vector<Frequency> points_;
  std::vector<double> probeC_, probeN_;  // probe velocities and the base's companion there
  std::vector<double> derivative_;       // d root_i / d vs_j at [j count + i]; empty when none
};

}  // namespace tavrin
