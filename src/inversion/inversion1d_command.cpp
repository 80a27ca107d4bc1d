/*
 * Runs the least-squares inversion of the current curve from the user's settings to a redrawn
 * model. The dialog is filled from the session, and its accepted values go back there and into an
 * InversionRun for InvertCurve. For a section, the current curve is loaded before the run and its
 * column stored after it. The final theoretical curve is computed last, once the model is settled.
 */
#include "inversion/inversion1d_command.h"

#include <algorithm>
#include <vector>

#include "core/point_table.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion_texts.h"
#include "inversion/linearized_band.h"
#include "platform/form.h"
#include "platform/text_output.h"

namespace tavrin {

bool AskLeastSquares(Host& host, LeastSquaresChoice& choice) {
  // The form works on a copy, so Cancel leaves the caller's values intact.
  LeastSquaresChoice c = choice;
  Form form = LeastSquaresForm(c);
  if (!host.Edit(form)) return false;
  choice = c;
  return true;
}

// Accepted settings are written back before the run, so they outlast a cancelled or failed one.
int InversionCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  InversionSettings& set = s.inversion;
  d.vpFixed = 0;
  LeastSquaresChoice c;
  c.iterations = set.lsmIterations;
  c.alpha = set.lsmAlpha;
  c.beta = set.lsmBeta;
  c.epsilon = set.lsmEpsilon;
  c.regularization = set.lsmRegularization;
  c.constraint = d.constraintEnabled;
  c.minVelocity = d.constraintMinVelocity;
  c.maxVelocity = d.constraintMaxVelocity;
  c.quality = set.options.weightByQuality;
  c.robust = set.options.robust;
  if (!AskLeastSquares(host, c)) return -1;
  const int iterations = c.iterations;
  // Settings and run take the same float-rounded values, so a repeat from the stored settings uses
  // identical numbers.
  const float alpha = static_cast<float>(c.alpha), beta = static_cast<float>(c.beta);
  const float epsilon = static_cast<float>(c.epsilon), reg = static_cast<float>(c.regularization);
  // The difference has no stored setting: each dialog opens with the default.
  const double delta = c.difference;
  const float vmin = c.minVelocity, vmax = c.maxVelocity;
  set.lsmIterations = iterations;
  set.lsmAlpha = alpha;
  set.lsmBeta = beta;
  set.lsmEpsilon = epsilon;
  set.lsmRegularization = reg;
  d.constraintEnabled = c.constraint;
  d.constraintMinVelocity = vmin;
  d.constraintMaxVelocity = vmax;
  set.options.weightByQuality = c.quality;
  set.options.robust = c.robust;

  host.Progress(50, -68, Pick(inversion_texts::kLsmStart, s.japaneseMessages));
  if (d.dataKind == DataKind::kSection) {
    host.Progress(10, -68, Printf(Pick(inversion_texts::kCurveNo, s.japaneseMessages).data(), d.currentCurve));
    LoadCurve(d, s.section, d.currentCurve);
  }
  // Must follow LoadCurve, since a section's point count comes from the curve just loaded.
  d.theoryPointCount = d.pointCount;
  InversionRun run;
  run.layerCount = d.layerCount;
  run.alpha = alpha;
  run.beta = beta;
  run.epsilon = epsilon;
  run.iterations = iterations;
  run.difference = delta;
  run.regularization = reg;
  run.maxVelocity = vmax;
  run.minVelocity = vmin;
  set.lastRmsHistory.assign(static_cast<std::size_t>(std::max(iterations, 0)), 0.0f);
  int evaluated = 0;
  RoutineResult inverted;
  {
    NowCalculatingWindow window(host, 0, Pick(inversion_texts::kLsmStart, s.japaneseMessages));  // its Cancel stops the run
    inverted = InvertCurve(host, d, run, set.lastRmsHistory, set.options, s.japaneseMessages, &evaluated);
  }
  const int result = inverted.ok() ? inverted.count : inverted.status;
  // Keeps only the entries written. With 10 iterations and a rise at h = 4, five remain, although
  // the returned count is 3.
  set.lastRmsHistory.resize(static_cast<std::size_t>(evaluated));
  if (result == kRunCancelled) {
    set.lastRmsHistory.clear();
    host.Redraw();
    return result;
  }
  if (result < 0) {
    host.Message(Printf(Pick(inversion_texts::kInversionError, s.japaneseMessages).data(), result));
    return result;
  }
  if (d.dataKind == DataKind::kSection) StoreColumn(d, s.section, d.currentCurve);
  // The band goes with every 1D result: one Jacobian at the final model.
  set.lastBandSd.clear();
  set.lastResolution.clear();
  set.lastBandVs.clear();
  // Sections leave all three band vectors empty, so no earlier curve's band survives.
  if (d.dataKind != DataKind::kSection) {
    const LinearizedBand band = ComputeLinearizedBand(d, run, set.options);
    if (band.ok)
      for (int j = 0; j < d.layerCount; ++j) {
        set.lastBandSd.push_back(static_cast<float>(band.sdKmS[j]));
        set.lastResolution.push_back(static_cast<float>(band.resolution[j]));
        set.lastBandVs.push_back(static_cast<float>(d.solverLayers[j].vs));
      }
  }
  // A solver failure here leaves the result unchanged and shows only as theoryValid 0.
  TheoryOfFinalModel(d);
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return result;
}

}  // namespace tavrin
