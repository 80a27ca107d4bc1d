/*
 * Lets the user edit observed points and layer velocities with the pointer. A press looks for a
 * point or layer side near the pointer, marks it in red and stores the pick in the session's view
 * state; in the marking mode it toggles the point's mark at once. ReleasePick later turns the
 * release position into a new velocity, using the inverse of the page mapping, and clears the
 * pick. Hit tests must therefore use the same mapping as the plots.
 */
#include "display/pointer_edit.h"

#include <algorithm>
#include <cstdlib>

#include "core/point_table.h"
#include "core/units.h"
#include "display/page_mapping.h"
#include "display/painter.h"

namespace tavrin {
namespace {

constexpr int kHitDistance = 10;  // page units, both ways

bool HitPoint(Session& s, PagePoint at, Canvas& view) {
  AnalysisData& d = s.data;
  const int down = -at.y;
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) {
    const int x = CurveX(s.scales, s.axes, d.frequency[i], 0.0f);
    const int v = CurveDown(s.scales, s.axes, MFromKm(d.observedVelocity[i]));
    // The hit area is a square: a point at x 500 is hit from 490 to 510. Where points overlap, the
    // one with the lowest index wins.
    if (std::abs(at.x - x) > kHitDistance || std::abs(down - v) > kHitDistance) continue;
    Painter p(view);
    p.SetBrush(Brush{kRed, false});
    // Drawn straight onto the view as immediate feedback; a redraw removes it.
    view.Circle({x, -v}, 10);
    if (s.view.inputMode == InputMode::kMovePoints) {
      s.view.pickedPoint = 1;
      s.view.pickedPointIndex = i;
    } else {
      ToggleMark(d, i);
    }
    return true;
  }
  return false;
}

// Walks down the profile, keeping each layer's top and bottom in page units, and tests only the
// vertical sides, since a layer is dragged sideways to change its velocity.
bool HitLayer(Session& s, PagePoint at, Canvas& view) {
  const AnalysisData& d = s.data;
  const PlotScales& sc = s.scales;
  const DisplayMode mode = s.view.displayMode;
  if (mode != DisplayMode::kModel && mode != DisplayMode::kInitialModel) return false;  // all models (mode 5): segments have no height
  const int frameBottom = ModelDown(sc, s.axes.YE);
  const int down = -at.y;
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  int top = sc.plotOriginY;
  for (int i = 0; i < n; ++i) {
    const int x = ModelX(sc, d.vs[i]);
    const bool halfSpace = i == n - 1;
    const float bottomDepth = d.depth[i + 1];
    bool lastSegment = false;
    int bottom = 0;
    if (mode == DisplayMode::kInitialModel) {
      bottom = halfSpace ? frameBottom : ModelDown(sc, bottomDepth);
    } else if (halfSpace) {
      bottom = d.inputFileFormat == 0 ? sc.plotOriginY + Trunc(6.0 * sc.vScale) : frameBottom;
    } else if (d.dataKind == DataKind::kOneCurve) {
      const double thickness = d.solverLayers[i].thickness;
      lastSegment = thickness > s.axes.YE;
      bottom = lastSegment ? frameBottom : top + Trunc(thickness * sc.vScale);
    } else {
      lastSegment = bottomDepth > s.axes.YE;
      bottom = lastSegment ? frameBottom : ModelDown(sc, bottomDepth);
    }
    // Both depth limits are strict, so a press exactly on a boundary picks neither layer and a
    // layer without page height cannot be picked.
    if (std::abs(at.x - x) <= kHitDistance && top < down && down < bottom) {
      Painter p(view);
      p.SetPen(SolidPen(kRed, 5));
      view.MoveTo({x, -top});
      view.LineTo({x, -bottom});
      s.view.pickedLayer = 1;
      s.view.pickedLayerIndex = i;
      return true;
    }
    // What follows lies below the frame and is not shown.
    if (lastSegment) break;
    top = bottom;
  }
  return false;
}

}  // namespace

bool PointerLeftDown(Session& s, PagePoint at, Canvas& view) {
  const InputMode input = s.view.inputMode;
  if (input == InputMode::kMovePoints || input == InputMode::kMarkPoints) return HitPoint(s, at, view);
  if (input == InputMode::kMoveLayers) return HitLayer(s, at, view);
  return false;
}

PointerRelease ReleasePick(Session& s, PagePoint at) {
  AnalysisData& d = s.data;
  ViewState& v = s.view;
  PointerRelease r;
  if (v.pickedPoint == 1) {
    const int i = v.pickedPointIndex;
    // The index dates from the press, so it is checked against the present count before writing.
    if (i >= 0 && i < std::min(d.pointCount, kMaxPoints)) {
      const int down = -at.y;
      // Inverse of CurveDown, with m/s turned into km/s. With DYE 500, origin 200 and scale 2, a
      // release 400 units down gives 500 - 200 / 2 = 400 m/s, stored as 0.4. The frequency stays
      // as it was.
      d.observedVelocity[i] = (s.axes.DYE - (down - s.scales.plotOriginY) / s.scales.pvVScale) * 0.001;
      // Only a section has a curve to keep the edit in; in a single-curve analysis the section
      // left in memory from earlier work must not take this curve.
      if (d.dataKind == DataKind::kSection) StoreCurvePoints(d, s.section, d.currentCurve);
      r.changed = true;
    }
    // Requested even when nothing changed, to take away the red mark from the press.
    r.redraw = true;
  } else if (v.pickedLayer == 1 && v.inputMode == InputMode::kMoveLayers && v.displayMode >= DisplayMode::kModel && v.displayMode <= DisplayMode::kInitialModel) {
    const int i = v.pickedLayerIndex;
    if (i >= 0 && i < std::min(d.layerCount, kMaxProfileLayers)) {
      // Inverse of ModelX: with origin 300 and scale 1000, x = 550 gives 0.25 km/s. Only the
      // horizontal position counts.
      d.vs[i] = (at.x - s.scales.plotOriginX) / s.scales.hScale;
      if (d.dataKind == DataKind::kSection) StoreColumn(d, s.section, d.currentCurve);
      // The theoretical curve was computed from the old velocities and no longer fits the model.
      d.theoryValid = 0;
      r.changed = true;
    }
    r.redraw = true;
  }
  // Cleared on each release, even if the mode has changed since the press, so an old pick cannot
  // act on a later one.
  v.pickedPoint = 0;
  v.pickedLayer = 0;
  return r;
}

}  // namespace tavrin
