#include "io/travel_time_file.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// One-way time (s) to cross the step from a to e (km) through the layers with tops `depth` [i]
// and bottoms `depth` [i+1] (km) and velocities `vs` [i] (km/s).
float StepTime(const AnalysisData& d, int n, float a, float e) {
  float t = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float f = i == 0 ? 0.0f : d.depth[i];
    // The half-space reaches its nominal 99 km below its top. A section column's last node is
    // the bottom of the drawn section, not of the half-space: below it the times would stop.
    const float g = i == n - 1 ? f + static_cast<float>(kHalfSpaceThicknessKm) : d.depth[i + 1];
    const float v = d.vs[i];
    if (f <= a && e <= g) {
      t = 0.001f / v;  // the step lies inside this layer
      break;
    }
    if (a <= f) {
      if (e >= g)
        t += (g - f) / v;  // the whole layer lies inside the step
      else if (e >= f)
        t += (e - f) / v;  // the layer begins inside the step
    } else if (f <= a && a <= g && g <= e) {
      t += (g - a) / v;  // the layer ends inside the step
    }
  }
  return t;
}

}  // namespace

std::string FormatTravelTime(const AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  std::string out;
  if (n == 0) return out;
  const float end = std::min(d.depth[n - 1] + 0.01f, kMaxTravelTimeDepthKm);
  float a = 0.0f;
  float sum = 0.0f;
  while (end > a) {
    const float e = a + 0.001f;
    sum += StepTime(d, n, a, e);
    AppendPrintf(out, "%f %f \n", static_cast<double>(MFromKm(e)), static_cast<double>(sum * 1000.0f));
    a = e;
  }
  return out;
}

bool TravelTimeDepthInRange(const AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  return n > 0 && d.depth[n - 1] + 0.01f <= kMaxTravelTimeDepthKm;  // false for NaN too
}

}  // namespace tavrin
