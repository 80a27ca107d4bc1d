#pragma once

// The 2D inversions of a section: one joint damped least-squares problem for the S velocities of
// every layer of every column, tied together by smoothing rows down each column and across
// neighbouring columns; and the 1D inversion run curve by curve.
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "core/section_model.h"
#include "core/session.h"
#include "inversion/arrays.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion_settings.h"
#include "inversion/section_theory_2d.h"
#include "platform/host.h"

namespace tavrin {

// normal[i][j] = sum_k<m jacobian[i][k] jacobian[j][k] and y[i] = sum_k<m jacobian[i][k] r[k],
// over the nonzero entries only and in ascending k: bit for bit what the dense products give,
// at the cost of the nonzeros (a data row of the joint problem touches one column only).
void SparseNormalEquations(const DMatrix& jacobian, std::span<const double> r, DMatrix& normal,
                           std::span<double> y, int n, int m);

// Joint inversion of all columns of the section (K curves, layerNodes layers each, thicknesses
// fixed). Progress texts and the "Now calculating!" window go to `surface`; rmsHistory, when
// given, receives the misfit (km/s) of every evaluated iteration. The columns are rewritten after
// every completed iteration. Returns 0 after a normal end; the Gauss status (1, 99, 999) when
// the normal equations could not be solved; otherwise the summed failure codes of the columns
// whose theoretical curve failed in the last iteration evaluated, or -1 when the section has no
// model or no column gave data.
int InvertSection(Host& surface, SectionModel& section, AnalysisData& d, InversionOptions& options,
                  int japaneseMessages = 0, const SectionForwardModel* forward = nullptr,
                  std::vector<double>* rmsHistory = nullptr);

// "Inversion (2D:All data)": the "Least Square Method" and "Horizontal regularization" dialogs,
// the joint inversion, its completion message. Returns its result, or -1 when cancelled.
int JointInversionCommand(Session& s, Host& host, const SectionForwardModel* forward = nullptr);

// "Inversion (2D)": the 1D inversion curve by curve, optionally starting each curve from the
// previous curve's result; the misfit histories go to "conversion.txt". Returns the number of
// curves whose inversion failed, or -1 when cancelled.
int PerCurveInversionCommand(Session& s, Host& host, const ForwardModel* forward = nullptr);

}  // namespace tavrin
