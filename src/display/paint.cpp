#include "display/paint.h"

#include "display/curve_plot.h"
#include "display/model_plot.h"
#include "display/painter.h"

namespace tavrin {

void Paint(Session& s, Canvas& canvas, const PaintContext& ctx) {
  Painter p(canvas);
  const int mode = s.view.displayMode;
  if (mode == 0) DrawWaveforms(p, s.scales, s.view.waveformGain, ctx.waveforms);
  if (mode == 3) {
    ColourTable colours;
    // The neighbour and all-curves plots draw section curves; in a single-curve analysis they
    // would replace the curve under analysis by whatever section is still in memory.
    const int style = s.data.dataKind == 2 ? s.view.curvePlotStyle : 0;
    if (style == 1)
      DrawNeighbourCurves(s, p, ctx, colours);
    else if (style == 2)
      DrawAllCurves(s, p, ctx, colours);
    else
      DrawCurvePlot(s, p, ctx, true, 0.0f, colours.curveColour(0));
    if (s.view.inputMode == 4) DrawBandEditor(s, p, s.bandEditor.phase);
  }
  if (mode >= 4 && mode <= 6) DrawModelPlot(s, p, ctx);
  if (ctx.procedureActive && s.view.inputMode == 0 && ctx.procedurePrompt) ctx.procedurePrompt(canvas);
}

}  // namespace tavrin
