#pragma once

// "Inversion (with N)": the layer velocities keep following their N-values through
// Vs = factor x max(N, 0.1)^exponent (m/s), and only the exponent and the factor are fitted to
// the observed curve (1D) or to every section curve paired with a borehole (2D).
#include <functional>
#include <vector>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "core/section_model.h"
#include "core/session.h"
#include "platform/reporter.h"

namespace tavrin {

// S velocity (km/s) of a layer with this N-value under the relation (exponent, factor m/s), in
// double precision: the fit perturbs the factor by far less than a float step of it.
double VsFromNValue(double n, double exponent, double factor);

// Returned by the 2D routine when a curve holds no observed frequencies.
inline constexpr int kNValueDataError = -2;

// Fits (nvExponent, nvFactor) of d to the current curve, starting from their values. On return
// the solver layers hold the velocities of the parameters reached, the relation holds those
// parameters, and "a=%f b=%f" has been shown. Returns the number of iterations performed, the
// Gauss status (1, 99, 999) when the normal equations could not be solved, or a negative sum of
// failure codes when a theoretical computation failed (nothing is then changed). A rising misfit
// stops the run with the parameters before the rise. rmsHistory, when given, receives the RMSE
// (km/s) of every evaluated pair.
int InvertNValueRelation(Reporter& surface, AnalysisData& d, const InversionOptions& options,
                         int japaneseMessages = 0, std::vector<float>* rmsHistory = nullptr);
// One pair of coefficients for every section curve paired with a borehole; their columns take
// the velocities of each evaluated pair. Returns the iterations performed, or a negative status.
int InvertNValueRelation2D(Reporter& surface, SectionModel& section, AnalysisData& d, const InversionOptions& options,
                           int japaneseMessages = 0, std::vector<float>* rmsHistory = nullptr);

// The velocity range of every section curve (km/s) becomes the constraint range of d and of
// the options; without points both stay as they were.
void ConstraintRangeFromSection(const SectionModel& section, AnalysisData& d, InversionOptions& options);

}  // namespace tavrin
