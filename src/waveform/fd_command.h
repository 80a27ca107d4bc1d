#pragma once

#include <span>
#include <string>

#include "core/results.h"
#include "core/session.h"
#include "core/waveform_state.h"
#include "platform/host.h"
#include "waveform/fd_grid.h"

namespace tavrin {

// "Modeling(1D)": the "1D model" dialog, then the synthetic 10-layer model and frequency grid.
// The view shows the velocity model afterwards, also after Cancel.
CommandResult Modeling1DCommand(Session& s, Host& host);

// "Finite-difference calculation": synthetic surface records of the current 1D model, saved as
// "waveform_data.8hd" in the working folder and shown in the waveform display. Returns the
// number of samples per trace, 0 after Cancel, -1 when the run cannot be made or saved.
int FiniteDifferenceCommand(Session& s, Host& host);

// Default of the "Time" field, msec.
inline constexpr double kFdDefaultTimeMs = 200.0;

// Number of time steps of `timeMs` msec at time step dt (s).
int FdStepCount(double timeMs, double dt);

// The headers of the surface receivers: trace number r + 1, offset from the first receiver
// (cm), record 1, sample interval of ten time steps (microseconds) and the sample count.
TraceHeader FdTraceHeader(const FdRun& run, int r, int sampleCount);

// The first traceCount traces of the table as an "8 header file".
std::string EncodeWaveformTable(const WaveformTable& table);

}  // namespace tavrin
