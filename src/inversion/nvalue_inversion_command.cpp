/*
 * Runs the N-value inversion for a single curve or a whole section. Both commands share an opening
 * that sets the constraint range, lets the user edit the options and ends the command with -1 on
 * Cancel. The inversion then works on the session's data, a negative result is shown and returned,
 * and a successful run is followed by the theory step and a switch to the model display. Options,
 * data, section and RMS history all travel in the session.
 */
#include "inversion/nvalue_inversion_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/units.h"
#include "forward/least_squares_form.h"
#include "forward/phase_velocity_jacobian.h"
#include "forward/theoretical_curve.h"
#include "forward/trial_curves.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_texts.h"
#include "inversion/least_squares.h"
#include "inversion/nvalue_inversion.h"
#include "io/borehole_files.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

constexpr Text kNValueLsmStart{" Non-linear least square method with N-value!", ""};
constexpr Text kInterpolateQuestion{"Interporate velocity model ?", ""};

// The opening both menus share: the range of the data, the dialog, the title line.
bool OpenNValueRun(Session& s, Host& host) {
  // Comes before the dialog, so the fields open on whatever this call leaves in the options.
  ConstraintRangeFromSection(s.section, s.data, s.inversion.options);
  if (!EditInversionOptions(s.inversion.options, host)) return false;
  host.Progress(50, -68, Pick(kNValueLsmStart, s.japaneseMessages));
  return true;
}

}  // namespace

bool EditInversionOptions(InversionOptions& o, Host& host) {
  // The form edits this local copy, which must outlive it. A new option has to be copied both in
  // here and out after the dialog, or its edit is lost.
  LeastSquaresFields f;
  f.iterations = o.optionIterations;
  f.alpha = o.optionAlpha;
  f.beta = o.optionBeta;
  f.epsilon = o.optionEpsilon;
  f.difference = o.optionDifference;
  f.regularization = o.optionRegularization;
  f.constraint = o.optionConstraint;
  f.minVelocity = o.optionMinVelocity;
  f.maxVelocity = o.optionMaxVelocity;
  Form form = LeastSquaresForm(f);
  if (!host.Edit(form)) return false;
  o.optionIterations = f.iterations;
  o.optionAlpha = f.alpha;
  o.optionBeta = f.beta;
  o.optionEpsilon = f.epsilon;
  o.optionDifference = f.difference;
  o.optionRegularization = f.regularization;
  o.optionConstraint = f.constraint;
  o.optionMinVelocity = f.minVelocity;
  o.optionMaxVelocity = f.maxVelocity;
  return true;
}

bool NValueInversionEnabled(const Session& s) { return s.data.initialModelState == InitialModelState::kNValue; }

bool NValueInversion2DEnabled(const Session& s) { return s.data.initialModelState == InitialModelState::kNValue && s.data.dataKind == DataKind::kSection; }

int NValueInversionCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (!OpenNValueRun(s, host)) return -1;
  if (d.dataKind == DataKind::kSection) {
    host.Progress(10, -18, Printf(Pick(inversion_texts::kCurveNo, s.japaneseMessages).data(), d.currentCurve));
    LoadCurve(d, s.section, d.currentCurve);
  }
  // Set after the load, because the point count belongs to the curve that is now current.
  d.theoryPointCount = d.pointCount;
  const int result = InvertNValueRelation(host, d, s.inversion.options, s.japaneseMessages, &s.inversion.lastRmsHistory);
  // Returning here skips StoreColumn, so after a failed run the section's column is not
  // overwritten from d.
  if (result < 0) {
    host.Message(Printf(Pick(inversion_texts::kInversionError, s.japaneseMessages).data(), result));
    return result;
  }
  if (d.dataKind == DataKind::kSection) StoreColumn(d, s.section, d.currentCurve);
  TheoryOfFinalModel(d);
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  return result;
}

int NValueInversion2DCommandWith(Session& s, Host& host, const std::function<int(Session&, Host&)>& interpolate) {
  AnalysisData& d = s.data;
  if (!OpenNValueRun(s, host)) return -1;
  const int result =
      InvertNValueRelation2D(host, s.section, d, s.inversion.options, s.japaneseMessages, &s.inversion.lastRmsHistory);
  // A cancelled opening returned -1 without a message; a failure of the routine is reported with
  // its code.
  if (result < 0) {
    host.Message(Printf(Pick(inversion_texts::kInversionError, s.japaneseMessages).data(), result));
    return result;
  }
  TheoryOfCurrentColumn(d, s.section);
  s.view.displayMode = DisplayMode::kModel;
  host.Redraw();
  // The question appears even when no callable was given. The interpolation's own result only
  // decides the second redraw; the caller still gets the inversion's result.
  if (host.AskOkCancel(Pick(kInterpolateQuestion, s.japaneseMessages)) && interpolate) {
    if (interpolate(s, host) >= 0) host.Redraw();
  }
  return result;
}

int NValueInversion2DCommand(Session& s, Host& host) {
  return NValueInversion2DCommandWith(s, host, InterpolationCommand);
}

}  // namespace tavrin
