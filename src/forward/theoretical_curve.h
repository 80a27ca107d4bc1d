#pragma once

// Theoretical dispersion curves of the current model and their misfit against the observed
// curves.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/results.h"
#include "core/section_model.h"
#include "forward/dispersion.h"
#include "platform/reporter.h"

namespace tavrin {

// The misfit of the system: sqrt(sum (observed - calculated)^2 / count), km/s, unweighted;
// 0 for no points.
double CurveRmse(std::span<const float> observed, std::span<const float> calculated);
// RMSE of the current curve of d (observed against calculatedVelocity).
double CurveRmse(const AnalysisData& d);

// Where one theoretical computation writes. velocity takes theoryPointCount values;
// frequency (grid path only) as many; modeSets (frequency-list path with modeCount > 1) at
// least pointCount entries.
struct TheoryOutput {
  std::span<float> velocity;
  std::span<float> frequency;
  std::span<ModeSet> modeSets;
};

// Theoretical phase velocities (km/s) of the given solver-form model for the current curve of
// d: at the observed frequencies when dataLoaded is 1 (with d's mode settings), otherwise on
// the grid firstFrequency + k frequencyStep, k < pointCount. Returns the solver's result
// (0 success).
int TheoreticalVelocities(const AnalysisData& d, std::span<const SolverLayer> layers,
                          std::span<const double> vp, std::span<const double> density,
                          int pointCount, int theoryPointCount, const TheoryOutput& out,
                          const SolverOptions& options = {});

// Observed points of the theoretical-curve input formats (0 standard, 1 first-break file, 2
// analysis result; velocities m/s in the file, km/s in d), at most 500; format 2 also carries a
// four-layer model after the points. Sets pointCount, firstFrequency and lastFrequency. A point
// whose frequency or velocity is not a number or not above 0 is left out; such a model value
// leaves d's value as it was. Returns how many of each were refused.
struct TheoryInputRefusals {
  int points = 0;
  int modelValues = 0;
};
TheoryInputRefusals ReadTheoryInput(std::FILE* f, int format, AnalysisData& d);

// The current solver-form model of d on the grid fmin + k df (frequencies of them; Hz) into
// d.frequency and d.calculatedVelocity (outputs slots, cleared first, so slots the solver does
// not reach read 0 rather than an earlier model's). Returns the solver's result.
int TheoryOnGrid(AnalysisData& d, int frequencies, int outputs, double df, double fmin, double fmax,
                 const SolverOptions& options = {});
// The current solver-form model of d for its current curve (TheoreticalVelocities into
// calculatedVelocity, frequency and modeSets). Returns the solver's result.
int TheoryOfModel(AnalysisData& d, const SolverOptions& options = {});

// The pooled misfit of every curve of a section against its own column's model.
struct SectionMisfit {
  RoutineResult result;  // status: the first failing curve's solver result; count: points compared
  double rmse = 0.0;     // km/s; 0 without points
  std::string table;     // one line per point, the content of "rmse.txt"
};
// Loads each curve into d in turn (d is left on the last). A curve the solver refuses counts with
// velocity 0. Progress and the solver's messages go to `progress`.
SectionMisfit SectionMisfitOf(AnalysisData& d, const SectionModel& section, Reporter& progress,
                              int japaneseMessages);

// Solver messages passed on to the user (calling thread only).
class ReporterMessageSink : public SolverMessageSink {
 public:
  explicit ReporterMessageSink(Reporter& to) : to_(to) {}
  void Message(std::string_view text) override { to_.Message(text); }

 private:
  Reporter& to_;
};

// Solver messages kept for later, for computations off the calling thread.
class CollectedMessages : public SolverMessageSink {
 public:
  std::vector<std::string> texts;
  void Message(std::string_view text) override { texts.emplace_back(text); }
};

}  // namespace tavrin
