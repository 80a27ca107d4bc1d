#include "display/paint.h"

#include <algorithm>

#include "display/curve_plot.h"
#include "display/model_plot.h"
#include "display/painter.h"
#include "core/conversions.h"
#include "core/point_table.h"
#include "io/borehole_files.h"

namespace tavrin {

void Paint(const Session& s, ShownData& shown, Canvas& canvas, const PaintContext& ctx) {
  Painter p(canvas);
  AnalysisData& d = *shown.data;
  const DisplayMode mode = shown.view.displayMode;
  if (mode == DisplayMode::kWaveforms) DrawWaveforms(p, shown.scales, shown.view.waveformGain, ctx.waveforms);
  if (mode == DisplayMode::kCurves) {
    ColourTable colours;
    // The neighbour and all-curves plots draw section curves; in a single-curve analysis they
    // would replace the curve under analysis by whatever section is still in memory.
    const CurvePlotStyle style =
        d.dataKind == DataKind::kSection ? shown.view.curvePlotStyle : CurvePlotStyle::kCurrent;
    if (style == CurvePlotStyle::kWithNeighbours)
      DrawNeighbourCurves(s, shown, p, ctx, colours);
    else if (style == CurvePlotStyle::kAll)
      DrawAllCurves(s, shown, p, ctx, colours);
    else
      DrawCurvePlot(s, shown, p, ctx, true, 0.0f, colours.curveColour(0));
    if (shown.view.inputMode == InputMode::kBandEditor) DrawBandEditor(s, shown, p, s.bandEditor.phase);
  }
  if (mode >= DisplayMode::kModel && mode <= DisplayMode::kInitialModel) DrawModelPlot(s, shown, p, ctx);
  if (ctx.procedureActive && shown.view.inputMode == InputMode::kNone && ctx.procedurePrompt) ctx.procedurePrompt(canvas);
}

ShownData::ShownData(const Session& s)
    : data(std::make_unique<AnalysisData>(s.data)), view(s.view), axes(s.axes), scales(s.scales) {}

void Paint(const Session& s, Canvas& canvas, const PaintContext& ctx) {
  ShownData shown(s);
  Paint(s, shown, canvas, ctx);
}

void KeepShownData(Session& s) {
  AnalysisData& d = s.data;
  const SectionModel& sec = s.section;
  const DisplayMode mode = s.view.displayMode;
  const bool section = d.dataKind == DataKind::kSection;
  const bool currentExists = d.currentCurve >= 0 && d.currentCurve < sec.curveCount;
  if (mode == DisplayMode::kCurves) {
    const CurvePlotStyle style = section ? s.view.curvePlotStyle : CurvePlotStyle::kCurrent;
    // The neighbour plot ends on the current curve; the all-curves plot shows no single curve,
    // so the table keeps the one it holds (and its theory).
    if (style == CurvePlotStyle::kWithNeighbours) {
      if (currentExists) LoadCurve(d, sec, d.currentCurve);
    } else if (style != CurvePlotStyle::kAll) {
      if (section && s.view.curvePlotStyle == CurvePlotStyle::kCurrent) LoadCurvePoints(d, sec, d.currentCurve);
      // A curve without its own frequencies is shown at the regular ones.
      const bool drawn = d.syntheticModel != 1 || (d.theoryValid == 1 && s.view.showTheory == 1);
      if (d.dataLoaded == 0 && drawn)
        for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
          d.frequency[i] = d.firstFrequency + i * d.frequencyStep;
    }
  }
  if (mode < DisplayMode::kModel || mode > DisplayMode::kInitialModel) return;
  if (mode == DisplayMode::kModel) DepthsFromSolver(d);
  if ((mode == DisplayMode::kModel || mode == DisplayMode::kInitialModel) && section)
    LoadCurve(d, sec, d.currentCurve);
  if (s.view.showPVelocity && std::clamp(d.layerCount, 0, kMaxProfileLayers) > 0) ProfileVp(d);
  if (s.view.showNValue && section && sec.nProfileCount > 0)
    AssociateNValueProfile(sec, d.currentCurve, s.view.nValueOverlay);
}

}  // namespace tavrin
