#pragma once

#include "display/painter.h"
#include "display/plot_settings.h"

namespace tavrin {

// A set of traces in caller storage: sample j of trace k is samples[k * stride + j] (stride 0:
// sampleCount).
struct WaveformTraces {
  const float* samples = nullptr;
  int traceCount = 0;
  int sampleCount = 0;
  int stride = 0;
  bool empty() const { return samples == nullptr || traceCount <= 0 || sampleCount <= 0; }
};

// The traces the waveform display shows: the first set at y -200, the second 50 units lower.
struct WaveformDisplay {
  WaveformTraces first;
  WaveformTraces second;
  bool secondSuppressed = true;
};

// Each trace normalised by its largest absolute sample and drawn as one polyline, `gain` page
// units for a sample of the trace's maximum.
void DrawWaveforms(Painter& p, const PlotScales& scales, float gain, const WaveformDisplay& w);

}  // namespace tavrin
