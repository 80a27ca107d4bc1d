/*
 * Turns a layered response stack into its surface motion over frequency, and from there into an
 * amplification curve or a time series. Both compute functions build a frequency grid, take its
 * middle entry as the reference and evaluate the stack through ResponsesAt. The time response then
 * mirrors the horizontal motions into a Hermitian spectrum and transforms it back. The format
 * functions only build text; saving is left to the caller.
 */
#include "interpretation/amplification.h"

#include "core/conversions.h"
#include "core/point_table.h"
#include "interpretation/eight_header_file.h"
#include "interpretation/inverse_fft.h"
#include "platform/text_output.h"

namespace tavrin {

std::vector<SurfaceMotion> ResponsesAt(std::span<const ResponseLayer> stack,
                                       std::span<const float> frequencies, float fRef) {
  std::vector<SurfaceMotion> out(frequencies.size());
#pragma omp parallel for schedule(static)
  // Each iteration writes only its own, already allocated element, so the threads need no lock and
  // the results keep the order of the frequencies.
  for (std::size_t i = 0; i < frequencies.size(); ++i)
    out[i] = SurfaceResponse(stack, frequencies[i], fRef, 0.0f, IncidentWave::S);
  return out;
}

float ReferenceFrequency(std::span<const float> frequencies) {
  if (frequencies.empty()) return 1.0f;
  // For the 201-entry grid this is index 100, which is 10 Hz.
  return frequencies.size() < 2 ? frequencies[0] : frequencies[frequencies.size() / 2];
}

std::vector<float> AmplificationFrequencies() {
  std::vector<float> f(201);
  for (int j = 0; j <= 200; ++j) {
    f[j] = 20.0f * static_cast<float>(j) / 200.0f;
    if (!(f[j] > 0.0f)) f[j] = 0.0001f;
  }
  return f;
}

std::string FormatFrequencyFile(std::span<const float> frequencies, std::span<const SurfaceMotion> motions) {
  std::string text;
  for (std::size_t i = 0; i < frequencies.size() && i < motions.size(); ++i) {
    const float h = std::abs(motions[i].horizontal), v = std::abs(motions[i].vertical);
    AppendPrintf(text, " %d %f %f %f %f \n", static_cast<int>(i + 1), frequencies[i], h, v, h);
  }
  return text;
}

std::vector<std::complex<double>> FullSpectrum(const AmplificationSpectrum& spectrum) {
  std::vector<std::complex<double>> full(kWaveformSamples);
  const int half = kWaveformSamples / 2;
  // Entry 0 keeps its initial zero, so the series has no constant part. Entry 1 pairs with 1023
  // and 511 with 513; 512 is its own mirror and is stored once.
  for (int k = 1; k <= half && k <= spectrum.count; ++k) {
    const std::complex<float> u = spectrum.horizontal[static_cast<std::size_t>(k - 1)];
    full[k] = std::complex<double>(u.real(), u.imag());
    if (k < half) full[kWaveformSamples - k] = std::conj(full[k]);
  }
  return full;
}

std::vector<double> TimeSeries(std::vector<std::complex<double>> fullSpectrum) {
  // The transform works in place on the by-value copy, so the caller's spectrum stays intact for
  // the file.
  InverseFft(fullSpectrum);
  std::vector<double> x(fullSpectrum.size());
  for (std::size_t m = 0; m < x.size(); ++m) x[m] = fullSpectrum[m].real();
  return x;
}

std::string FormatTimeDomainFile(std::span<const std::complex<double>> fullSpectrum,
                                 std::span<const double> series) {
  std::string text;
  for (std::size_t k = 0; k < fullSpectrum.size(); ++k)
    AppendPrintf(text, "%d %f %f \n", static_cast<int>(k), fullSpectrum[k].real(), fullSpectrum[k].imag());
  // The 0.01 s step is kWaveformSampleMs in seconds; the two have to change together.
  for (std::size_t m = 0; m < series.size(); ++m)
    AppendPrintf(text, " %f %f \n", static_cast<double>(m) * 0.01, series[m]);
  return text;
}

AmplificationCurve ComputeAmplification(std::span<const ResponseLayer> stack) {
  AmplificationCurve c;
  c.frequency = AmplificationFrequencies();
  c.motion = ResponsesAt(stack, c.frequency, ReferenceFrequency(c.frequency));
  for (const auto& m : c.motion) c.amplification.push_back(std::abs(m.horizontal));
  return c;
}

TimeResponse ComputeTimeResponse(std::span<const ResponseLayer> stack) {
  TimeResponse r;
  r.spectrum.count = kWaveformSamples / 2;
  r.spectrum.df = kWaveformFrequencyStep;
  // The step is 1000 / (1024 x 10) = 0.09765625 Hz, so k = 512 reaches 50 Hz, the Nyquist
  // frequency of 10 ms sampling.
  for (int k = 1; k <= r.spectrum.count; ++k) r.frequency.push_back(static_cast<float>(k * r.spectrum.df));
  r.motion = ResponsesAt(stack, r.frequency, ReferenceFrequency(r.frequency));  // 257 df
  for (const auto& m : r.motion) {
    r.spectrum.horizontal.push_back(m.horizontal);
    r.spectrum.vertical.push_back(m.vertical);
  }
  r.fullSpectrum = FullSpectrum(r.spectrum);
  r.series = TimeSeries(r.fullSpectrum);
  for (std::size_t m = 0; m < r.series.size(); ++m) {
    r.timeMs.push_back(static_cast<float>(static_cast<double>(m) * kWaveformSampleMs));
    r.amplitude.push_back(static_cast<float>(r.series[m]));
  }
  return r;
}

}  // namespace tavrin
