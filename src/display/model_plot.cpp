/*
 * Draws the velocity-against-depth page: stepped profiles, uncertainty bands, borehole overlays,
 * axes and a legend. DrawModelPlot loads the model to show into the paint's own data, then hands
 * velocity and depth arrays to the profile and band helpers, which turn them into page points.
 * Curves go through a painter clipped to the frame, while axes and legend use the unclipped one.
 * The band helpers report whether they drew, and the legend follows from that. Order matters,
 * since later drawing covers earlier fills and the overlays read the model loaded before them.
 */
#include "display/model_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "display/axes.h"
#include "display/curve_plot.h"
#include "display/page_mapping.h"
#include "display/clip_canvas.h"
#include "display/display_texts.h"
#include "display/paint.h"
#include "platform/text_output.h"
#include "io/borehole_files.h"

namespace tavrin {
// Builds one polyline from two points per layer, at the layer's top and bottom with the same x.
// The next layer starts at the y where the previous one ended, which gives the horizontal step
// between them. Depths are kept as positive distances down and negated only when a point is
// stored.
void DrawLayerProfile(Painter& p, const PlotScales& sc, const AxisSettings& ax, const float* velocities,
                      const float* bottoms, int count, float hScale, bool fill, bool lastToOwnDepth, Colour colour) {
  std::vector<PagePoint> line;
  const int frameBottom = ModelDown(sc, ax.YE);
  int y = sc.plotOriginY;
  for (int i = 0; i < count; ++i) {
    const int x = ModelX(sc, velocities[i], hScale);
    line.push_back({x, -y});
    bool last = false;
    if (i == count - 1) {
      y = lastToOwnDepth ? ModelDown(sc, bottoms[i]) : frameBottom;
    } else if (bottoms[i] > ax.YE) {
      y = frameBottom;
      // Deeper layers lie wholly below the frame, so the loop ends after this layer's lower point
      // is stored.
      last = true;
    } else {
      y = ModelDown(sc, bottoms[i]);
    }
    line.push_back({x, -y});
    if (last) break;
  }
  Canvas& c = p.canvas();
  if (fill) {
    // Two neighbouring points with different y are the side of a layer and give one grey
    // rectangle. Points with equal y are a step between layers and have no area. Two layers ending
    // at 150 and 220 below an origin of 100 give rectangles from -100 to -150 and from -150 to
    // -220.
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (line[i].y != line[i + 1].y) c.FillRect({sc.plotOriginX, line[i].y}, {line[i].x, line[i + 1].y}, kLightGrey);
  }
  // The outline follows the fill so that the grey does not cover it. With a count of 0 there are
  // no points and nothing is drawn.
  if (line.size() >= 2) {
    ScopedPen pen(p, SolidPen(colour, 2));
    c.Polyline(line);
  }
}

void DrawNValuePoints(Painter& p, const PlotScales& sc, const NValueProfile& profile) {
  ScopedBrush brush(p, Brush{kNValueColour, false});
  ScopedPen pen(p, SolidPen(kNValueColour, 2));
  Canvas& c = p.canvas();
  // The stored count may not match the container, so it is limited to the entries that exist.
  const int n = std::clamp(profile.pointCount, 0, static_cast<int>(profile.points.size()));
  for (int i = 0; i < n; ++i) {
    const DepthN& pair = profile.points[i];
    // N is scaled to km/s and depth from m to km, the units of the plot scales: N = 30 at 12 m is
    // placed at 0.3 km/s and 0.012 km.
    const PagePoint at{sc.plotOriginX + Trunc(pair.n * 0.01 * sc.hScale),
                       -(sc.plotOriginY + Trunc(pair.depth * 0.001 * sc.vScale))};
    c.Circle(at, 6);
    // The first point only sets the start of the line, so a single value appears as a dot alone.
    if (i == 0)
      c.MoveTo(at);
    else
      c.LineTo(at);
  }
}

// Velocity is in km/s, hence the factor 1000 to get a wavelength in metres: 0.2 km/s at 5 Hz is 40
// m, which resolves about 13.3 m.
double ResolvedDepthM(const AnalysisData& d) {
  double longest = 0.0;
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
    if (d.frequency[i] > 0.0f && d.observedVelocity[i] > 0.0f)
      longest = std::max(longest, 1000.0 * d.observedVelocity[i] / d.frequency[i]);
  // An infinite velocity passes the tests above; returning 0 then makes the caller leave the line
  // out.
  return std::isfinite(longest) ? longest / 3.0 : 0.0;
}

namespace {

// Row 0 starts just below the frame's top and each further row is 50 units (5 mm) lower. The
// painter must be the unclipped one, because the entry lies to the right of the frame.
void LegendEntry(Painter& p, const PageRect& f, int row, Colour colour, std::string_view text) {
  Canvas& c = p.canvas();
  const int x = f.right + 250, y = f.top - 10 - 50 * row;
  c.FillRect({x, y - 12}, {x + 60, y - 24}, colour);
  c.TextOut({x + 75, y}, text);
}

}  // namespace

// The model's +-2 standard deviation band of the last inversion, drawn as a shaded strip over
// each layer; false when there is none for the model shown.
bool DrawLinearizedBand(Painter& p, const PlotScales& sc, const AxisSettings& ax, const AnalysisData& d,
                        const InversionSettings& set) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  // The band belongs to one particular model. A different layer count means it came from another
  // one, and the size checks also keep the indexing below within the vectors.
  if (n == 0 || static_cast<int>(set.lastBandSd.size()) != n || static_cast<int>(set.lastBandVs.size()) != n)
    return false;
  // The velocities stored with the band must equal the solver's exactly, as floats. Changing one
  // solver layer's velocity is therefore enough to hide the band.
  for (int j = 0; j < n; ++j)
    if (set.lastBandVs[j] != static_cast<float>(d.solverLayers[j].vs)) return false;
  Canvas& c = p.canvas();
  const int frameBottom = ModelDown(sc, ax.YE);
  for (int j = 0; j < n; ++j) {
    // depth[j] is the top of layer j and depth[j + 1] its bottom. The last layer has no bottom of
    // its own and runs to the frame.
    const int top = j == 0 ? sc.plotOriginY : ModelDown(sc, d.depth[j]);
    const int bottom = j == n - 1 ? frameBottom : std::min(ModelDown(sc, d.depth[j + 1]), frameBottom);
    // A layer starting at or below the frame's bottom has no visible height left.
    if (bottom <= top) continue;
    // With vs 0.20 and a deviation of 0.02 km/s the strip runs from 0.16 to 0.24. The lower edge
    // stops at velocity 0.
    const int lo = ModelX(sc, std::max(0.0f, d.vs[j] - 2.0f * set.lastBandSd[j]));
    const int hi = ModelX(sc, d.vs[j] + 2.0f * set.lastBandSd[j]);
    // At least one unit wide, so a layer with zero deviation still gets a strip.
    c.FillRect({lo, -top}, {std::max(hi, lo + 1), -bottom}, kBandColour);
  }
  return true;
}

