#pragma once

#include <algorithm>
#include <cmath>

namespace tavrin {

// Page mapping of the view: 0.1 mm per unit, y up, every frame at negative y.
inline constexpr int kPageSize = 16000;  // scrollable page, units square

// Scale factors of the plots (page units per data unit) and the frame origin.
struct PlotScales {
  int plotOriginX = 400;   // left edge of every frame
  int plotOriginY = 200;   // the top edge lies at y = -plotOriginY
  float hScale = 2600.0f;  // per km/s, model plot (HSCALE)
  float vScale = 58000.0f;  // per km of depth, model plot (VSCALE)
  float pvHScale = 35.0f;  // per Hz, dispersion plot (PV_HSCALE)
  float pvVScale = 2.0f;   // per m/s, dispersion plot (PV_VSCALE)
  float wfHScale = 1.5f;   // per sample, waveform display (WF_HSCALE)
  float wfVScale = 15.0f;  // between traces, waveform display (WF_VSCALE)
  int isPrinting = 0;      // 1 while a print job runs
};

// Axis ranges shared by all plots: start, end, tick interval and tick count per axis. The model
// block is km/s and km, the dispersion block Hz and m/s. Tick i is labelled i x interval.
struct AxisSettings {
  float XS = 0.0f, XE = 0.5f, XI = 0.1f;
  int NX = 6;
  float YS = 0.0f, YE = 0.02f, YI = 0.002f;
  int NY = 11;
  float DXS = 0.0f, DXE = 40.0f, DXI = 5.0f;
  int DNX = 9;
  float DYS = 0.0f, DYE = 400.0f, DYI = 50.0f;
  int DNY = 9;
};

// The P-velocity profile is drawn at hScale / 5 and its axis row shows 5 x the S ticks.
inline constexpr float kVpAxisFactor = 5.0f;

// Most grid lines a frame draws per axis, whatever the settings say.
inline constexpr int kMaxAxisTicks = 1000;

// Tick count of an axis as the axis dialog sets it; the small margin keeps 0.7 / 0.1 from
// truncating to 6 (single-precision values). An interval of 0 (or any quotient without a finite
// value) gives 0 ticks; the count never exceeds kMaxAxisTicks.
inline int AxisTickCount(float start, float end, float interval) {
  const double q = (static_cast<double>(end) - start + 0.000001) / interval;
  if (!std::isfinite(q)) return 0;
  return static_cast<int>(std::clamp(q, -1.0, static_cast<double>(kMaxAxisTicks - 1))) + 1;
}

}  // namespace tavrin
