/*
 * Runs the smoothing passes over the section's velocity table and reports its smoothness. The
 * averaging and smoothing commands differ just in the pass they give to RunModelSmoothing, which
 * checks the data kind, lets the pass change columnVs in place and redraws. The smoothness command
 * leaves the model as it is.
 */
#include "editing/model_smoothing_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "io/diagnostic_file.h"
#include "editing/editing_texts.h"
#include "platform/text_output.h"

namespace tavrin {

bool ModelSmoothingEnabled(const Session& s) { return s.data.dataKind == DataKind::kSection; }

// Each pass must take the table, the column count and the layer count in this order. Its return
// value becomes the count in the result. Data that is not a section gives kFailed with 0, before
// the table is touched or redrawn.
static CountedResult RunModelSmoothing(Session& s, Host& host, int (*pass)(Table2<float>&, int, int)) {
  if (!ModelSmoothingEnabled(s)) return {CommandResult::kFailed, 0};
  const int columns = pass(s.section.columnVs, s.section.boundaryColumnCount, s.section.layerNodes);
  host.Redraw();
  return {CommandResult::kDone, columns};
}

CountedResult HorizontalAveragingCommand(Session& s, Host& host) {
  return RunModelSmoothing(s, host, AverageColumnsHorizontally);
}

CountedResult HorizontalSmoothingCommand(Session& s, Host& host) {
  return RunModelSmoothing(s, host, SmoothColumnsHorizontally);
}

CountedResult VerticalSmoothingCommand(Session& s, Host& host) {
  return RunModelSmoothing(s, host, SmoothColumnsVertically);
}

CommandResult SmoothnessCommand(Session& s, Host& host) {
  std::string text;
  // There is no data kind check here; a false return from SmoothnessText is what stops the
  // command.
  if (!SmoothnessText(s.section.columnVs, s.section.velocityColumnCount, s.section.layerNodes, &text)) {
    host.Message(Pick(editing_texts::kNoSectionModel, s.japaneseMessages));
    return CommandResult::kFailed;
  }
  WriteDiagnosticFile(s, host, "smoothness.txt", text);
  host.Message(text);
  return CommandResult::kDone;
}

}  // namespace tavrin