// The 5-95 % profiles of the last "Uncertainty" ensemble as two dashed step lines; false when
// there is none for the model shown.
bool DrawEnsembleBand(Painter& p, const PlotScales& sc, const AxisSettings& ax, const AnalysisData& d,
                      const InversionSettings& set) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  // As with the linearized band, the ensemble must match the model in layer count and in exact
  // velocities; both percentile vectors must have that length too.
  if (n == 0 || static_cast<int>(set.lastEnsembleVs.size()) != n || static_cast<int>(set.lastEnsembleP05.size()) != n ||
      static_cast<int>(set.lastEnsembleP95.size()) != n)
    return false;
  for (int j = 0; j < n; ++j)
    if (set.lastEnsembleVs[j] != static_cast<float>(d.solverLayers[j].vs)) return false;
  ScopedPen pen(p, Pen{kEnsembleColour, 2, Pen::Style::Dash});
  for (const auto* edge : {&set.lastEnsembleP05, &set.lastEnsembleP95}) {
    std::vector<PagePoint> line;
    const int frameBottom = ModelDown(sc, ax.YE);
    for (int j = 0; j < n; ++j) {
      const int top = j == 0 ? sc.plotOriginY : ModelDown(sc, d.depth[j]);
      const int bottom = j == n - 1 ? frameBottom : std::min(ModelDown(sc, d.depth[j + 1]), frameBottom);
      const int x = ModelX(sc, (*edge)[j]);
      line.push_back({x, -top});
      line.push_back({x, -bottom});
      // Once the line reaches the frame's bottom, deeper layers would only add sideways moves
      // along it.
      if (bottom >= frameBottom) break;
    }
    p.canvas().Polyline(line);
  }
  return true;
}

