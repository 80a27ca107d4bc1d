#pragma once

// Batches of forward computations run in parallel, as the layered-model inversions use them.
#include <functional>
#include <span>
#include <vector>

#include "core/analysis_data.h"
#include "forward/theoretical_curve.h"
#include "platform/reporter.h"

namespace tavrin {

// One forward computation of a batch: its model (km, km/s, g/cm3) and where it writes.
struct TrialCurve {
  std::vector<SolverLayer> layers;
  std::vector<double> vp, density;
  std::vector<float> velocity;   // km/s; sized by the caller
  std::vector<float> frequency;  // Hz; grid output, as many as velocity
  std::vector<ModeSet> modes;    // higher-mode output where wanted
  int status = 0;
  CollectedMessages messages;
};

// Runs compute(trial) for every trial, in parallel; each call writes only its own trial, so
// the outcome does not depend on the number of threads. compute returns the solver's status.
void ComputeTrials(std::span<TrialCurve> trials, const std::function<int(TrialCurve&)>& compute);
// The trials' solver messages, in trial order (calling thread).
void RelayTrialMessages(Reporter& to, std::span<const TrialCurve> trials);

}  // namespace tavrin
