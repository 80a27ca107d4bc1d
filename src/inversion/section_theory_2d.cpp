/*
 * Computes theoretical phase velocities for all columns of a section, with their sensitivity to
 * each layer's S velocity when asked. PrepareColumn turns curves and models into solver-form
 * columns; the SectionTheory constructor lays out one result slot per computation in flat arrays;
 * Compute fills the slots in parallel, and the accessors hand out views into them. The columns are
 * held by reference, so they must outlive the object, and their values may change between Compute
 * calls but their point and layer counts may not. SectionCurveRmse uses the same path for the
 * misfit of each curve.
 */
#include "inversion/section_theory_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/conversions.h"
#include "core/point_table.h"
#include "forward/dispersion.h"
#include "forward/phase_velocity_jacobian.h"
#include "forward/warm_root_search.h"

namespace tavrin {

void PrepareColumn(AnalysisData& d, const SectionModel& section, int k, SectionColumn& c) {
  LoadCurve(d, section, k);
  // Converts the profile that LoadCurve has just put in d, so the order matters; the solver arrays
  // copied below come from this step.
  ProfileToSolver(d);
  d.theoryPointCount = d.pointCount;
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  c.points = d.pointCount;
  c.dataLoaded = d.dataLoaded;
  c.frequency.assign(d.frequency.begin(), d.frequency.begin() + d.pointCount);
  c.observed.assign(d.observedVelocity.begin(), d.observedVelocity.begin() + d.pointCount);
  c.layers.assign(d.solverLayers.begin(), d.solverLayers.begin() + n);
  c.vp.assign(d.solverVp.begin(), d.solverVp.begin() + n);
  c.density.assign(d.solverDensity.begin(), d.solverDensity.begin() + n);
}

// Two columns with 3 layers and 10 points, and 2 layers and 5 points, give perturbed slots 0-3 and
// 4-6, so first_ is {0, 4} and velocity_ holds 4 * 10 + 3 * 5 = 55 values. In analytic mode there
// are only 2 slots, and 30 + 10 derivatives. A custom forward model turns analytic mode off.
SectionTheory::SectionTheory(const std::vector<SectionColumn>& columns, bool perturbed, const AnalysisData& d,
                             const SectionForwardModel* forward, bool analytic)
    : columns_(columns), perturbed_(perturbed), analytic_(perturbed && analytic && !forward),
      modeCount_(d.modeCount), showHigherModes_(d.showHigherModes), forward_(forward) {
  std::size_t values = 0, derivatives = 0;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    first_.push_back(static_cast<int>(slotColumn_.size()));
    derivativeOffset_.push_back(derivatives);
    if (analytic_) derivatives += columns[c].layers.size() * static_cast<std::size_t>(columns[c].points);
    const int tasks = 1 + (perturbed_ && !analytic_ ? static_cast<int>(columns[c].layers.size()) : 0);
    for (int t = 0; t < tasks; ++t) {
      slotColumn_.push_back(c);
      offset_.push_back(values);
      values += static_cast<std::size_t>(columns[c].points);
    }
  }
  velocity_.assign(values, 0.0f);
  derivative_.assign(derivatives, 0.0);
  status_.assign(slotColumn_.size(), 0);
  messages_.resize(slotColumn_.size());
}

namespace {

// Exact equality is intended: only identical input allows results to be shared, and near matches
// are computed separately.
bool SameLayers(const std::vector<SolverLayer>& a, const std::vector<SolverLayer>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t j = 0; j < a.size(); ++j)
    if (a[j].vs != b[j].vs || a[j].thickness != b[j].thickness) return false;
  return true;
}

// Whether two columns make the same computations: the same frequencies and model.
bool SameComputation(const SectionColumn& a, const SectionColumn& b) {
  return a.points == b.points && a.frequency == b.frequency && a.vp == b.vp && a.density == b.density &&
         SameLayers(a.layers, b.layers);
}

}  // namespace

void SectionTheory::ComputeSlot(int s, double difference, const WarmRootSearch* warm,
                                std::vector<SolverLayer>& layers, std::vector<ModeSet>& modes) {
  const SectionColumn& col = columns_[slotColumn_[s]];
  const int task = s - first_[slotColumn_[s]];
  // Works on the caller's scratch copy, so the column itself stays unchanged while other threads
  // read it. Task 0 leaves the model as it is; task 3 raises layer 2.
  layers = col.layers;
  if (task > 0) layers[task - 1].vs += difference;
  // A frequency the solver skips keeps NaN here, so it can be told from a computed value.
  const std::span<float> out(velocity_.data() + offset_[s], static_cast<std::size_t>(col.points));
  std::fill(out.begin(), out.end(), std::numeric_limits<float>::quiet_NaN());
  messages_[s].texts.clear();
  if (forward_) {
    status_[s] = (*forward_)(layers, col.frequency, out);
    return;
  }
  // Nothing to compute counts as a failure, with the velocities left NaN.
  if (col.points == 0 || layers.empty()) {
    status_[s] = -1;
    return;
  }
  SolverOptions options;
  options.messages = &messages_[s];
  if (warm) {
    status_[s] = warm->Dispersion(layers, col.vp, col.density, out, options);
    return;
  }
  const bool manyModes = modeCount_ > 1;
  // Scratch for the solver's mode sets, needed only when more than one mode is computed.
  if (manyModes) modes.resize(static_cast<std::size_t>(col.points));
  status_[s] = DispersionAtFrequencies(layers, col.vp, col.density, col.frequency, out, modeCount_, showHigherModes_,
                                       manyModes ? std::span<ModeSet>(modes) : std::span<ModeSet>(), options);
  // The Jacobian takes the velocities just found as input, so it runs only after a successful
  // solve. Its own code then replaces the status, and a failure there marks the whole slot.
  if (analytic_ && status_[s] == 0) {
    const std::span<double> dv(derivative_.data() + derivativeOffset_[slotColumn_[s]],
                               layers.size() * static_cast<std::size_t>(col.points));
    status_[s] = PhaseVelocityJacobian(layers, col.vp, col.density, col.frequency, out, dv);
  }
}

