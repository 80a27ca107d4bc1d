/*
 * Asks for the initial model's settings and runs the 1D command that applies them. The command
 * scans the data, shows the dialog with the proposed values, builds the model, then reports and
 * redraws. The same dialog function serves the 2D command.
 */
#include "inversion/initial_model_command.h"

#include "inversion/initial_model.h"
#include "inversion/inversion_texts.h"
#include "io/diagnostic_file.h"
#include "platform/form.h"
#include "platform/text_output.h"

namespace tavrin {

// The form works on the copy c, so a cancelled dialog leaves the caller's choice as it was.
bool AskInitialModel(Host& host, InitialModelChoice& choice, int maxLayers) {
  InitialModelChoice c = choice;
  Form form("Initial model for inversion");
  // The order of the options must match InitialModelType, since the selected index is used as the
  // type; the thickness options likewise follow ThicknessMode.
  form.Radio("Initial model", c.type,
             {"Linear model", "Homogeneous model", "Based on depth conversion reslt", "Use N-value"})
      .Key("initial.model",
           {"initial.model.linear", "initial.model.homogeneous", "initial.model.depth", "initial.model.nvalue"})
      .Number("Depth =", c.depthM, 0.001, 1.0e6)
      .Key("initial.depth");
  if (!c.depthNote.empty()) form.ReadOnly(c.depthNote);
  form.Integer("# of layer =", c.layers, 1, maxLayers)
      .Key("initial.layers")
      .Number("Min. vel. =", c.minVelocity)
      .Key("initial.min_velocity")
      .Number("Max. vel. =", c.maxVelocity)
      .Key("initial.max_velocity")
      .Number("Offset (2D) =", c.offset)
      .Key("initial.offset")
      .Radio("Layer thickness", c.thickness, {"Identical", "Variable", "Based on N-value"})
      .Key("initial.thickness", {"initial.thickness.identical", "initial.thickness.variable", "initial.thickness.nvalue"})
      .Check("Use assumtion that velocity is increasing with depth", c.increasing)
      .Key("initial.increasing")
      .Check("Apply horizontal interporation", c.horizontal)
      .Key("initial.horizontal_interpolation");
  if (!host.Edit(form)) return false;
  choice = c;
  return true;
}

CommandResult InitialModelCommand(Session& s, Host& host) {
  // This already updates s.data, so cancelling below keeps the pseudo depths, the widened velocity
  // range and a defaulted layer count.
  InitialModelStart start = StartInitialModel(s.data, s.view.nValueOverlay, s.section, s.japaneseMessages);
  InitialModelChoice c = start.choice;
  if (!AskInitialModel(host, c, start.maxLayers)) return CommandResult::kCancelled;
  const InitialModelResult r = BuildInitialModel(s.data, s.section, s.view.nValueOverlay, start, c);
  // A diagnostic that cannot be written does not stop the model.
  if (r.hasTrace) WriteDiagnosticFile(s, host, "initial_model.txt", r.trace);
  if (r.noNValueData) host.Message(Pick(inversion_texts::kNoNValueData, s.japaneseMessages));
  s.view.displayMode = DisplayMode::kInitialModel;
  host.Redraw();
  return CommandResult::kDone;
}

}  // namespace tavrin
