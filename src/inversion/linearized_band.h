#pragma once

// The linearized uncertainty of a 1D fit: from the curve's derivatives at the final model, the
// posterior covariance of the layer velocities and the resolution of each layer, cheap enough
// to go with every result (one Jacobian, one small inverse).
//
//   A = J' W J + R' R + e I,   C = s^2 A^-1,   resolution = diag(A^-1 J' W J)
//
// J: dc_i/dVs_j at the final model (Vp and density held, as the inversion holds them), W the
// point weights the inversion used, R the smoothing rows with the inversion's regularization,
// e its initial damping, s^2 the residual variance of the fit (sum of squares over m - n, at
// least over 1). A layer with resolution near 1 is fixed by the data; near 0, by the smoothing
// and the damping alone.
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "inversion/inversion1d.h"
#include "core/inversion_settings.h"

namespace tavrin {

struct LinearizedBand {
  bool ok = false;
  std::vector<double> sdKmS;      // posterior standard deviation of each layer's Vs, km/s
  std::vector<double> resolution;  // diagonal of the resolution matrix, 0..1
  double residualSd = 0.0;         // s, km/s
};

// For the solver-form model and the observed curve of d (calculated velocities are recomputed).
LinearizedBand ComputeLinearizedBand(const AnalysisData& d, const InversionRun& run, const InversionOptions& options);

}  // namespace tavrin
