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
