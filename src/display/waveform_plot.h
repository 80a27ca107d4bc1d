#pragma once

#include "core/plot_settings.h"
#include "core/waveform_state.h"
#include "display/painter.h"

namespace tavrin {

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
