#pragma once

// How sure a 1D profile is: the inversion repeated from perturbed data and perturbed starting
// models, and the spread of the velocities it returns, layer by layer.
//
// Each run inverts the observed curve with Gaussian noise of the point's standard deviation
// added to every velocity, starting from the initial model with each layer's velocity scaled by
// a uniform factor in [1 - spread, 1 + spread] (kept inside the velocity constraint when it is
// on). Runs draw from their own random streams, seeded from the ensemble's seed and the run's
// index, so the result depends on neither the number of threads nor the order of the runs.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "inversion/inversion1d.h"
#include "core/inversion_settings.h"

namespace tavrin {

// SplitMix64: a small, well-mixed generator whose stream is the same on every platform.
class EnsembleRandom {
 public:
  explicit EnsembleRandom(std::uint64_t seed) : state_(seed) {}
  // The stream of run (or cell) `index` of an ensemble seeded with `seed`: the two mixed.
  static EnsembleRandom Stream(std::uint64_t seed, std::uint64_t index) {
    return EnsembleRandom(EnsembleRandom(seed ^ (0xD1B54A32D192ED03ull * (index + 1))).Next());
  }
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double Normal();                                                            // Box-Muller

 private:
  std::uint64_t state_;
};

struct EnsembleSettings {
  int runs = 30;
  std::uint64_t seed = 1;
  double startSpread = 0.1;  // relative perturbation of the starting velocities
};

struct EnsembleResult {
  int runs = 0;     // runs asked for
  int failed = 0;   // runs whose inversion failed (left out of the band)
  std::vector<std::vector<float>> vs;  // per successful run, per layer: Vs km/s
  std::vector<float> p05, median, p95;  // per layer, km/s
};

// The inversion's settings as the "Inversion" command passes them, from the settings record and
// the constraint of the model (what the command leaves behind after a run).
InversionRun InversionRunFrom(const InversionSettings& settings, const AnalysisData& d);

// Runs the ensemble. `start` holds the observed curve and the initial model the central run
// began from; sigmaKmS one standard deviation (km/s) per point of the curve (one value: the
// same for every point).
// `progress`, when given, is called on the calling thread with the number of runs done after
// each batch of runs (a batch is as many runs as there are threads).
EnsembleResult RunEnsemble(const AnalysisData& start, const InversionRun& run, const InversionOptions& options,
                           std::span<const double> sigmaKmS, const EnsembleSettings& settings,
                           const std::function<void(int)>& progress = {});

// The p-th percentile (0..100) of the values, by linear interpolation between order statistics.
double Percentile(std::vector<double> values, double p);

}  // namespace tavrin
