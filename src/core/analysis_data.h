#pragma once

#include <array>
#include <string>

#include "core/capacities.h"

namespace tavrin {

// What is under analysis: one curve, or curve `currentCurve` of a section. The values are the
// kinds of the command-line curve form.
enum class DataKind : int { kOneCurve = 1, kSection = 2 };
// Where the initial model came from.
enum class InitialModelState : int { kNone = 0, k1D = 1, k2D = 2, kNValue = 3 };

// The modes found at one point's frequency. Velocities km/s.
struct ModeSet {
  int modeCount = 0;
  float frequency = 0.0f;
  std::array<float, kMaxModes> velocity{};
  std::array<float, kMaxModes> groupVelocity{};
  std::array<float, kMaxModes> amplitude{};
};

// Best four-layer solutions of the few-layer workbench. Velocities and thicknesses km.
struct BestSolutionStore {
  int bestCount = 0;
  std::array<std::array<float, 5>, kMaxBestSolutions> bestVs{};
  std::array<std::array<float, 5>, kMaxBestSolutions> bestThickness{};
  std::array<float, kMaxBestSolutions> bestRms{};
  int bestSelected = 0;
  int selectedBest = 0;
};

// Solver form of one layer: km/s and km (the half-space has thickness 99 km).
struct SolverLayer {
  double vs = 0.0;
  double thickness = 0.0;
};

// The observed curve under analysis, the current layered model in its two forms, the theoretical
// curve and the analysis settings. Units: Hz, km, km/s, g/cm3.
struct AnalysisData {
  AnalysisData();

  // Frequency range and amplification settings.
  float minFrequency = 4.5f;
  float maxFrequency = 30.0f;
  int ampLayerCount = 10;
  float ampModelDepth = 200.0f;    // m
  float ampBaseVelocity = 500.0f;  // m/s
  float modelDepth = 25.0f;        // m, "1D model" dialog
  float modelMinFrequency = 4.5f;
  float modelMaxFrequency = 30.0f;

  // Observed point table of the current curve.
  int pointCount = 0;
  std::array<float, kMaxPoints> frequency{};
  std::array<float, kMaxPoints> observedVelocity{};
  std::array<float, kMaxPoints> calculatedVelocity{};
  std::array<float, kMaxPoints> weight{};
  std::array<int, kMaxPoints> groupNo{};
  std::array<float, kMaxPoints> pseudoDepth{};
  std::array<float, kMaxPoints> pointMark{};
  int appendCounter = 0;
  float firstFrequency = 0.0f;
  float lastFrequency = 0.0f;
  float frequencyStep = 0.0f;

  // Analysis state flags.
  DataKind dataKind = DataKind::kOneCurve;
  int dataLoaded = 0;
  int theoryValid = 0;
  int modeCount = 1;
  int showHigherModes = 0;
  int smoothingPasses = 3;
  int currentCurve = 0;
  int syntheticModel = 0;
  InitialModelState initialModelState = InitialModelState::kNone;

  // Current layered model, profile form (the last layer is the half-space).
  int layerCount = 0;
  std::array<float, kMaxProfileLayers + 1> depth{};  // km, top of layer i
  std::array<float, kMaxProfileLayers> vs{};         // km/s
  std::array<float, kMaxProfileLayers> vp{};         // km/s
  std::array<float, kMaxProfileLayers> nValue{};

  // Current layered model, solver form (0-based here; the solver takes 1-based views).
  std::array<SolverLayer, kMaxProfileLayers> solverLayers{};
  std::array<double, kMaxProfileLayers> solverVp{};
  std::array<double, kMaxSolverLayers> solverDensity{};

  // Theoretical curve and modes.
  int theoryPointCount = 0;
  std::array<ModeSet, kMaxPoints> modeSets{};

  // Empirical relations.
  float vpSlope = 1.11f;
  float vpIntercept = 1.29f;  // km/s
  int vpRelationKind = 0;
  float nvExponent = 0.314f;
  float nvFactor = 97.0f;  // m/s
  int nvRelationKind = 0;

  // Initial-model and inversion settings.
  int initialModelType = 2;
  float initialModelDepth = 15.0f;  // m
  int thicknessMode = 1;
  float constraintMinVelocity = 1.0e7f;
  float constraintMaxVelocity = 0.0f;
  int constraintEnabled = 0;
  int usePreviousResult = 0;
  int vpFixed = 0;
  int inputFileFormat = 1;

  // External programs.
  std::string sectionPlotterPath;
  std::string viewerPath;

  BestSolutionStore best;
};

}  // namespace tavrin
