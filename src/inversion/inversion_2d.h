#pragma once

// The 2D inversions of a section: one joint damped least-squares problem for the S velocities of
// every layer of every column, tied together by smoothing rows down each column and across
// neighbouring columns; and the 1D inversion run curve by curve.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "core/section_model.h"
#include "core/session.h"
#include "inversion/arrays.h"
#include "inversion/inversion1d.h"
#include "inversion/section_theory_2d.h"

namespace tavrin {

// normal[i][j] = sum_k<m jacobian[i][k] jacobian[j][k] and y[i] = sum_k<m jacobian[i][k] r[k],
// over the nonzero entries only and in ascending k: bit for bit what the dense products give,
// at the cost of the nonzeros (a data row of the joint problem touches one column only).
void SparseNormalEquations(const DMatrix& jacobian, std::span<const double> r, DMatrix& normal,
                           std::span<double> y, int n, int m);

// One evaluated iteration of a joint run: iteration k of K (from 1), its misfit (km/s) and the
// time since the run started.
struct JointProgress {
  int iteration = 0;
  int iterations = 0;
  double rms = 0.0;
  double elapsedSeconds = 0.0;
};

// What a caller may add to a joint run besides the section and the options.
struct JointRunControl {
  // Called on the calling thread after every evaluated iteration.
  std::function<void(const JointProgress&)> onIteration;
  // The dense Jacobian of every unknown and row and the Gauss elimination of the whole normal
  // matrix instead of the band: the tests' reference for small lines.
  bool denseReference = false;
  // Bytes the run may take; 0 asks the system (AvailableMemoryBytes).
  std::size_t memoryLimit = 0;
};

// Status of a run whose workspace could not be had (as the Gauss solver's "no storage").
inline constexpr int kJointNoMemory = 99;
// Status of a run stopped by the user.
inline constexpr int kJointCancelled = kRunCancelled;

// Bytes one joint run of `columns` columns of `layers` layers and `dataRows` observed points in
// all takes while it runs.
std::size_t JointWorkspaceBytes(int columns, int layers, long long dataRows);

// Joint inversion of all columns of the section (K curves, layerNodes layers each, thicknesses
// fixed). Progress texts and the "Now calculating!" window go to `surface`; rmsHistory, when
// given, receives the misfit (km/s) of every evaluated iteration. The columns are rewritten after
// every completed iteration. The normal equations are block-tridiagonal (a curve's rows touch its
// own column, a horizontal row two neighbours) and are formed and solved in a band. Returns 0
// after a normal end; the Gauss status (1, 999) when the normal equations could not be solved;
// kJointCancelled when the host's Cancel stopped it (the section is then as before the run);
// kJointNoMemory, after the message "This line needs about ...", when the workspace is more
// than the machine can give (nothing is changed then); otherwise the summed failure codes of the
// columns whose theoretical curve failed in the last iteration evaluated, or -1 when the section
// has no model or no column gave data.
int InvertSection(Reporter& surface, SectionModel& section, AnalysisData& d, InversionOptions& options,
                  int japaneseMessages = 0, const SectionForwardModel* forward = nullptr,
                  std::vector<double>* rmsHistory = nullptr, const JointRunControl* control = nullptr);

// The velocities, N-values and node elevations of the first columns, as a run found them.
class SectionColumnsCopy {
 public:
  SectionColumnsCopy(const SectionModel& sec, int columns, int layers) : columns_(columns), nodes_(layers + 1) {
    for (int k = 0; k < columns; ++k) {
      vs_.insert(vs_.end(), sec.columnVs[k], sec.columnVs[k] + nodes_);
      nValue_.insert(nValue_.end(), sec.columnNValue[k], sec.columnNValue[k] + nodes_);
      elevation_.insert(elevation_.end(), sec.boundaryElevation[k], sec.boundaryElevation[k] + nodes_);
    }
  }
  void Restore(SectionModel& sec) const {
    for (int k = 0; k < columns_; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * nodes_;
      std::copy_n(vs_.begin() + at, nodes_, sec.columnVs[k]);
      std::copy_n(nValue_.begin() + at, nodes_, sec.columnNValue[k]);
      std::copy_n(elevation_.begin() + at, nodes_, sec.boundaryElevation[k]);
    }
  }

 private:
  int columns_, nodes_;
  std::vector<float> vs_, nValue_, elevation_;
};

// The current curve and its column back in the point table and model once a section run ends
// (a section only).
void ShowCurrentColumn(AnalysisData& d, const SectionModel& sec);

// The current curve of a section with its column's model on show, and that model's theoretical
// curve (theoryValid 1, or 0 when the solver fails). Returns the solver's result.
int TheoryOfCurrentColumn(AnalysisData& d, const SectionModel& sec);

}  // namespace tavrin
