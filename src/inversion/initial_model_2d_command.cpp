/*
 * Runs the 2D menu's two model commands on the session's section. The first proposes values, asks
 * the dialog and builds a column per curve; the second fills columns lacking a model from those
 * that have one. Both redraw only on success.
 */
#include "inversion/initial_model_2d_command.h"

#include "core/section_access.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion_2d_texts.h"
#include "inversion/inversion_texts.h"
#include "io/diagnostic_file.h"
#include "platform/text_output.h"

namespace tavrin {

CommandResult InitialModel2DCommand(Session& s, Host& host) {
  if (UsedCurves(s.section) == 0) return CommandResult::kFailed;  // no curve to model
  const InitialModelStart start = StartInitialModel2D(s.data, s.section, s.japaneseMessages);
  // The dialog edits a copy, while start keeps the mean velocity and layer limit the build needs.
  InitialModelChoice c = start.choice;
  if (!AskInitialModel(host, c, start.maxLayers)) return CommandResult::kCancelled;
  const InitialModelResult r = BuildInitialModel2D(s.data, s.section, start, c);
  // Told once for every column, as the columns are built.
  for (int k = 0; k < r.noNValueColumns; ++k)
    host.Message(Pick(inversion_texts::kNoNValueData, s.japaneseMessages));
  s.view.displayMode = DisplayMode::kInitialModel;
  host.Redraw();
  return CommandResult::kDone;
}

bool InterpolationEnabled(const Session& s) { return s.section.boundaryColumnCount > 0; }

int InterpolationCommand(Session& s, Host& host) {
  if (!InterpolationEnabled(s)) return -1;
  std::string log;
  // The log is written before the result is tested, so the file also exists when no column has a
  // model.
  const int known = InterpolateColumns(s.section, &log);
  // A diagnostic that cannot be written does not stop the interpolation.
  WriteDiagnosticFile(s, host, "interporation.txt", log);
  if (known == 0) {
    host.Message(Pick(inversion_2d_texts::kInterpolationError, s.japaneseMessages));
    return -1;
  }
  host.Redraw();
  return known;
}

}  // namespace tavrin
