#pragma once

// Theoretical dispersion curves of the current model, their misfit against the observed curve,
// and the commands built on them.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "platform/host.h"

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
// four-layer model after the points. Sets pointCount, firstFrequency and lastFrequency.
void ReadTheoryInput(std::FILE* f, int format, AnalysisData& d);

// Solver messages shown by the host (calling thread only).
class HostMessageSink : public SolverMessageSink {
 public:
  explicit HostMessageSink(Host& host) : host_(host) {}
  void Message(std::string_view text) override { host_.Message(text); }

 private:
  Host& host_;
};

// Solver messages kept for later, for computations off the calling thread.
class CollectedMessages : public SolverMessageSink {
 public:
  std::vector<std::string> texts;
  void Message(std::string_view text) override { texts.emplace_back(text); }
};

// "Comparison": the theoretical curve of the current model at the observed points, written to
// "dispersion_out.txt". Returns the solver result (0 also when there is no model).
int Compare(Session& s, Host& host);
// Toolbar: step to the next / previous curve of a section.
void NextCurve(Session& s, Host& host);
void PreviousCurve(Session& s, Host& host);
// "Calculate RMS for all data": pooled RMSE of every curve of the section, "rmse.txt".
// Returns the number of points compared.
int SectionRms(Session& s, Host& host);
// "Theoretical dispersion curve": a typed model of up to six layers against observed data.
int TheoreticalCurveCommand(Session& s, Host& host);
// "Example": the fixed four-layer test model on 0.01 .. 2 Hz.
int ExampleCommand(Session& s, Host& host);

}  // namespace tavrin
