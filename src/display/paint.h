#pragma once

#include <functional>
#include <memory>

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

// The paint's own copy of what it draws from: the analysis data, into which the neighbour and
// all-curves plots load section curves in turn (clearing theoryValid), the model plot the model
// depths (mode 4), the current section curve and the P velocities (when shown); the view
// settings, whose N-value overlay a section takes from the current curve's borehole; the axes and
// scales. A paint changes only this; a picture file sets its own mode or axes here.
struct ShownData {
  explicit ShownData(const Session& s);
  std::unique_ptr<AnalysisData> data;  // large: on the heap
  ViewState view;
  AxisSettings axes;
  PlotScales scales;
};

// Draws the whole page for the current display mode, in page units (0.1 mm, y up). The view,
// a printer and the picture files all call this and get the same geometry.
//   kWaveforms; kCurves by view.curvePlotStyle; kModel, kAllModels, kInitialModel: velocity models.
// The session is only read, so the page can be painted at any time on the thread that owns the
// session, also while a command is working on it. The application runs its first-paint step
// (data handed over on the command line) before the first call.
void Paint(const Session& s, Canvas& canvas, const PaintContext& ctx = {});
// The same from `shown` (made from s), as a picture of another mode or axes than the view's.
void Paint(const Session& s, ShownData& shown, Canvas& canvas, const PaintContext& ctx = {});

// Brings the session's analysis data and N-value overlay to the curve the page shows: the
// current section curve loaded (with its model in modes 4 and 6, after the neighbours in the
// neighbour plot), the model depths from the solver form (mode 4), the P velocities when shown,
// the regular frequencies of a curve without its own, the borehole of the current curve. The
// desktop view calls this once a change is complete, so that the pointer edits, the enabling
// rules and the next command work on what the user sees. The all-curves and all-models plots
// show no single curve: the table keeps the one it holds.
void KeepShownData(Session& s);

}  // namespace tavrin
