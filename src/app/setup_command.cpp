/*
 * Edits local copies of the session's settings in a dialog and stores them only when it is
 * accepted. A cancelled dialog therefore returns 0 and leaves the session as it was.
 */
#include "app/setup_command.h"

#include "platform/form.h"

namespace tavrin {

int SetupCommand(Session& s, Host& host) {
  int modes = s.data.modeCount;
  int higher = s.data.showHigherModes;
  int japanese = s.japaneseMessages == 1 ? 1 : 0;
  // The box is ticked only for the value 2. Accepting passes 2 or 1 to SetBuiltIn, so any other
  // starting value is replaced by 1 even when the box was not touched.
  int ownPlots = s.viewers.view.builtIn == 2 ? 1 : 0;
  int fit = s.fitAxesOnOpen == 1 ? 1 : 0;
  int analytic = s.inversion.options.jacobian == JacobianKind::kAnalytic ? 1 : 0;
  Form form("Setup");
  form.Integer("Number of mode = ", modes, 1, 20)
      .Key("setup.modes")
      .Check("Show higher mode curves and amplitude", higher)
      .Key("setup.higher_modes")
      .Check("Japanese messages", japanese)
      .Key("setup.japanese")
      .Check("Show plots in Tavrin's own window instead of Ombrascope", ownPlots)
      .Key("setup.own_plots")
      .Check("Fit axes to the data of an opened file", fit)
      .Key("setup.fit_axes")
      .Check("Analytic derivatives in the inversions", analytic)
      .Key("setup.analytic");
  if (!host.Edit(form)) return 0;
  s.data.modeCount = modes;
  s.data.showHigherModes = higher;
  s.japaneseMessages = japanese;
  s.viewers.SetBuiltIn(ownPlots == 1 ? 2 : 1);
  s.fitAxesOnOpen = fit;
  s.inversion.options.jacobian = analytic == 1 ? JacobianKind::kAnalytic : JacobianKind::kDifference;
  return 1;
}

}  // namespace tavrin
