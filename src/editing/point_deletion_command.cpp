/*
 * Backs the point commands of the curve view. Deletion is offered when curves are shown and at
 * least one point is marked; the removal itself, from the table and the stored section curve, is
 * left to DeleteMarkedPoints.
 */
#include "editing/point_deletion_command.h"

#include <algorithm>

#include "core/point_table.h"
#include "editing/point_deletion.h"

namespace tavrin {

namespace {


// The clamp keeps the scan inside the table, and a negative pointCount counts as no marks.
int MarkedCount(const AnalysisData& d) {
  int m = 0;
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) m += IsMarked(d, i);
  return m;
}

}  // namespace

bool DeleteEnabled(const Session& s) {
  return s.view.displayMode == DisplayMode::kCurves && MarkedCount(s.data) > 0;
}

CountedResult DeleteCommand(Session& s, Host& host) {
  // The view is tested again because the Delete key also leads here. Marks are not tested: with
  // none set, the command still redraws and ends as kDone with 0.
  if (s.view.displayMode != DisplayMode::kCurves) return {CommandResult::kCancelled, 0};
  const int removed = DeleteMarkedPoints(s.data, s.section);
  host.Redraw();
  return {CommandResult::kDone, removed};
}

bool ResamplingEnabled(const Session& s) { return s.data.pointCount > 0; }

CommandResult ResamplingCommand(Session&, Host&) { return CommandResult::kDone; }

}  // namespace tavrin
