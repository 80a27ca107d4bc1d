#pragma once

// How sure a 2D section is: the section's inversion repeated from perturbed curves and
// perturbed starting models, and the spread of the velocities it returns, cell by cell.
//
// Every run adds Gaussian noise of its curve's standard deviation to each point of every curve
// and scales each starting velocity by a uniform factor in [1 - spread, 1 + spread] (kept inside
// the velocity constraint when it is on). The joint form repeats the joint inversion of the
// whole line; the per-curve form repeats the 1D inversion of each column on its own curve. Each
// run (joint) or column (per curve) draws from its own stream, so the result depends neither on
// the number of threads nor on the order of the runs.
#include <functional>
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "core/section_model.h"
#include "inversion/ensemble.h"
#include "inversion/inversion1d.h"
#include "inversion/section_theory_2d.h"

namespace tavrin {

// The band of every cell: column k, layer l at k * layers + l.
struct SectionEnsembleResult {
  int runs = 0;    // runs asked for (per column in the per-curve form)
  int failed = 0;  // runs left out (joint: whole runs; per curve: summed over the columns)
  int columns = 0, layers = 0;
  std::vector<float> p05, median, p95;  // km/s; NaN for a cell no run reached

  bool empty() const { return p05.empty(); }
  std::size_t Cell(int k, int l) const { return static_cast<std::size_t>(k) * layers + l; }
  // (p95 - p05) / median of the cell; NaN when it has no band.
  double RelativeWidth(int k, int l) const;
};

// The joint form. `start` holds the curves and the model the central run began from, `d` the
// analysis whose mode settings the solver takes, `options` the joint inversion's options.
// curveSigmaKmS: one standard deviation (km/s) per curve, or a single value for every curve.
// `progress`, when given, is called on the calling thread with the number of runs done after
// each batch of runs (as many as there are threads); returning false stops the ensemble, which
// then returns an empty result.
SectionEnsembleResult RunJointEnsemble(const SectionModel& start, const AnalysisData& d, const InversionOptions& options,
                                       std::span<const double> curveSigmaKmS, const EnsembleSettings& settings,
                                       const std::function<bool(int)>& progress = {},
                                       const SectionForwardModel* forward = nullptr);

// The per-curve form: each column's 1D inversion (the settings of `run`, its layer count taken
// from the section) repeated on its own curve, the columns one after another.
// `progress` as above, called after each column with the number of columns done.
SectionEnsembleResult RunPerCurveEnsemble(const SectionModel& start, const AnalysisData& d, const InversionRun& run,
                                          const InversionOptions& options, std::span<const double> curveSigmaKmS,
                                          const EnsembleSettings& settings,
                                          const std::function<bool(int)>& progress = {});

// The noise of each curve for an ensemble: its final RMSE (km/s), or where its fit failed (-1)
// the RMSE pooled over the curves that fitted, weighted by their points.
std::vector<double> SectionCurveDeviations(const SectionModel& section, const std::vector<double>& finalRmse);

// Keeps the band in the settings (lastSection*) with the velocities of `section`, the result it
// belongs to; an empty band clears them.
void KeepSectionBand(const SectionEnsembleResult& band, const SectionModel& section, InversionSettings& settings);

// The columns, layers, velocities and node elevations of `from` (and its curves) in `to`, which
// is allocated to hold them: what an inversion of the section reads and writes.
void CopySectionForInversion(const SectionModel& from, SectionModel& to);

}  // namespace tavrin