void SectionTheory::Compute(double difference) {
  const int columns = static_cast<int>(columns_.size());
  // The perturbed models of the differences lie next to their column's model: their roots are
  // searched for next to its roots (one mode only), so the columns' models come first.
  const bool nearBase = perturbed_ && !analytic_ && !forward_ && modeCount_ == 1;
  std::vector<std::unique_ptr<WarmRootSearch>> warm(nearBase ? static_cast<std::size_t>(columns) : 0);
  // A column whose curve and model equal an earlier one's (a start model the same everywhere)
  // takes that column's results instead of computing them again.
  std::vector<int> same(static_cast<std::size_t>(columns));
  // Each entry points to the first equal column, never to another duplicate: models A, B, A, A
  // give {0, 1, 0, 0}.
  for (int c = 0; c < columns; ++c) {
    same[c] = c;
    for (int e = 0; e < c && same[c] == c; ++e)
      if (same[e] == e && SameComputation(columns_[e], columns_[c])) same[c] = e;
  }
#pragma omp parallel
  {
    std::vector<SolverLayer> layers;
    std::vector<ModeSet> modes;
    // The loop's implied barrier guarantees that every warm search is built before the next loop
    // reads one.
    if (nearBase) {
#pragma omp for schedule(dynamic, 1)
      for (int c = 0; c < columns; ++c) {
        if (same[c] != c) continue;
        ComputeSlot(first_[c], difference, nullptr, layers, modes);
        const SectionColumn& col = columns_[c];
        // Without a good base curve of at least two points the entry stays null, and the perturbed
        // slots use the full search.
        if (status_[first_[c]] == 0 && col.points >= 2)
          warm[c] = std::make_unique<WarmRootSearch>(col.layers, col.vp, col.density, col.frequency,
                                                     Velocity(c, 0));
      }
    }
    const int slots = static_cast<int>(slotColumn_.size());
#pragma omp for schedule(dynamic, 1)
    for (int s = 0; s < slots; ++s) {
      const int c = slotColumn_[s];
      // Leaves out duplicates, filled by copying below, and base models already computed in the
      // first loop.
      if (same[c] != c || (nearBase && s == first_[c])) continue;
      const WarmRootSearch* w = nearBase && warm[c] && warm[c]->Usable() ? warm[c].get() : nullptr;
      ComputeSlot(s, difference, w, layers, modes);
    }
  }
  // Runs after the parallel region, when the source columns are complete. Equal columns have equal
  // layer and point counts, so their slots match one to one.
  for (int c = 0; c < columns; ++c) {
    const int e = same[c];
    if (e == c) continue;
    const std::size_t points = static_cast<std::size_t>(columns_[c].points);
    const int tasks = (c + 1 < columns ? first_[c + 1] : static_cast<int>(slotColumn_.size())) - first_[c];
    for (int task = 0; task < tasks; ++task) {
      const int from = Slot(e, task), to = Slot(c, task);
      std::copy_n(velocity_.begin() + offset_[from], points, velocity_.begin() + offset_[to]);
      status_[to] = status_[from];
      messages_[to] = messages_[from];
    }
    if (analytic_)
      std::copy_n(derivative_.begin() + derivativeOffset_[e], columns_[c].layers.size() * points,
                  derivative_.begin() + derivativeOffset_[c]);
  }
}

std::span<const float> SectionTheory::Velocity(int column, int task) const {
  const int s = Slot(column, task);
  return std::span<const float>(velocity_.data() + offset_[s], static_cast<std::size_t>(columns_[column].points));
}

int SectionTheory::Status(int column, int task) const { return status_[Slot(column, task)]; }

std::span<const double> SectionTheory::Derivative(int column, int layer) const {
  const std::size_t points = static_cast<std::size_t>(columns_[column].points);
  // Derivatives lie layer by layer within a column: with 10 points, layer 2 starts 20 values after
  // the column's offset.
  return std::span<const double>(derivative_.data() + derivativeOffset_[column] + static_cast<std::size_t>(layer) * points,
                                 points);
}

// Messages were collected per slot during the parallel work; replaying them here keeps the
// reporter out of the worker threads.
void SectionTheory::RelayMessages(Reporter& host) const {
  for (const auto& m : messages_)
    for (const auto& t : m.texts) host.Message(t);
}

int SectionCurveRmse(AnalysisData& d, const SectionModel& section, std::vector<double>& rmse,
                     const SectionForwardModel* forward) {
  const int curves = std::clamp(section.curveCount, 0, section.allocatedCurves());
  std::vector<SectionColumn> columns(static_cast<std::size_t>(curves));
  // Done serially, because every column passes through the same d.
  for (int k = 0; k < curves; ++k) PrepareColumn(d, section, k, columns[k]);
  SectionTheory theory(columns, false, d, forward);
  theory.Compute(0.0);
  rmse.assign(static_cast<std::size_t>(curves), -1.0);
  for (int k = 0; k < curves; ++k) {
    const std::span<const float> t = theory.Velocity(k, 0);
    // A single skipped frequency, left as NaN, disqualifies the whole curve, which then keeps its
    // -1 instead of a misfit over part of its points.
    const bool computed = std::all_of(t.begin(), t.end(), [](float v) { return std::isfinite(v); });
    if (theory.Status(k, 0) == 0 && columns[k].points > 0 && computed) rmse[k] = CurveRmse(columns[k].observed, t);
  }
  return curves;
}

}  // namespace tavrin
