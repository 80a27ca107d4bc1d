/*
 * Runs trials in parallel, each buffering its own messages, which a separate serial call then
 * hands to the reporter.
 */
#include "forward/trial_curves.h"

namespace tavrin {

void ComputeTrials(std::span<TrialCurve> trials, const std::function<int(TrialCurve&)>& compute) {
  const int n = static_cast<int>(trials.size());
#pragma omp parallel for schedule(dynamic, 1)
  for (int t = 0; t < n; ++t) {
    // A reused trial would otherwise relay its earlier messages again.
    trials[t].messages.texts.clear();
    trials[t].status = compute(trials[t]);
  }
}

void RelayTrialMessages(Reporter& to, std::span<const TrialCurve> trials) {
  for (const auto& t : trials)
    for (const auto& m : t.messages.texts) to.Message(m);
}

}  // namespace tavrin
