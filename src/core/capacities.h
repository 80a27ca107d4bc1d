#pragma once

// Fixed capacities of the analysis state. Arrays are allocated once at these sizes and never grow.
namespace tavrin {

inline constexpr int kMaxPoints = 500;          // observed point table of AnalysisData
inline constexpr int kMaxModes = 20;            // modes per ModeSet
inline constexpr int kMaxProfileLayers = 100;   // profile form of the layered model
inline constexpr int kMaxSolverLayers = 99;     // solver form of the layered model
inline constexpr int kMaxBestSolutions = 100;   // BestSolutionStore
inline constexpr int kMaxCurves = 201;          // SectionModel curves (index range 0..201 allocated)
inline constexpr int kMaxCurvePoints = 201;     // points per SectionModel curve
inline constexpr int kMaxColumns = 201;         // model columns of a section
inline constexpr int kMaxLayerNodes = 50;       // layer nodes per column (index range 0..50)
inline constexpr int kMaxNProfiles = 50;        // N-value profiles of a section
inline constexpr int kOverlayPairs = 200;       // pairs of the view's N-value overlay
inline constexpr int kMaxPsRows = 100;          // PS-logging rows
inline constexpr int kMaxTopographyPoints = 1000;
inline constexpr double kHalfSpaceThicknessKm = 99.0;  // solver thickness of the half-space

}  // namespace tavrin