void DrawModelPlot(const Session& s, ShownData& shown, Painter& p, const PaintContext& ctx) {
  AnalysisData& d = *shown.data;
  const PlotScales& sc = shown.scales;
  const AxisSettings& ax = shown.axes;
  const DisplayMode mode = shown.view.displayMode;
  const bool section = d.dataKind == DataKind::kSection;
  const PageRect frame = ModelFrame(sc, ax);
  // The profiles and points are cut to the frame; the texts around it are not.
  ClipCanvas clipped(p.canvas(), frame);
  // dp and p draw on the same device, but each remembers its own tools. Scoped pens on dp put back
  // the pen it started with, so what p remembers still holds when p draws next.
  Painter dp(clipped, p);
  // A function and not a stored number, because loading a section curve can change the layer count
  // in d.
  auto layers = [&] { return std::clamp(d.layerCount, 0, kMaxProfileLayers); };
  bool banded = false, ensembleShown = false;
  {
    ScopedPen pen(dp, SolidPen(kBlack, 3));
    // Depths are taken from the solver form before a section curve is loaded. KeepShownData uses
    // the same order, and the two should stay alike so that the session matches the page.
    if (mode == DisplayMode::kModel) DepthsFromSolver(d);
    if (mode == DisplayMode::kModel || mode == DisplayMode::kInitialModel) {
      if (section) {
        const float distance = LoadCurve(d, s.section, d.currentCurve);
        DrawCurveDistance(p, ctx.procedureActive, d.currentCurve, distance);
      }
      // depth[0] is the top of the first layer, so the bottoms start one entry later.
      DrawLayerProfile(dp, sc, ax, d.vs.data(), d.depth.data() + 1, layers(), sc.hScale, true, false);
      // The band over the filled profile, the profile's line again over the band.
      if (mode == DisplayMode::kModel && !section && (banded = DrawLinearizedBand(dp, sc, ax, d, s.inversion)))
        DrawLayerProfile(dp, sc, ax, d.vs.data(), d.depth.data() + 1, layers(), sc.hScale, false, false);
      if (mode == DisplayMode::kModel) ensembleShown = DrawEnsembleBand(dp, sc, ax, d, s.inversion);
    }
    if (mode == DisplayMode::kAllModels && section) {
      // The curve count is limited to the curves that have storage.
      const int curves = std::clamp(s.section.curveCount, 0, s.section.allocatedCurves());
      for (int i = 0; i < curves; ++i) {
        LoadCurve(d, s.section, i);
        DrawLayerProfile(dp, sc, ax, d.vs.data(), d.depth.data() + 1, layers(), sc.hScale, false, false);
      }
    }
    if (mode == DisplayMode::kInitialModel && d.initialModelState == InitialModelState::k1D) {
      for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
        clipped.Circle({ModelX(sc, d.observedVelocity[i]), ModelY(sc, d.pseudoDepth[i])}, 4);
    }
  }
  // Drawn after the filled profile, which would otherwise paint over the axis lines, and with p
  // because labels lie outside the frame.
  DrawModelAxes(p, ax, sc.plotOriginX, sc.plotOriginY, sc.vScale, sc.hScale, shown.view.showNValue,
                shown.view.showPVelocity, kVpAxisFactor);
  // The row advances only when an entry is written, so absent curves leave no gaps in the legend.
  int row = 0;
  if (layers() > 0) LegendEntry(p, frame, row++, kBlack, display_texts::kLegendProfile);
  if (banded) LegendEntry(p, frame, row++, kBandColour, display_texts::kLegendBand);
  if (ensembleShown) LegendEntry(p, frame, row++, kEnsembleColour, display_texts::kLegendEnsemble);
  if (shown.view.showPVelocity && layers() > 0) {
    ProfileVp(d);
    // Dividing the scale puts a P velocity v where an S velocity of v / kVpAxisFactor would be.
    // The axes above get the same factor and must agree with it.
    DrawLayerProfile(dp, sc, ax, d.vp.data(), d.depth.data() + 1, layers(), sc.hScale / kVpAxisFactor, false, false,
                     kVpColour);
    LegendEntry(p, frame, row++, kVpColour, display_texts::kLegendVp);
  }
  if (s.psLog.loaded) {
    // Here depth[i] is already the bottom of row i, so there is no offset, and the profile ends at
    // the log's own last depth instead of the frame.
    DrawLayerProfile(dp, sc, ax, s.psLog.velocity2.data(), s.psLog.depth.data(),
                     std::clamp(s.psLog.rowCount, 0, kMaxPsRows), sc.hScale, false, true, kPsColour);
    if (s.psLog.rowCount > 0) LegendEntry(p, frame, row++, kPsColour, display_texts::kLegendPs);
  }
  if (shown.view.showNValue) {
    NValueProfile& overlay = shown.view.nValueOverlay;
    bool drawn = false;
    if (!section) {
      if (overlay.pointCount > 0) DrawNValuePoints(dp, sc, overlay), drawn = true;
    } else if (s.section.nProfileCount > 0) {
      // For a section the overlay is first refilled from the current curve's borehole; a result
      // other than 1 leaves points and legend entry out.
      if (AssociateNValueProfile(s.section, d.currentCurve, overlay) == 1) DrawNValuePoints(dp, sc, overlay), drawn = true;
    }
    if (drawn) LegendEntry(p, frame, row++, kNValueColour, display_texts::kLegendNValue);
  }
  // How deep the observed curve sees: below this the model is not constrained by the data.
  const double resolved = layers() > 0 ? ResolvedDepthM(d) : 0.0;
  if (resolved > 0.0) {
    // Metres back to km for the plot scale. When the depth lies below the frame the line is
    // clipped away, but the legend still gives the number.
    const int y = ModelY(sc, static_cast<float>(resolved * 0.001));
    ScopedPen pen(dp, Pen{kResolvedColour, 2, Pen::Style::Dash});
    clipped.MoveTo({frame.left, y});
    clipped.LineTo({frame.right, y});
    LegendEntry(p, frame, row++, kResolvedColour, Printf(display_texts::kLegendResolved, resolved));
  }
}

}  // namespace tavrin
