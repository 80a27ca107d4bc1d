#pragma once

#include <span>

namespace tavrin {

enum WaveletType { kRicker = 0, kThreeRicker = 1, kWindowed = 2 };

// Longest source wavelet, in samples.
inline constexpr int kMaxWaveletSamples = 16384;

// Source wavelet of peak frequency f (Hz) sampled every dt (s) into out (its size is the sample
// count n, at most kMaxWaveletSamples):
//   0 Ricker delayed by 1/f; 1 the sum of Ricker wavelets of f/4, f/2 and f delayed by 4/f;
//   2 a band of 5 Hz to f with a 90 degree phase, tapered and smoothed.
// Returns 0; -1 for an unknown type; -2 for an f or dt that is not positive, or too many
// samples (out is then zero).
int MakeWavelet(int type, double f, double dt, std::span<double> out);

// Ricker wavelet (1 - 2a) exp(-a), a = (pi f (t - t0))^2, cut to 0 beyond t - t0 > 2 t0 or a > 15.
double Ricker(double f, double t, double t0);

}  // namespace tavrin
