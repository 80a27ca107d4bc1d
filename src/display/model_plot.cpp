#include "display/model_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/conversions.h"
#include "core/point_table.h"
#include "display/axes.h"
#include "display/curve_plot.h"
#include "display/page_mapping.h"
#include "display/paint.h"
#include "io/borehole_files.h"

namespace tavrin {
void DrawLayerProfile(Painter& p, const PlotScales& sc, const AxisSettings& ax, const float* velocities,
                      const float* bottoms, int count, float hScale, bool fill, bool lastToOwnDepth) {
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
      last = true;
    } else {
      y = ModelDown(sc, bottoms[i]);
    }
    line.push_back({x, -y});
    if (last) break;
  }
  Canvas& c = p.canvas();
  if (fill) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (line[i].y != line[i + 1].y) c.FillRect({sc.plotOriginX, line[i].y}, {line[i].x, line[i + 1].y}, kLightGrey);
  }
  if (line.size() >= 2) {
    ScopedPen pen(p, SolidPen(kBlack, 2));
    c.Polyline(line);
  }
}

void DrawNValuePoints(Painter& p, const PlotScales& sc, const NValueProfile& profile) {
  ScopedBrush black(p, Brush{kBlack, false});
  Canvas& c = p.canvas();
  const int n = std::clamp(profile.pointCount, 0, static_cast<int>(profile.points.size()));
  for (int i = 0; i < n; ++i) {
    const DepthN& pair = profile.points[i];
    const PagePoint at{sc.plotOriginX + Trunc(pair.n * 0.01 * sc.hScale),
                       -(sc.plotOriginY + Trunc(pair.depth * 0.001 * sc.vScale))};
    c.Circle(at, 6);
    if (i == 0)
      c.MoveTo(at);
    else
      c.LineTo(at);
  }
}

void DrawModelPlot(Session& s, Painter& p, const PaintContext& ctx) {
  AnalysisData& d = s.data;
  const PlotScales& sc = s.scales;
  const AxisSettings& ax = s.axes;
  const int mode = s.view.displayMode;
  const bool section = d.dataKind == 2;
  Canvas& c = p.canvas();
  auto layers = [&] { return std::clamp(d.layerCount, 0, kMaxProfileLayers); };
  {
    ScopedPen pen(p, SolidPen(kBlack, 3));
    if (mode == 4) DepthsFromSolver(d);
    if (mode == 4 || mode == 6) {
      if (section) {
        const float distance = LoadCurve(d, s.section, d.currentCurve);
        DrawCurveDistance(p, ctx.procedureActive, d.currentCurve, distance);
      }
      DrawLayerProfile(p, sc, ax, d.vs.data(), d.depth.data() + 1, layers(), sc.hScale, true, false);
    }
    if (mode == 5 && section) {
      const int curves = std::clamp(s.section.curveCount, 0, s.section.allocatedCurves());
      for (int i = 0; i < curves; ++i) {
        LoadCurve(d, s.section, i);
        DrawLayerProfile(p, sc, ax, d.vs.data(), d.depth.data() + 1, layers(), sc.hScale, false, false);
      }
    }
    if (mode == 6 && d.initialModelState == 1) {
      for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
        c.Circle({ModelX(sc, d.observedVelocity[i]), ModelY(sc, d.pseudoDepth[i])}, 4);
    }
  }
  DrawModelAxes(p, ax, sc.plotOriginX, sc.plotOriginY, sc.vScale, sc.hScale, s.view.showNValue,
                s.view.showPVelocity, kVpAxisFactor);
  if (s.view.showPVelocity == 1 && layers() > 0) {
    ProfileVp(d);
    DrawLayerProfile(p, sc, ax, d.vp.data(), d.depth.data() + 1, layers(), sc.hScale / kVpAxisFactor, false, false);
  }
  if (s.psLog.loaded == 1) {
    DrawLayerProfile(p, sc, ax, s.psLog.velocity2.data(), s.psLog.depth.data(),
                     std::clamp(s.psLog.rowCount, 0, kMaxPsRows), sc.hScale, false, true);
  }
  if (s.view.showNValue == 1) {
    NValueProfile& overlay = s.view.nValueOverlay;
    if (!section) {
      if (overlay.pointCount > 0) DrawNValuePoints(p, sc, overlay);
    } else if (s.section.nProfileCount > 0) {
      if (AssociateNValueProfile(s.section, d.currentCurve, overlay) == 1) DrawNValuePoints(p, sc, overlay);
    }
  }
}

}  // namespace tavrin
