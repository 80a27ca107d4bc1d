#include "display/paint.h"

#include "display/curve_plot.h"
#include "display/model_plot.h"
#include "display/painter.h"

namespace tavrin {

void Paint(Session& s, Canvas& canvas, const PaintContext& ctx) {
  Painter p(canvas);
  const DisplayMode mode = s.view.displayMode;
  if (mode == DisplayMode::kWaveforms) DrawWaveforms(p, s.scales, s.view.waveformGain, ctx.waveforms);
  if (mode == DisplayMode::kCurves) {
    ColourTable colours;
    // The neighbour and all-curves plots draw section curves; in a single-curve analysis they
    // would replace the curve under analysis by whatever section is still in memory.
    const CurvePlotStyle style =
        s.data.dataKind == DataKind::kSection ? s.view.curvePlotStyle : CurvePlotStyle::kCurrent;
    if (style == CurvePlotStyle::kWithNeighbours)
      DrawNeighbourCurves(s, p, ctx, colours);
    else if (style == CurvePlotStyle::kAll)
      DrawAllCurves(s, p, ctx, colours);
    else
      DrawCurvePlot(s, p, ctx, true, 0.0f, colours.curveColour(0));
    if (s.view.inputMode == InputMode::kBandEditor) DrawBandEditor(s, p, s.bandEditor.phase);
  }
  if (mode >= DisplayMode::kModel && mode <= DisplayMode::kInitialModel) DrawModelPlot(s, p, ctx);
  if (ctx.procedureActive && s.view.inputMode == InputMode::kNone && ctx.procedurePrompt) ctx.procedurePrompt(canvas);
}

}  // namespace tavrin
