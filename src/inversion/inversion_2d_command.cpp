/*
 * Carries the two section inversion commands from their dialogs to the final redraw. Each takes
 * its velocity limits from the section's statistics, asks for the settings and stores the accepted
 * ones in the session. The joint command then hands the whole section to a single InvertSection
 * call. The per-curve command instead passes the curves one after another through the shared
 * AnalysisData: load a curve, invert it there, store its column back. A run that reaches its
 * completion message ends by bringing back the current curve with its theoretical curve and
 * switching the display to the model.
 */
#include "inversion/inversion_2d_command.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/section_access.h"
#include "inversion/banded_solve.h"
#include "inversion/inversion1d_command.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_2d_texts.h"
#include "inversion/inversion_texts.h"
#include "inversion/least_squares.h"
#include "io/diagnostic_file.h"
#include "io/section_file.h"
#include "platform/form.h"
#include "platform/memory_limit.h"
#include "platform/text_output.h"

namespace tavrin {

int JointInversionCommand(Session& s, Host& host, const SectionForwardModel* forward,
                          const JointRunControl* control) {
  AnalysisData& d = s.data;
  InversionOptions& o = s.inversion.options;
  SectionStats stats;
  // The limits are taken afresh from the section before the dialog opens, so limits edited for an
  // earlier run do not carry over. They stay replaced even when the dialog is cancelled.
  SectionStatistics(s.section, stats);
  d.constraintMinVelocity = o.optionMinVelocity = stats.minVelocity;
  d.constraintMaxVelocity = o.optionMaxVelocity = stats.maxVelocity;

  LeastSquaresChoice c;
  c.iterations = o.optionIterations;
  c.alpha = o.optionAlpha;
  c.beta = o.optionBeta;
  c.epsilon = o.optionEpsilon;
  c.difference = o.optionDifference;
  c.regularization = o.optionRegularization;
  c.constraint = o.optionConstraint;
  c.minVelocity = o.optionMinVelocity;
  c.maxVelocity = o.optionMaxVelocity;
  if (!AskLeastSquares(host, c)) return -1;  // the robust and quality boxes do not apply here
  // Stored before the second dialog opens: cancelling that one returns -1 but keeps these values
  // as the defaults of the next call.
  o.optionIterations = c.iterations;
  o.optionAlpha = c.alpha;
  o.optionBeta = c.beta;
  o.optionEpsilon = c.epsilon;
  o.optionDifference = c.difference;
  o.optionRegularization = c.regularization;
  o.optionConstraint = c.constraint;
  o.optionMinVelocity = c.minVelocity;
  o.optionMaxVelocity = c.maxVelocity;

  // The form edits a local copy, so the option changes only once the dialog is accepted.
  double horizontal = o.horizontalRegularization;
  Form form("Horizontal regularization");
  form.Number("Regularization = ", horizontal, 0.0).Key("horizontal.regularization");
  if (!host.Edit(form)) return -1;
  o.horizontalRegularization = horizontal;

  const int result = InvertSection(host, s.section, d, o, s.japaneseMessages, forward, nullptr, control);
  if (result == kJointNoMemory) return result;  // said so; the analysis stays as it was
  if (result == kJointCancelled) {
    ShowCurrentColumn(d, s.section);
    host.Redraw();
    return result;
  }
  // Results other than the two handled above arrive here, 0 and failure codes alike, and the code
  // is shown as the error number.
  host.Message(Printf(Pick(inversion_2d_texts::kJointCompleted, s.japaneseMessages).data(), result));
  TheoryOfCurrentColumn(d, s.section);
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return result;
}

int PerCurveInversionCommand(Session& s, Host& host, const ForwardModel* forward) {
  AnalysisData& d = s.data;
  InversionSettings& set = s.inversion;
  SectionModel& sec = s.section;
  d.vpFixed = 0;
  // These three are reset on every call, so the dialog opens with 10, 0.01 and 0.1 whatever was
  // accepted last time.
  set.lsmIterations = 10;
  set.lsmEpsilon = 0.01f;
  set.lsmRegularization = 0.1f;
  SectionStats stats;
  SectionStatistics(sec, stats);
  d.constraintMinVelocity = stats.minVelocity;
  d.constraintMaxVelocity = stats.maxVelocity;

  LeastSquaresChoice c;
  c.iterations = set.lsmIterations;
  c.alpha = 0.2;
  c.beta = 1.0;
  c.epsilon = set.lsmEpsilon;
  c.difference = 1e-5;
  c.regularization = set.lsmRegularization;
  c.constraint = d.constraintEnabled;
  c.minVelocity = d.constraintMinVelocity;
  c.maxVelocity = d.constraintMaxVelocity;
  c.robust = set.options.robust;
  c.quality = set.options.weightByQuality;
  if (!AskLeastSquares(host, c)) return -1;
  set.lsmIterations = c.iterations;
  set.lsmEpsilon = static_cast<float>(c.epsilon);
  set.lsmRegularization = static_cast<float>(c.regularization);
  d.constraintEnabled = c.constraint;
  d.constraintMinVelocity = c.minVelocity;
  d.constraintMaxVelocity = c.maxVelocity;
  int previous = d.usePreviousResult;
  Form form("MASW inversion");
  form.Check("Use previous result", previous).Key("per_curve.previous");
  if (!host.Edit(form)) return -1;
  d.usePreviousResult = previous;
  // Alpha, Beta, the difference and the two weighting boxes hold for this run only.
  InversionOptions options = set.options;
  options.robust = c.robust;
  options.weightByQuality = c.quality;

  std::string message(Pick(inversion_2d_texts::kPerCurveCompleted, s.japaneseMessages));
  std::string log;
  int failures = 0;
  const int curves = UsedCurves(sec);
  // The copy must be taken before the loop, since StoreColumn overwrites columns as it goes. It
  // holds layers + 1 nodes per column, hence the limit of allocatedNodes() - 1: with 15 nodes
  // allocated, at most 14 layers and so 15 nodes are read.
  const SectionColumnsCopy before(sec, curves, std::clamp(sec.layerNodes, 0, sec.allocatedNodes() - 1));
  NowCalculatingWindow window(host, curves, Pick(inversion_2d_texts::kCalculatingSection, s.japaneseMessages));
  for (int k = 0; k < curves; ++k) {
    const Text& title = d.constraintEnabled ? inversion_2d_texts::kPerCurveConstrained : inversion_2d_texts::kPerCurve;
    host.Progress(10, -18, Printf(Pick(title, s.japaneseMessages).data(), k));
    host.Progress(10, -68, Pick(inversion_texts::kLsmStart, s.japaneseMessages));
    int iterations = set.lsmIterations;
    // Curve 0 has no predecessor and goes through the full load even when the box is ticked. A
    // chained curve starts from a fitted model and gets half the iterations, rounded down: 10
    // becomes 5, and 5 becomes 2.
    if (k > 0 && d.usePreviousResult) {
      LoadCurvePoints(d, sec, k);  // the model left by the previous curve is the start
      iterations = set.lsmIterations / 2;
    } else {
      LoadCurve(d, sec, k);
    }
    // Set after the load, because the theoretical curve needs one value for each point of curve k.
    d.theoryPointCount = d.pointCount;
    InversionRun run;
    run.layerCount = d.layerCount;
    run.alpha = c.alpha;
    run.beta = c.beta;
    run.epsilon = set.lsmEpsilon;
    run.iterations = iterations;
    run.difference = c.difference;
    run.regularization = set.lsmRegularization;
    run.maxVelocity = d.constraintMaxVelocity;
    run.minVelocity = d.constraintMinVelocity;
    run.forward = forward;
    // One misfit slot per iteration. A negative count would turn into a huge size in the cast, so
    // it is raised to 0 first.
    std::vector<float> rms(static_cast<std::size_t>(std::max(iterations, 0)), 0.0f);
    int evaluated = 0;
    const RoutineResult result = InvertCurve(host, d, run, rms, options, s.japaneseMessages, &evaluated);
    // Cancelling undoes the whole run, including columns stored for earlier curves. The return
    // comes before the diagnostic file and the completion message, so neither is produced.
    if (result.status == kRunCancelled) {
      before.Restore(sec);
      ShowCurrentColumn(d, sec);
      host.Redraw();
      return result.status;
    }
    window.Step();
    // Only a negative status counts as a failure and leaves the column unstored. A positive one,
    // from the Gauss solver, takes the other branch and does not add to the returned count.
    if (result.status < 0) {
      message += Printf(Pick(inversion_2d_texts::kPerCurveError, s.japaneseMessages).data(), k);
      AppendPrintf(log, " %d inversion error \n", k);
      ++failures;
    } else {
      AppendPrintf(log, " %d ", k);
      // After a Gauss failure only the evaluated misfits exist.
      const int shown = result.ok() ? std::min(result.count, evaluated) : evaluated;
      for (int h = 0; h < shown; ++h) AppendPrintf(log, " %f ", rms[h]);
      log += " \n";
    }
    // A Gauss failure keeps the model reached, as an inversion that moved does.
    if ((result.status > 0 || (result.ok() && result.count > 0)) && d.dataKind == DataKind::kSection) StoreColumn(d, sec, k);
  }
  // A diagnostic that cannot be written does not undo the inversion.
  WriteDiagnosticFile(s, host, "conversion.txt", log);
  // One message for the whole run: the completion text followed by a line for each failed curve.
  host.Message(message);
  TheoryOfCurrentColumn(d, sec);
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return failures;
}

}  // namespace tavrin
