#pragma once

#include <functional>

#include "core/session.h"
#include "display/waveform_plot.h"
#include "platform/canvas.h"

namespace tavrin {

// What the paint routine needs from outside the Session: the guided procedure (owned by the
// application) and the waveform table.
struct PaintContext {
  bool procedureActive = false;  // a guided procedure is running: texts move down to y -68
  // Draws the procedure's prompt; called last, when procedureActive and inputMode is 0.
  std::function<void(Canvas&)> procedurePrompt;
  WaveformDisplay waveforms;  // traces of display mode 0; empty: nothing drawn
};

// Draws the whole page for the current display mode, in page units (0.1 mm, y up). The view,
// a printer and the SVG export all call this and get the same geometry.
//   mode 0: waveforms; 3: dispersion curves by view.curvePlotStyle; 4, 5, 6: velocity models.
// Like the view it serves, a paint is not free of side effects: the neighbour and all-curves
// plots load section curves into s.data (and clear theoryValid), the model plot refreshes the
// model depths (mode 4) and the P velocities (when shown), and the N-value overlay of a section
// is taken from the curve's borehole. The application runs its first-paint step (data handed
// over on the command line) before the first call.
void Paint(Session& s, Canvas& canvas, const PaintContext& ctx = {});

}  // namespace tavrin
