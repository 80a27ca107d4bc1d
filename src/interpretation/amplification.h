#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

#include "core/session.h"
#include "interpretation/surface_response.h"

namespace tavrin {

// Vertically incident S-wave responses of a stack at the given frequencies (Hz), about fRef.
std::vector<SurfaceMotion> ResponsesAt(std::span<const ResponseLayer> stack,
                                       std::span<const float> frequencies, float fRef);

// The reference frequency of the Q dispersion for a grid: its middle entry (count / 2), or the
// first one for a grid of fewer than two entries.
float ReferenceFrequency(std::span<const float> frequencies);

// The 201 frequencies 0 .. 20 Hz in steps of 0.1 Hz; 0 Hz is taken as 0.0001 Hz.
std::vector<float> AmplificationFrequencies();

// "Frequency.dat": " %d %f %f %f %f \n" per frequency: index from 1, frequency, |horizontal|,
// |vertical|, |horizontal|.
std::string FormatFrequencyFile(std::span<const float> frequencies, std::span<const SurfaceMotion> motions);

// Time series of the waveform command: 1024 samples at 10 ms from the responses at the 512
// positive frequencies k x df, k = 1 .. 512.
inline constexpr int kWaveformSamples = 1024;
inline constexpr double kWaveformSampleMs = 10.0;
inline constexpr double kWaveformFrequencyStep = 1000.0 / (kWaveformSamples * kWaveformSampleMs);  // Hz

struct AmplificationSpectrum {
  int count = 0;  // positive frequencies
  double df = 0.0;
  std::vector<std::complex<float>> horizontal;
  std::vector<std::complex<float>> vertical;
};

// The Hermitian spectrum of 1024 entries of the horizontal response: 0 at 0 Hz, the responses
// at k df, and their conjugates mirrored (the Nyquist entry has no partner).
std::vector<std::complex<double>> FullSpectrum(const AmplificationSpectrum& spectrum);
// The real part of the inverse transform (factor 1/1024).
std::vector<double> TimeSeries(std::vector<std::complex<double>> fullSpectrum);
// "TimeDomain.dat": the spectrum ("%d %f %f \n": index, real, imaginary), then the series
// (" %f %f \n": time in s, amplitude).
std::string FormatTimeDomainFile(std::span<const std::complex<double>> fullSpectrum,
                                 std::span<const double> series);

// The amplification of a response stack at the 201 frequencies of AmplificationFrequencies:
// the motions and |horizontal|.
struct AmplificationCurve {
  std::vector<float> frequency;  // Hz
  std::vector<SurfaceMotion> motion;
  std::vector<float> amplification;
};
AmplificationCurve ComputeAmplification(std::span<const ResponseLayer> stack);

// The waveform command's time response: the motions at the 512 positive frequencies, the
// Hermitian spectrum, the time series (1024 samples) and its times in ms.
struct TimeResponse {
  AmplificationSpectrum spectrum;
  std::vector<float> frequency;  // Hz
  std::vector<SurfaceMotion> motion;
  std::vector<std::complex<double>> fullSpectrum;
  std::vector<double> series;
  std::vector<float> timeMs, amplitude;
};
TimeResponse ComputeTimeResponse(std::span<const ResponseLayer> stack);

}  // namespace tavrin
