#pragma once

#include <vector>

namespace tavrin {

// How the inversions take the derivatives of the theoretical velocities by the layer S
// velocities: differences of perturbed models (the defined step), or the analytic derivative of
// the secular function's root (one computation per model instead of N + 1).
enum class JacobianKind { kDifference = 0, kAnalytic = 1 };

// Options shared by the 1D inversion and the joint 2D inversion (km/s where velocities).
struct InversionOptions {
  int optionIterations = 10;
  double optionAlpha = 0.2;
  double optionBeta = 1.0;
  double optionEpsilon = 0.1;
  double optionDifference = 1e-5;
  double parameterStep = 1e-5;
  double optionRegularization = 0.1;
  int weightByQuality = 0;
  int robust = 0;
  float robustConstant = 10.0f;
  int optionConstraint = 0;
  float optionMinVelocity = 0.0f;
  float optionMaxVelocity = 0.0f;
  double horizontalRegularization = 0.1;
  JacobianKind jacobian = JacobianKind::kDifference;
};

// Settings of the "Least Square Method" dialog of the 1D inversion, the shared options, and the
// misfit history of the last 1D run. They live as long as the program runs.
struct InversionSettings {
  int lsmIterations = 10;
  float lsmAlpha = 0.2f;
  float lsmBeta = 1.0f;
  float lsmEpsilon = 0.01f;
  float lsmRegularization = 0.2f;
  InversionOptions options;
  std::vector<float> lastRmsHistory;  // km/s, one value per evaluated model of the last run
  // The linearized band of the last 1D run's model: each layer's Vs standard deviation (km/s)
  // and resolution (0..1), with the velocities (km/s) of the model they belong to, so that a
  // model changed since is never drawn with them.
  std::vector<float> lastBandSd, lastResolution, lastBandVs;
  // The 5th and 95th percentiles (km/s) of each layer's Vs from the last "Uncertainty" run, with
  // the velocities of the model they belong to.
  std::vector<float> lastEnsembleP05, lastEnsembleP95, lastEnsembleVs;
  // The 5th, 50th and 95th percentiles (km/s) of every cell of the section from the last 2D
  // "Uncertainty" run (column k, layer l at k * lastSectionLayers + l; NaN where no run reached),
  // with the section's velocities they belong to, in the same order.
  int lastSectionColumns = 0, lastSectionLayers = 0;
  std::vector<float> lastSectionP05, lastSectionMedian, lastSectionP95, lastSectionVs;
};

}  // namespace tavrin
