/*
 * Draws dispersion curves with their weights, theory, misfit and legends. DrawCurvePlot does the
 * work for the one curve held in shown.data; DrawNeighbourCurves and DrawAllCurves load section
 * curves into that copy one after another and call it for each, so a curve must be loaded before
 * it is drawn. The shift that DrawCurvePlot returns serves to place the curves that follow. Data
 * go through a painter cut to the frame, while axes, legends and page texts use the uncut one.
 * DrawBandEditor stands apart and reads its two bounds from the session.
 */
#include "display/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/point_table.h"
#include "core/units.h"
#include "display/axes.h"
#include "display/clip_canvas.h"
#include "display/display_texts.h"
#include "display/page_mapping.h"
#include "display/paint.h"
#include "platform/text_output.h"

namespace tavrin {
namespace {

void DrawWeightScale(Painter& p, const PlotScales& sc, const AxisSettings& ax);

void LineIfAny(Painter& p, const std::vector<PagePoint>& pts, const Pen& pen) {
  if (pts.size() < 2) return;
  ScopedPen scoped(p, pen);
  p.canvas().Polyline(pts);
}

// Counts are limited to kMaxModes and kMaxPoints here, so the loops below can use them without
// checks of their own.
int ModesOf(const AnalysisData& d) { return std::clamp(d.modeCount, 0, kMaxModes); }
int PointsOf(const AnalysisData& d) { return std::clamp(d.pointCount, 0, kMaxPoints); }

// Largest positive amplitude of a point's modes, 0 when none is positive.
float PeakAmplitude(const ModeSet& m, int modes) {
  float peak = 0.0f;
  for (int k = 0; k < std::min(modes, kMaxModes); ++k) peak = std::max(peak, m.amplitude[k]);
  return peak;
}

// Amplitudes of every mode on a log scale from the smallest to the largest peak of the curve,
// drawn against the velocity axis so that the strongest reaches DYE. Points without a positive
// peak are left out of the range, and a curve whose peaks are all equal has no scale: then no
// amplitude line is drawn.
void DrawAmplitudeLines(const ShownData& shown, const AnalysisData& d, Painter& p, float shift, const ColourTable& colours) {
  const int modes = ModesOf(d);
  double largest = 0.0, smallest = 1.0e8;
  bool anyPeak = false;
  for (int i = 0; i < PointsOf(d); ++i) {
    const float peak = PeakAmplitude(d.modeSets[i], modes);
    if (peak <= 0.0f) continue;
    anyPeak = true;
    largest = std::max<double>(largest, peak);
    smallest = std::min<double>(smallest, peak);
  }
  if (!anyPeak) return;
  const double A = std::log10(largest), a = std::log10(smallest);
  // Written as a negation so that a NaN range returns as well as a zero one, before anything is
  // divided by A - a.
  if (!(A - a > 0.0)) return;
  for (int m = 0; m < modes; ++m) {
    std::vector<PagePoint> line;
    for (int i = 0; i < PointsOf(d); ++i) {
      const ModeSet& set = d.modeSets[i];
      if (set.amplitude[m] <= 0.0f) continue;
      // The range comes from the peaks, not from each mode, so weaker modes can fall below it.
      // With peaks from 0.01 to 1, a is -2 and A is 0: amplitude 0.1 reaches half of DYE, while
      // 0.01 gives 0 and 0.001 a negative value, and these two are left out.
      const double value = (std::log10(static_cast<double>(set.amplitude[m])) - a) / (A - a) * shown.axes.DYE;
      if (!(value > 0.0)) continue;
      line.push_back({CurveX(shown.scales, shown.axes, set.frequency, shift),
                      CurveY(shown.scales, shown.axes, static_cast<float>(value))});
    }
    LineIfAny(p, line, SolidPen(m == 0 ? kBlack : colours.curveColour(m), 1));
  }
}

// The theory and its modes through `p` (cut to the frame), the RMSE text through `page`.
void DrawTheory(ShownData& shown, Painter& p, Painter& page, const PaintContext& ctx, float shift, double rmse) {
  AnalysisData& d = *shown.data;
  const PlotScales& sc = shown.scales;
  const AxisSettings& ax = shown.axes;
  Canvas& c = p.canvas();
  ColourTable colours;

  std::vector<PagePoint> theory;
  for (int i = 0; i < PointsOf(d); ++i) {
    // Without loaded data the frequencies are generated: a first of 5 and a step of 0.5 give 5,
    // 5.5, 6. DrawCurvePlot does the same in its loop over observed points, but skips that loop
    // for a synthetic model, so the theory cannot rely on it.
    if (d.dataLoaded == 0) d.frequency[i] = d.firstFrequency + i * d.frequencyStep;
    theory.push_back({CurveX(sc, ax, d.frequency[i], shift), CurveY(sc, ax, MFromKm(d.calculatedVelocity[i]))});
  }
  LineIfAny(p, theory, SolidPen(kBlack, 3));

  if (d.modeCount > 1 && d.showHigherModes == 1) {
    const int modes = ModesOf(d);
    for (int m = 1; m < modes; ++m) {
      std::vector<PagePoint> line;
      for (int i = 0; i < PointsOf(d); ++i) {
        const ModeSet& set = d.modeSets[i];
        if (set.velocity[m] > 0.0f)
          line.push_back({CurveX(sc, ax, set.frequency, shift), CurveY(sc, ax, MFromKm(set.velocity[m]))});
      }
      LineIfAny(p, line, SolidPen(colours.curveColour(m), 3));
    }
    DrawAmplitudeLines(shown, d, p, shift, colours);
    for (int i = 0; i < PointsOf(d); ++i) {
      const float v = DominantModeVelocity(d.modeSets[i]);
      if (v > 0.0f) c.Circle({CurveX(sc, ax, d.frequency[i], shift), CurveY(sc, ax, MFromKm(v))}, 8);
    }
  }
  // Goes to the uncut painter, since the clipped canvas drops a text anchored outside the frame.
  // It is left out during a procedure, when DrawCurveDistance uses this same position.
  if (!ctx.procedureActive) page.canvas().TextOut({10, -68}, Printf(display_texts::kRmse, rmse));
}

// One legend entry right of a frame: a swatch in the entry's colour and its text.
void LegendEntry(Painter& p, const PageRect& f, int row, Colour colour, std::string_view text) {
  Canvas& c = p.canvas();
  const int x = f.right + 160, y = f.top - 10 - 50 * row;
  c.FillRect({x, y - 12}, {x + 60, y - 24}, colour);
  c.TextOut({x + 75, y}, text);
}

// The weight scale along the frame's right edge: 0.0, 0.5 and 1.0 in the weight colour.
void DrawWeightScale(Painter& p, const PlotScales& sc, const AxisSettings& ax) {
  Canvas& c = p.canvas();
  const PageRect f = DispersionFrame(sc, ax);
  c.SetTextColour(kWeightColour);
  for (int i = 0; i <= 2; ++i) {
    // Multiplying before the integer division matters: i = 1 gives half the height, where i / 2
    // alone would be 0.
    const int y = f.bottom + (f.top - f.bottom) * i / 2;
    c.TextOut({f.right + 45, y + 20}, Printf("%.1f", 0.5 * i));
  }
  c.TextOut({f.right + 45, f.top + 70}, display_texts::kWeightScale);
  // The text colour is canvas state, so it is set back to black or later texts would appear in the
  // weight colour.
  c.SetTextColour(kBlack);
}

}  // namespace

float DominantModeVelocity(const ModeSet& m) {
  const int modes = std::clamp(m.modeCount, 0, kMaxModes);
  int best = -1;
  for (int k = 0; k < modes; ++k) {
    if (m.amplitude[k] <= 0.0f) continue;
    // With amplitudes 1, 4 and 50 the scan stops at 50, as it exceeds 40, and the mode with 4
    // wins. Of equal amplitudes the lower mode is kept.
    if (k > 0 && m.amplitude[k] > 10.0f * m.amplitude[k - 1]) break;
    if (best < 0 || m.amplitude[k] > m.amplitude[best]) best = k;
  }
  return best < 0 ? 0.0f : m.velocity[best];
}

void DrawCurveDistance(Painter& p, bool procedureActive, int curve, float distanceM) {
  p.canvas().TextOut({10, procedureActive ? -68 : -18},
                     Printf(display_texts::kCurveDistance, curve, static_cast<double>(distanceM)));
}

float DrawCurvePlot(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx, bool axes, float shift,
                    Colour colour) {
  AnalysisData& d = *shown.data;
  const PlotScales& sc = shown.scales;
  const AxisSettings& ax = shown.axes;
  const ViewState& view = shown.view;
  Canvas& c = p.canvas();

  // Only this section style loads its curve here; for the others the caller has already put one
  // into shown.data. The load comes first because the misfit and the drawing below read d.
  if (d.dataKind == DataKind::kSection && view.curvePlotStyle == CurvePlotStyle::kCurrent) {
    const float distance = LoadCurvePoints(d, s.section, d.currentCurve);
    DrawCurveDistance(p, ctx.procedureActive, d.currentCurve, distance);
  }

  double sum = 0.0;
  // False for a synthetic single curve and for section styles other than the current curve; rmse
  // then stays 0 and the legend names the theory without a figure.
  const bool misfitShown = d.theoryValid == 1 && !(d.dataKind == DataKind::kOneCurve && d.syntheticModel == 1) &&
                           !(d.dataKind == DataKind::kSection && view.curvePlotStyle != CurvePlotStyle::kCurrent);
  if (misfitShown) {
    for (int i = 0; i < PointsOf(d); ++i) {
      // Each point counts alike, whatever its weight or mark. Residuals of 0.03 and 0.04 km/s give
      // sqrt(0.0025 / 2), about 0.0354, which the legend shows times 1000, in m/s.
      const double r = d.observedVelocity[i] - d.calculatedVelocity[i];
      sum += r * r;
    }
  }
  // An empty table has no misfit; 0 rather than 0/0.
  const double rmse = PointsOf(d) > 0 ? std::sqrt(sum / PointsOf(d)) : 0.0;

  if (axes) DrawDispersionAxes(p, ax, sc.plotOriginX, sc.plotOriginY, sc.pvVScale, sc.pvHScale);

  // The data are drawn cut to the frame: points beyond the axes never cover the labels.
  ClipCanvas clipped(c, DispersionFrame(sc, ax));
  Painter dp(clipped, p);
  std::vector<PagePoint> observed, quality;
  if (d.syntheticModel != 1) {
    for (int i = 0; i < PointsOf(d); ++i) {
      if (d.dataLoaded == 0) d.frequency[i] = d.firstFrequency + i * d.frequencyStep;
      const PagePoint at{CurveX(sc, ax, d.frequency[i], shift), CurveY(sc, ax, MFromKm(d.observedVelocity[i]))};
      const float w = d.weight[i];
      if (IsMarked(d, i)) {
        ScopedBrush red(dp, Brush{kRed, false});
        clipped.Circle(at, 10);
      } else {
        // The radius follows the square of the weight: 8 at weight 1, 2 at weight 0.5.
        clipped.Circle(at, Trunc(8.0f * w * w));
      }
      observed.push_back(at);
      // Measured down from the frame's top: in a frame 800 high, weight 0.75 lies 200 below it.
      // The x is that of the observed point, shift included.
      quality.push_back({at.x, -(sc.plotOriginY + Trunc((ax.DYE - ax.DYS) * sc.pvVScale * (1.0f - w)))});
    }
  }
  if (view.curvePlotStyle == CurvePlotStyle::kAll || view.drawObservedLine == 1)
    LineIfAny(dp, observed, SolidPen(colour, 3));
  // The weights have a scale of their own (0 at the bottom edge, 1 at the top) and a colour of
  // their own, so that their line does not read as a second velocity curve.
  if (view.plotQuality == 1) {
    LineIfAny(dp, quality, SolidPen(kWeightColour, 3));
    // Written only along with the axes, so overlaid curves do not repeat it; it lies right of the
    // frame and therefore goes through p, not dp.
    if (axes) DrawWeightScale(p, sc, ax);
  }

  const bool theory = d.theoryValid == 1 && view.showTheory == 1;
  if (theory) DrawTheory(shown, dp, p, ctx, shift, rmse);
  // The legend of a single curve (the neighbour plot writes its own; all curves need none).
  if (axes && (d.dataKind != DataKind::kSection || view.curvePlotStyle == CurvePlotStyle::kCurrent)) {
    const PageRect f = DispersionFrame(sc, ax);
    int row = 0;
    if (d.syntheticModel != 1) LegendEntry(p, f, row++, colour, display_texts::kLegendObserved);
    if (theory) {
      LegendEntry(p, f, row++, kBlack,
                  misfitShown ? Printf(display_texts::kLegendTheory, rmse * 1000.0) : std::string("Theoretical"));
    }
    if (view.plotQuality == 1 && d.syntheticModel != 1) LegendEntry(p, f, row++, kWeightColour, display_texts::kLegendWeight);
  }
  return shift + view.curveShift;
}

void DrawNeighbourCurves(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx,
                         const ColourTable& colours) {
  AnalysisData& d = *shown.data;
  const SectionModel& sec = s.section;
  // Changes only the paint's copy; DrawCurvePlot then skips both the theory and the misfit.
  d.theoryValid = 0;
  const int k = d.currentCurve;
  auto exists = [&](int i) { return i >= 0 && i < sec.curveCount; };
  float S = 0.0f;
  bool drawn = false;
  if (exists(k - 1)) {
    LoadCurve(d, sec, k - 1);
    // S becomes curveShift, so after a previous curve the current one stands at S and the next at
    // 2 * S; a curveShift of 2 gives 0, 2 and 4.
    S = DrawCurvePlot(s, shown, p, ctx, true, 0.0f, colours.curveColour(1));
    drawn = true;
  }
  if (exists(k + 1)) {
    LoadCurve(d, sec, k + 1);
    // !drawn asks for the axes only when no earlier curve has brought them, so they are not drawn
    // over data.
    DrawCurvePlot(s, shown, p, ctx, !drawn, 2.0f * S, colours.curveColour(2));
    drawn = true;
  }
  // The current curve comes last so that it lies on top of its neighbours and is the one left in
  // shown.data.
  if (exists(k)) {
    const float distance = LoadCurve(d, sec, k);
    DrawCurvePlot(s, shown, p, ctx, !drawn, S, colours.curveColour(0));
    drawn = true;
    DrawCurveDistance(p, ctx.procedureActive, k, distance);
  }
  if (!drawn) {
    const PlotScales& sc = shown.scales;
    DrawDispersionAxes(p, shown.axes, sc.plotOriginX, sc.plotOriginY, sc.pvVScale, sc.pvHScale);
    return;
  }
  const PageRect f = DispersionFrame(shown.scales, shown.axes);
  int row = 0;
  if (exists(k - 1)) LegendEntry(p, f, row++, colours.curveColour(1), display_texts::kLegendPrevious);
  if (exists(k + 1)) LegendEntry(p, f, row++, colours.curveColour(2), display_texts::kLegendNext);
  if (exists(k)) LegendEntry(p, f, row++, colours.curveColour(0), display_texts::kLegendCurrent);
}

void DrawAllCurves(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx, const ColourTable& colours) {
  AnalysisData& d = *shown.data;
  const SectionModel& sec = s.section;
  d.theoryValid = 0;
  // The clamp keeps LoadCurve within the allocated curves even if curveCount is larger or
  // negative.
  const int count = std::clamp(sec.curveCount, 0, sec.allocatedCurves());
  float S = 0.0f;
  for (int i = 0; i < count; ++i) {
    LoadCurve(d, sec, i);
    // Each call's result is the next call's shift, so curve i stands at i * curveShift. The index
    // spreads the curves over the spectrum: four curves get 0, 9, 18 and 27.
    S = DrawCurvePlot(s, shown, p, ctx, i == 0, S, colours.spectrumColour(Trunc(i * 36.0 / count)));
  }
  if (count == 0) {
    const PlotScales& sc = shown.scales;
    DrawDispersionAxes(p, shown.axes, sc.plotOriginX, sc.plotOriginY, sc.pvVScale, sc.pvHScale);
  }
}

void DrawBandEditor(const Session& s, const ShownData& shown, Painter& p, int phase) {
  const PlotScales& sc = shown.scales;
  const AxisSettings& ax = shown.axes;
  const int top = -sc.plotOriginY;
  const int bottom = -(sc.plotOriginY + Trunc((ax.DYE - ax.DYS) * sc.pvVScale));
  const float bounds[2] = {s.data.minFrequency, s.data.maxFrequency};
  for (int b = 0; b < 2; ++b) {
    ScopedPen pen(p, SolidPen(b == phase ? kRed : kGreen, 4));
    const int x = CurveX(sc, ax, bounds[b], 0.0f);
    p.canvas().MoveTo({x, top});
    p.canvas().LineTo({x, bottom});
  }
  // Phase 0 asks for the minimum and other values for the maximum, matching the bound drawn in red
  // for phases 0 and 1.
  const Text& prompt = phase == 0 ? display_texts::kSetMinimumFrequency : display_texts::kSetMaximumFrequency;
  p.canvas().TextOut({10, -18}, Pick(prompt, s.japaneseMessages));
}

}  // namespace tavrin
