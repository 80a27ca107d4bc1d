#include "display/axis_fit.h"

#include <algorithm>
#include <cmath>

#include "core/plot_settings.h"

namespace tavrin {
namespace {

// Default frame size in page units: what the default axes and scales give.
constexpr double kCurveWidth = 1400.0, kCurveHeight = 800.0;
constexpr double kModelWidth = 1300.0, kModelHeight = 1160.0;

double CurveMaxima(const Session& s, double& maxHz) {
  const AnalysisData& d = s.data;
  const SectionModel& sec = s.section;
  double maxMs = 0.0;
  maxHz = 0.0;
  const CurvePlotStyle style = d.dataKind == DataKind::kSection ? s.view.curvePlotStyle : CurvePlotStyle::kCurrent;
  if (style == CurvePlotStyle::kWithNeighbours || style == CurvePlotStyle::kAll) {
    // All curves shift by curveShift each; the neighbour plot draws three curves, at most 2 shifts.
    const int curves = std::clamp(sec.curveCount, 0, sec.allocatedCurves());
    const int first = style == CurvePlotStyle::kAll ? 0 : std::max(d.currentCurve - 1, 0);
    const int last = style == CurvePlotStyle::kAll ? curves - 1 : std::min(d.currentCurve + 1, curves - 1);
    for (int k = first; k <= last; ++k) {
      const double shift = std::max(0.0f, s.view.curveShift) * (style == CurvePlotStyle::kAll ? k : 2);
      const int n = std::clamp(sec.curvePointCount[k], 0, sec.allocatedPoints());
      for (int i = 0; i < n; ++i) {
        maxHz = std::max<double>(maxHz, sec.curveFrequency[k][i] + shift);
        maxMs = std::max<double>(maxMs, sec.curveVelocity[k][i]);
      }
    }
    return maxMs;
  }
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) {
    maxHz = std::max<double>(maxHz, d.frequency[i]);
    maxMs = std::max<double>(maxMs, d.observedVelocity[i] * 1000.0);
    if (d.theoryValid == 1) maxMs = std::max<double>(maxMs, d.calculatedVelocity[i] * 1000.0);
  }
  return maxMs;
}

// The model plot's extent in km/s and km: the layers (and every column in mode 5), the
// depth-converted points of the initial model, and the overlays that are shown.
void ModelMaxima(const Session& s, DisplayMode displayMode, double& maxVs, double& deepest) {
  const AnalysisData& d = s.data;
  maxVs = 0.0, deepest = 0.0;
  auto column = [&](const float* vs, const float* depth, int layers, double vpFactor) {
    for (int i = 0; i < layers; ++i) {
      maxVs = std::max<double>(maxVs, vs[i] * vpFactor);
      if (i > 0) deepest = std::max<double>(deepest, depth[i]);
    }
  };
  const int layers = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  if (displayMode == DisplayMode::kAllModels && d.dataKind == DataKind::kSection) {
    const SectionModel& sec = s.section;
    const int curves = std::clamp(sec.curveCount, 0, std::min(sec.allocatedCurves(), sec.columnVs.rows()));
    const int n = std::clamp(sec.velocityLayerCount, 0, std::min(sec.columnVs.cols(), sec.boundaryElevation.cols()));
    for (int k = 0; k < curves && k < sec.boundaryElevation.rows(); ++k)
      for (int l = 0; l < n; ++l) {
        maxVs = std::max<double>(maxVs, sec.columnVs[k][l]);
        if (l > 0) deepest = std::max<double>(deepest, 0.001 * (sec.boundaryElevation[k][0] - sec.boundaryElevation[k][l]));
      }
  } else {
    column(d.vs.data(), d.depth.data(), layers, 1.0);
  }
  if (s.view.showPVelocity) column(d.vp.data(), d.depth.data(), layers, 1.0 / kVpAxisFactor);
  if (displayMode == DisplayMode::kInitialModel && d.initialModelState == InitialModelState::k1D)
    for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i) {
      maxVs = std::max<double>(maxVs, d.observedVelocity[i]);
      deepest = std::max<double>(deepest, d.pseudoDepth[i]);
    }
  if (s.psLog.loaded)
    for (int i = 0; i < std::clamp(s.psLog.rowCount, 0, kMaxPsRows); ++i) {
      maxVs = std::max<double>(maxVs, s.psLog.velocity2[i]);
      deepest = std::max<double>(deepest, s.psLog.depth[i]);
    }
  if (s.view.showNValue) {
    const NValueProfile& p = s.view.nValueOverlay;
    for (int i = 0; i < std::clamp(p.pointCount, 0, static_cast<int>(p.points.size())); ++i) {
      maxVs = std::max<double>(maxVs, p.points[i].n * 0.01);  // one N unit is 10 m/s
      deepest = std::max<double>(deepest, p.points[i].depth * 0.001);
    }
  }
}

}  // namespace

