/*
 * Scales each trace by its own peak and draws it as a polyline, the traces of a set stacked
 * downward one below the other. DrawWaveforms fixes where the two sets start and leaves out the
 * second when it is suppressed.
 */
#include "display/waveform_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/page_mapping.h"

namespace tavrin {
namespace {

void DrawSet(Painter& p, const PlotScales& scales, float gain, const WaveformTraces& t, int top) {
  if (t.empty()) return;
  std::vector<PagePoint> line;
  for (int k = 0; k < t.traceCount; ++k) {
    const int stride = t.stride > 0 ? t.stride : t.sampleCount;
    const float* trace = t.samples + static_cast<std::ptrdiff_t>(k) * stride;
    float maximum = 0.0f;
    for (int j = 0; j < t.sampleCount; ++j) maximum = std::max(maximum, std::fabs(trace[j]));
    line.clear();
    for (int j = 0; j < t.sampleCount; ++j) {
      // A silent trace is drawn flat rather than divided by zero.
      const int amplitude = maximum > 0.0f ? Trunc(gain * trace[j] / maximum) : 0;
      // Page y grows upward, so the downward offset is negated below: with wfVScale 50 and top
      // 200, a silent trace k = 1 lies at y -250.
      const double down = static_cast<double>(k) * Trunc(scales.wfVScale) + top + amplitude;
      line.push_back({Trunc(j * scales.wfHScale) + 100, -Trunc(down)});
    }
    p.canvas().Polyline(line);
  }
}

}  // namespace

void DrawWaveforms(Painter& p, const PlotScales& scales, float gain, const WaveformDisplay& w) {
  DrawSet(p, scales, gain, w.first, 200);
  if (!w.secondSuppressed) DrawSet(p, scales, gain, w.second, 250);
}

}  // namespace tavrin
