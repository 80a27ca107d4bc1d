#pragma once

#include "core/plot_settings.h"
#include "display/clip_canvas.h"

namespace tavrin {

// Data values to page units. Every conversion truncates toward zero; y is negative below the
// page's top edge.
// Values from files can be anything: far off-page values stop at +-1e9 units and a value that
// is not a number maps to 0, so the conversion is always defined.
inline int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 1.0e9) return 1000000000;
  if (v < -1.0e9) return -1000000000;
  return static_cast<int>(v);
}

// Velocity-model plot: velocity km/s across from velocity 0, depth km down from depth 0.
inline int ModelX(const PlotScales& p, float vsKmS, float hScale) {
  return p.plotOriginX + Trunc(vsKmS * hScale);
}
inline int ModelX(const PlotScales& p, float vsKmS) { return ModelX(p, vsKmS, p.hScale); }
// Distance below the page top (positive), and the page y.
inline int ModelDown(const PlotScales& p, float depthKm) {
  return p.plotOriginY + Trunc(depthKm * p.vScale);
}
inline int ModelY(const PlotScales& p, float depthKm) { return -ModelDown(p, depthKm); }

// Dispersion plot: frequency Hz (drawn with shift Hz) across from DXS, phase velocity m/s down
// from DYE.
inline int CurveX(const PlotScales& p, const AxisSettings& a, float hz, float shift) {
  return p.plotOriginX + Trunc((hz - a.DXS + shift) * p.pvHScale);
}
inline int CurveDown(const PlotScales& p, const AxisSettings& a, float ms) {
  return p.plotOriginY + Trunc((a.DYE - ms) * p.pvVScale);
}
inline int CurveY(const PlotScales& p, const AxisSettings& a, float ms) { return -CurveDown(p, a, ms); }

// Frames, corners inclusive: x from the origin over the axis span, y down from the origin.
inline PageRect DispersionFrame(const PlotScales& p, const AxisSettings& a) {
  return PageRect{p.plotOriginX, -p.plotOriginY, p.plotOriginX + Trunc((a.DXE - a.DXS) * p.pvHScale),
                  -(p.plotOriginY + Trunc((a.DYE - a.DYS) * p.pvVScale))};
}
inline PageRect ModelFrame(const PlotScales& p, const AxisSettings& a) {
  return PageRect{p.plotOriginX, -p.plotOriginY, p.plotOriginX + Trunc((a.XE - a.XS) * p.hScale),
                  -(p.plotOriginY + Trunc((a.YE - a.YS) * p.vScale))};
}

}  // namespace tavrin
