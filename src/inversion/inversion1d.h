#pragma once

// Damped, iterated least squares of the layer S-wave velocities against the observed curve.
#include <functional>
#include <span>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "core/results.h"
#include "platform/reporter.h"

namespace tavrin {

// A forward model in place of the dispersion solver: the velocities (km/s) of the given layers at
// the points of the current curve, and 0 or a failure code. Called from several threads at once.
using ForwardModel = std::function<int(std::span<const SolverLayer> layers, std::span<float> velocity)>;

// Result of a run the user stopped with Cancel (the model is then as it was before the run).
inline constexpr int kRunCancelled = -1000;

struct InversionRun {
  int layerCount = 0;  // N, the unknowns (half-space included)
  double alpha = 0.2;  // initial step factor
  double beta = 1.0;   // growth of the step factor and decay of the damping per iteration
  double epsilon = 0.01;  // initial damping
  int iterations = 10;
  double difference = 1e-5;  // perturbation of one velocity, km/s
  double regularization = 0.2;  // weight of the smoothing rows; none up to 1e-7
  float maxVelocity = 0.0f;  // km/s, applied when d.constraintEnabled
  float minVelocity = 0.0f;
  const ForwardModel* forward = nullptr;  // nullptr: the dispersion solver
};

// Inverts the current curve of d for the S velocities of its solver-form model. The progress
// texts and the solver's messages go to `surface`; rmsHistory receives one RMSE (km/s) per
// evaluated model (at most its size; *modelsEvaluated says how many). count: the iterations
// performed (the index of the model kept; a rising misfit stops the run and keeps the model
// before the rise). status: 0; the Gauss status (1, 99, 999) when the
// normal equations could not be solved; or a negative sum of the failure codes when a
// theoretical computation failed (the model is then left as it was).
// The N + 1 computations of an iteration run in parallel; the result does not depend on the
// number of threads.
RoutineResult InvertCurve(Reporter& surface, AnalysisData& d, const InversionRun& run, std::span<float> rmsHistory,
                          const InversionOptions& options, int japaneseMessages = 0,
                          int* modelsEvaluated = nullptr);

// The theoretical curve of the model an inversion ended with, so that the curve it leaves
// marked as computed is that model's: theoryValid 1, or 0 when the solver fails.
int TheoryOfFinalModel(AnalysisData& d);

}  // namespace tavrin
