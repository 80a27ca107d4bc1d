#pragma once

// Theoretical phase velocities of every column of a section at its own curve's frequencies,
// computed off the calling thread: the curves of one 2D iteration are independent, so all
// columns (and the perturbed models of a Jacobian) run in parallel. Each computation writes its
// own slot and keeps its own messages, so results never depend on the number of threads.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/section_model.h"
#include "forward/theoretical_curve.h"
#include "platform/reporter.h"

namespace tavrin {

class WarmRootSearch;

// A forward model in place of the dispersion solver: the velocities (km/s) of the given layers at
// the given frequencies (Hz), and 0 or a failure code. Called from several threads at once.
using SectionForwardModel =
    std::function<int(std::span<const SolverLayer> layers, std::span<const float> frequency, std::span<float> velocity)>;

// One column as the solver sees it: its curve (Hz, km/s) and its solver-form model.
struct SectionColumn {
  int points = 0;
  int dataLoaded = 0;
  std::vector<float> frequency;
  std::vector<float> observed;
  std::vector<SolverLayer> layers;  // km/s, km; the half-space last
  std::vector<double> vp;           // km/s
  std::vector<double> density;      // g/cm3
};

// Curve k and its column become the current curve and model of d (its Vp and density follow the
// S velocities), and a copy of both goes to `column`.
void PrepareColumn(AnalysisData& d, const SectionModel& section, int k, SectionColumn& column);

class SectionTheory {
 public:
  // Slots for every column's model and, with `perturbed`, one more per layer: the model with
  // that layer's S velocity raised by the difference. Mode settings are taken from d.
  // With `analytic` (and the dispersion solver) the perturbed slots give way to the analytic
  // derivatives of each column's velocities.
  SectionTheory(const std::vector<SectionColumn>& columns, bool perturbed, const AnalysisData& d,
                const SectionForwardModel* forward = nullptr, bool analytic = false);

  // Computes every slot from the columns as they stand now.
  void Compute(double difference);

  // task 0: the column's model; task j + 1: layer j perturbed.
  std::span<const float> Velocity(int column, int task) const;
  int Status(int column, int task) const;
  bool Analytic() const { return analytic_; }
  // d(velocity of point i) / d(vs_j) of the column's model (km/s per km/s; NaN where none), when
  // Analytic().
  std::span<const double> Derivative(int column, int layer) const;
  // Solver messages, in column and task order (calling thread only).
  void RelayMessages(Reporter& host) const;

 private:
  int Slot(int column, int task) const { return first_[column] + task; }
  // One slot; a perturbed model's roots next to its column's when `warm` is given.
  void ComputeSlot(int slot, double difference, const WarmRootSearch* warm, std::vector<SolverLayer>& layers,
                   std::vector<ModeSet>& modes);

  const std::vector<SectionColumn>& columns_;
  bool perturbed_;
  bool analytic_;
  int modeCount_;
  int showHigherModes_;
  const SectionForwardModel* forward_;
  std::vector<int> first_;        // first slot of each column
  std::vector<int> slotColumn_;   // column of each slot
  std::vector<std::size_t> offset_;  // first velocity of each slot
  std::vector<float> velocity_;
  std::vector<std::size_t> derivativeOffset_;  // first derivative of each column
  std::vector<double> derivative_;
  std::vector<int> status_;
  std::vector<CollectedMessages> messages_;
};

// RMSE (km/s) of every curve of the section against the theoretical curve of its column, in
// parallel; -1 for a curve whose theoretical curve could not be computed or that has no points.
// d is left holding the last curve. Returns the number of curves.
int SectionCurveRmse(AnalysisData& d, const SectionModel& section, std::vector<double>& rmse,
                     const SectionForwardModel* forward = nullptr);

}  // namespace tavrin
