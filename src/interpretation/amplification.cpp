#include "interpretation/amplification.h"

#include "core/conversions.h"
#include "core/point_table.h"
#include "editing/viewer_link.h"
#include "interpretation/eight_header_file.h"
#include "interpretation/interpretation_texts.h"
#include "interpretation/inverse_fft.h"
#include "platform/text_output.h"

namespace tavrin {

std::vector<SurfaceMotion> ResponsesAt(std::span<const ResponseLayer> stack,
                                       std::span<const float> frequencies, float fRef) {
  std::vector<SurfaceMotion> out(frequencies.size());
#pragma omp parallel for schedule(static)
  for (std::size_t i = 0; i < frequencies.size(); ++i)
    out[i] = SurfaceResponse(stack, frequencies[i], fRef, 0.0f, IncidentWave::S);
  return out;
}

float ReferenceFrequency(std::span<const float> frequencies) {
  if (frequencies.empty()) return 1.0f;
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
  for (int k = 1; k <= half && k <= spectrum.count; ++k) {
    const std::complex<float> u = spectrum.horizontal[static_cast<std::size_t>(k - 1)];
    full[k] = std::complex<double>(u.real(), u.imag());
    if (k < half) full[kWaveformSamples - k] = std::conj(full[k]);
  }
  return full;
}

std::vector<double> TimeSeries(std::vector<std::complex<double>> fullSpectrum) {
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

bool AmplificationEnabled(const Session& s) { return s.data.layerCount > 0; }

namespace {

// The current model, extended for the amplification, as a response stack; "model.txt" is
// written on the way. Empty when there is no model or the file cannot be written.
std::vector<ResponseLayer> PrepareStack(Session& s, Host& host, bool& failed) {
  AnalysisData& d = s.data;
  failed = false;
  if (d.dataKind == 2 && d.currentCurve >= 0 && d.currentCurve < s.section.curveCount)
    LoadCurve(d, s.section, d.currentCurve);
  if (d.layerCount <= 0) return {};
  ProfileToSolver(d);
  const std::vector<AmplificationLayer> model = BuildAmplificationModel(d);
  const auto file = s.workingFolder / "model.txt";
  if (!SaveOrReport(host, file, FormatAmplificationModel(model), interpretation_texts::kAmplificationFileFailed,
                    s.japaneseMessages)) {
    failed = true;
    return {};
  }
  return ResponseStack(model);
}

bool Save(Session& s, Host& host, const char* name, const std::string& content) {
  return SaveOrReport(host, s.workingFolder / name, content, interpretation_texts::kAmplificationFileFailed,
                      s.japaneseMessages);
}

}  // namespace

int AmplificationCommand(Session& s, Host& host) {
  bool failed = false;
  const std::vector<ResponseLayer> stack = PrepareStack(s, host, failed);
  if (stack.empty()) return failed ? -1 : 0;
  const AmplificationCurve c = ComputeAmplification(stack);
  if (!Save(s, host, "Frequency.dat", FormatFrequencyFile(c.frequency, c.motion))) return -1;
  SendPlot(s.viewers.view, host, s.workingFolder, static_cast<int>(c.frequency.size()), c.frequency.data(),
                          c.amplification.data(), "Frequency", "Amplification", 1, s.japaneseMessages);
  return static_cast<int>(c.frequency.size());
}

int AmplificationWaveformCommand(Session& s, Host& host) {
  bool failed = false;
  const std::vector<ResponseLayer> stack = PrepareStack(s, host, failed);
  if (stack.empty()) return failed ? -1 : 0;

  const TimeResponse r = ComputeTimeResponse(stack);
  if (!Save(s, host, "Frequency.dat", FormatFrequencyFile(r.frequency, r.motion))) return -1;
  if (!Save(s, host, "TimeDomain.dat", FormatTimeDomainFile(r.fullSpectrum, r.series))) return -1;

  EightHeaderTrace trace;
  trace.sampleIntervalUs = static_cast<float>(kWaveformSampleMs * 1000.0);
  trace.samples.assign(r.series.begin(), r.series.end());
  if (!Save(s, host, "TimeDomain.8hd", EncodeEightHeaderTraces({&trace, 1}))) return -1;

  // The viewer's axis says milliseconds, so the times go to it in milliseconds.
  SendPlot(s.viewers.view, host, s.workingFolder, static_cast<int>(r.series.size()), r.timeMs.data(),
                          r.amplitude.data(), "Time(msec)", "Amplitude", 1, s.japaneseMessages);
  return static_cast<int>(r.series.size());
}

}  // namespace tavrin
