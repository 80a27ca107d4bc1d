#pragma once

// The 1D amplification commands: files in the working folder and plots in the data viewer.
#include "core/results.h"
#include "core/session.h"
#include "interpretation/amplification.h"
#include "platform/host.h"

namespace tavrin {

// Both amplification commands need a model.
bool AmplificationEnabled(const Session& s);
inline bool AmplificationWaveformEnabled(const Session& s) { return AmplificationEnabled(s); }
// "1D amplification": writes "model.txt" and "Frequency.dat" into the working folder and plots
// amplification against frequency in the data viewer. Counts the frequencies; cancelled
// without a model, failed when a file cannot be written.
CountedResult AmplificationCommand(Session& s, Host& host);
// "1D amplification (waveform)": also "TimeDomain.dat" and "TimeDomain.8hd", and plots the
// time series (milliseconds). Counts the samples; cancelled without a model.
CountedResult AmplificationWaveformCommand(Session& s, Host& host);

}  // namespace tavrin
