#include "display/paint.h"

#include <algorithm>

#include "display/curve_plot.h"
#include "display/model_plot.h"
#include "display/painter.h"
#include "core/conversions.h"
#include "core/point_table.h"
#include "io/borehole_files.h"

namespace tavrin {
namespace {

void PaintShown(const Session& s, ShownData& shown, Canvas& canvas, const PaintContext& ctx) {
  Painter p(canvas);
  AnalysisData& d = *shown.data;
  const int mode = s.view.displayMode;
  if (mode == 0) DrawWaveforms(p, s.scales, s.view.waveformGain, ctx.waveforms);
  if (mode == 3) {
    ColourTable colours;
    // The neighbour and all-curves plots draw section curves; in a single-curve analysis they
    // would replace the curve under analysis by whatever section is still in memory.
    const int style = d.dataKind == 2 ? s.view.curvePlotStyle : 0;
    if (style == 1)
      DrawNeighbourCurves(s, d, p, ctx, colours);
    else if (style == 2)
      DrawAllCurves(s, d, p, ctx, colours);
    else
      DrawCurvePlot(s, d, p, ctx, true, 0.0f, colours.curveColour(0));
    if (s.view.inputMode == 4) DrawBandEditor(s, p, s.bandEditor.phase);
  }
  if (mode >= 4 && mode <= 6) DrawModelPlot(s, shown, p, ctx);
  if (ctx.procedureActive && s.view.inputMode == 0 && ctx.procedurePrompt) ctx.procedurePrompt(canvas);
}

}  // namespace

ShownData::ShownData(const Session& s)
    : data(std::make_unique<AnalysisData>(s.data)), nValueOverlay(s.view.nValueOverlay) {}

void Paint(const Session& s, Canvas& canvas, const PaintContext& ctx) {
  ShownData shown(s);
  PaintShown(s, shown, canvas, ctx);
}

void KeepShownData(Session& s) {
  AnalysisData& d = s.data;
  const SectionModel& sec = s.section;
  const int mode = s.view.displayMode;
  const bool section = d.dataKind == 2;
  const bool currentExists = d.currentCurve >= 0 && d.currentCurve < sec.curveCount;
  if (mode == 3) {
    const int style = section ? s.view.curvePlotStyle : 0;
    // The neighbour plot ends on the current curve; the all-curves plot shows no single curve,
    // so the table keeps the one it holds (and its theory).
    if (style == 1) {
      if (currentExists) LoadCurve(d, sec, d.currentCurve);
    } else if (style != 2) {
      if (section && s.view.curvePlotStyle == 0) LoadCurvePoints(d, sec, d.currentCurve);
      // A curve without its own frequencies is shown at the regular ones.
      const bool drawn = d.syntheticModel != 1 || (d.theoryValid == 1 && s.view.showTheory == 1);
      if (d.dataLoaded == 0 && drawn)
        for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
          d.frequency[i] = d.firstFrequency + i * d.frequencyStep;
    }
  }
  if (mode < 4 || mode > 6) return;
  if (mode == 4) DepthsFromSolver(d);
  if ((mode == 4 || mode == 6) && section) LoadCurve(d, sec, d.currentCurve);
  if (s.view.showPVelocity == 1 && std::clamp(d.layerCount, 0, kMaxProfileLayers) > 0) ProfileVp(d);
  if (s.view.showNValue == 1 && section && sec.nProfileCount > 0)
    AssociateNValueProfile(sec, d.currentCurve, s.view.nValueOverlay);
}

}  // namespace tavrin
