#pragma once

// Least squares of layer velocities and thicknesses for models of at most 7 layers: one curve,
// or every curve of a section with one common velocity profile and thicknesses of their own.
// Both trace every matrix (the content of "matrix.txt"); neither stops when the misfit grows.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "core/results.h"
#include "core/section_model.h"
#include "inversion/arrays.h"
#include "platform/reporter.h"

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

// A diagnostic listing as it grows: the computation appends to `text` and calls Spill() where
// the text gathered so far may be written out, so a large listing need never be whole in memory.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  std::string text;
  virtual void Spill() {}
};

// One curve: iterates the solver form of d (layerCount layers, 1 .. 7; Vp and density follow Vs
// unless vpFixed) against the current curve with the run's options, and leaves the final model
// in the solver form, the profile form (velocities and layer depths) and the selected best
// solution. Progress lines and
// the solver's messages go to `progress`, the listing to `trace`. count: the iterations done.
// rmsHistory, when given, receives the RMSE (km/s) of every evaluated model.
RoutineResult MultiLayerInversion(AnalysisData& d, const InversionOptions& options, const LayerBounds& bounds,
                                  Reporter& progress, TraceSink& trace, int japaneseMessages,
                                  std::vector<float>* rmsHistory = nullptr);

// What a caller may add to a multi-curve run.
struct MultiCurveControl {
  // The dense Jacobian of every unknown and row and conjugate gradients over the whole normal
  // matrix instead of the curve blocks: the tests' reference for small lines.
  bool denseReference = false;
  // Bytes the run may take; 0 asks the system (AvailableMemoryBytes).
  std::size_t memoryLimit = 0;
};

// Status of a multi-curve run whose workspace could not be had (as the Gauss solver's "no
// storage"); nothing is changed then.
inline constexpr int kMultiCurveNoMemory = 99;

// Bytes one multi-curve run of `curves` curves, `layers` layers, `dataRows` points in all and
// `iterations` iterations takes while it runs.
std::size_t MultiCurveWorkspaceBytes(int curves, int layers, long long dataRows, int iterations);

// Every curve of the section: one common velocity profile, starting from d's solver-form
// velocities (and Vp and density, kept when vpFixed), and thicknesses of each column's own, for
// layerCount layers (the section's). Each iteration stores every column back into the section.
// The iteration lines also go to `rmsTrace` (the content of "rms_error.txt"). A curve's rows
// touch its own thicknesses and the common velocities only, so the normal matrix is formed and
// applied block by block (an arrow of per-curve blocks and the velocities' border), never from
// a dense Jacobian. count: the iterations done; status kMultiCurveNoMemory, after the message
// "This line needs about ...", when the workspace is more than the machine can give.
RoutineResult MultiCurveInversion(AnalysisData& d, SectionModel& section, const InversionOptions& options,
                                  const LayerBounds& bounds, int layerCount, Reporter& progress, TraceSink& trace,
                                  TraceSink& rmsTrace, int japaneseMessages, std::vector<float>* rmsHistory = nullptr,
                                  const MultiCurveControl* control = nullptr);

}  // namespace tavrin