void RoundAxis(double maximum, double& end, double& interval) {
  const double raw = maximum / 8.0;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  interval = 10.0 * decade;
  for (double m : {1.0, 2.0, 5.0})
    if (m * decade >= raw) {
      interval = m * decade;
      break;
    }
  // Data a hair above a round value (16 m of a float, x 1.25) still end on that value.
  end = std::ceil(maximum / interval - 1e-6) * interval;
}

void FitAxesToData(Session& s, DisplayMode displayMode) { FitAxesToData(s, displayMode, s.axes, s.scales); }

void FitAxesToData(const Session& s, DisplayMode displayMode, AxisSettings& a, PlotScales& sc) {
  double end = 0.0, interval = 0.0;
  if (displayMode == DisplayMode::kCurves) {
    double maxHz = 0.0;
    const double maxMs = CurveMaxima(s, maxHz);
    if (!(maxHz > 0.0) || !(maxMs > 0.0) || !std::isfinite(maxHz) || !std::isfinite(maxMs)) return;
    RoundAxis(maxHz, end, interval);
    a.DXS = 0.0f, a.DXE = static_cast<float>(end), a.DXI = static_cast<float>(interval);
    RoundAxis(maxMs, end, interval);
    a.DYS = 0.0f, a.DYE = static_cast<float>(end), a.DYI = static_cast<float>(interval);
    a.DNX = AxisTickCount(a.DXS, a.DXE, a.DXI);
    a.DNY = AxisTickCount(a.DYS, a.DYE, a.DYI);
    sc.pvHScale = static_cast<float>(kCurveWidth / a.DXE);
    sc.pvVScale = static_cast<float>(kCurveHeight / a.DYE);
    return;
  }
  if (displayMode < DisplayMode::kModel || displayMode > DisplayMode::kInitialModel) return;
  double maxVs = 0.0, deepest = 0.0;
  ModelMaxima(s, displayMode, maxVs, deepest);
  if (!(maxVs > 0.0) || !(deepest > 0.0) || !std::isfinite(maxVs) || !std::isfinite(deepest)) return;
  // Work in m/s and m, the units of the labels, so the intervals are round there.
  // A little room to the right so the fastest layer does not lie on the frame's edge.
  RoundAxis(maxVs * 1000.0 * 1.1, end, interval);
  a.XS = 0.0f, a.XE = static_cast<float>(end * 0.001), a.XI = static_cast<float>(interval * 0.001);
  // The half-space shows below the deepest interface.
  RoundAxis(deepest * 1000.0 * 1.25, end, interval);
  a.YS = 0.0f, a.YE = static_cast<float>(end * 0.001), a.YI = static_cast<float>(interval * 0.001);
  a.NX = AxisTickCount(a.XS, a.XE, a.XI);
  a.NY = AxisTickCount(a.YS, a.YE, a.YI);
  sc.hScale = static_cast<float>(kModelWidth / a.XE);
  sc.vScale = static_cast<float>(kModelHeight / a.YE);
}

bool DataOutsideAxes(const Session& s, DisplayMode displayMode) {
  const AxisSettings& a = s.axes;
  if (displayMode == DisplayMode::kCurves) {
    double maxHz = 0.0;
    const double maxMs = CurveMaxima(s, maxHz);
    return maxHz > a.DXE || maxMs > a.DYE;
  }
  if (displayMode < DisplayMode::kModel || displayMode > DisplayMode::kInitialModel) return false;
  double maxVs = 0.0, deepest = 0.0;
  ModelMaxima(s, displayMode, maxVs, deepest);
  // The half-space runs to the frame's end; an interface on it would not be seen.
  return maxVs > a.XE || deepest >= a.YE;
}

}  // namespace tavrin
