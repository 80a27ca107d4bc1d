/*
 * Fills a caller's buffer with one of three source wavelets. MakeWavelet zeroes the buffer, checks
 * its inputs and then picks the shape: types 0 and 1 sample Ricker at i * dt, while type 2 goes
 * through Windowed, which builds a spectrum, transforms it to time, then shifts, tapers and
 * smooths the pulse. No state is kept between calls.
 */
#include "waveform/wavelet.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "interpretation/inverse_fft.h"

namespace tavrin {

double Ricker(double f, double t, double t0) {
  const double a = std::numbers::pi * std::numbers::pi * f * f * (t - t0) * (t - t0);
  // With t0 = 1/f, a is about 9.87 at t = 0, so the wavelet starts near -0.001, and it passes 15
  // by t = 2.24/f, before the 3 t0 limit is reached.
  if (t - t0 > 2.0 * t0 || a > 15.0) return 0.0;
  return (1.0 - 2.0 * a) * std::exp(-a);
}

namespace {

void Windowed(double f, double dt, std::span<double> out) {
  const int n = static_cast<int>(out.size());
  int big = 128;
  while (big < n) big *= 2;
  // A flat band strictly inside (5 Hz, f) with phase +90 degrees on the positive bins and -90
  // on their mirrors: after the inverse transform a real pulse, odd about t = 0, whose first
  // samples become the wavelet from sample 10 on.
  std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(big));
  for (int i = 0; i < big; ++i) {
    const int bin = i <= big / 2 ? i : big - i;
    const double fi = bin / (big * dt);
    if (fi > 5.0 && fi < f) spectrum[i] = std::complex<double>(0.0, i <= big / 2 ? 1.0 : -1.0);
  }
  InverseFft(spectrum);
  const int quarter = n / 4, eighth = n / 8;
  for (int i = 0; i < n; ++i) {
    double w = 0.0;
    // For n = 1024 this fills samples 10 to 255 and tapers from 129 on, down to 0.5 at 192. Below
    // n = 44 no sample qualifies, so eighth is never zero in the division.
    if (i >= 10 && i < quarter) {
      w = spectrum[i - 10].real();
      if (i > eighth) w *= static_cast<double>(quarter - i) / eighth;
    }
    out[i] = w;
  }
  std::vector<double> copy(out.begin(), out.end());
  for (int pass = 0; pass < 4; ++pass) {
    // Each pass reads a snapshot, so an already smoothed left neighbour does not feed into out[i];
    // the two end samples keep their values.
    copy.assign(out.begin(), out.end());
    for (int i = 1; i < n - 1; ++i) out[i] = 0.25 * copy[i - 1] + 0.5 * copy[i] + 0.25 * copy[i + 1];
  }
}

}  // namespace

int MakeWavelet(int type, double f, double dt, std::span<double> out) {
  std::fill(out.begin(), out.end(), 0.0);
  if (!(f > 0.0) || !(dt > 0.0) || !std::isfinite(f) || !std::isfinite(dt) ||
      out.size() > static_cast<std::size_t>(kMaxWaveletSamples))
    return type >= kRicker && type <= kWindowed ? -2 : -1;
  const int n = static_cast<int>(out.size());
  switch (type) {
    case kRicker:
      for (int i = 0; i < n; ++i) out[i] = Ricker(f, i * dt, 1.0 / f);
      return 0;
    case kThreeRicker:
      for (int i = 0; i < n; ++i) {
        const double t = i * dt, t0 = 4.0 / f;
        out[i] = Ricker(f / 4.0, t, t0) + Ricker(f / 2.0, t, t0) + Ricker(f, t, t0);
      }
      return 0;
    case kWindowed:
      Windowed(f, dt, out);
      return 0;
    default:
      return -1;
  }
}

}  // namespace tavrin
