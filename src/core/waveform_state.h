#pragma once

// Process-wide state of the waveform subsystem: the view's waveform table, the wave type the
// finite-difference command remembers, and the genetic-algorithm settings.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/eight_header_fields.h"

namespace tavrin {

inline constexpr int kMaxWaveformTraces = 100;
inline constexpr int kMaxWaveformSamples = 8200;

// The eight header fields of one trace of an "8 header file".
struct TraceHeader : EightHeaderFields {
  std::int32_t sampleCount = 0;
};

// A set of traces in caller storage: sample j of trace k is samples[k * stride + j] (stride 0:
// sampleCount).
struct WaveformTraces {
  const float* samples = nullptr;
  int traceCount = 0;
  int sampleCount = 0;
  int stride = 0;
  bool empty() const { return samples == nullptr || traceCount <= 0 || sampleCount <= 0; }
};

// The traces the waveform display draws: trace k, sample j at samples[k * kMaxWaveformSamples + j].
struct WaveformTable {
  WaveformTable()
      : samples(static_cast<std::size_t>(kMaxWaveformTraces) * kMaxWaveformSamples, 0.0f),
        headers(kMaxWaveformTraces) {}

  int traceCount = 0;
  int sampleCount = 0;
  std::vector<float> samples;
  std::vector<TraceHeader> headers;

  float* Trace(int k) { return samples.data() + static_cast<std::size_t>(k) * kMaxWaveformSamples; }
  const float* Trace(int k) const {
    return samples.data() + static_cast<std::size_t>(k) * kMaxWaveformSamples;
  }
  // The table as the waveform display takes it (empty when nothing is loaded).
  WaveformTraces Traces() const {
    return {samples.data(), traceCount, sampleCount, kMaxWaveformSamples};
  }
};

// Keys of the persisted genetic-algorithm settings (section "General").
inline constexpr std::string_view kGaPopulationKey = "NPOP";        // integer
inline constexpr std::string_view kGaIterationsKey = "N_ITER";      // integer, = lsmIterations
inline constexpr std::string_view kGaAreaKey = "AREA";              // "%f" text
inline constexpr std::string_view kGaReverseKey = "VELOCITYREVERSE";  // "%f" text
inline constexpr std::string_view kGaSettingsSection = "General";

struct GaSettings {
  int population = 100;
  int binaryDigits = 5;  // set to 5 again at every start of either command
  float crossoverProbability = 0.7f;
  float mutationProbability = 0.7f;
  float searchArea = 0.5f;       // half-width of the velocity band, fraction of the velocity
  float velocityReverse = 0.5f;  // largest relative velocity decrease from a layer to the next
  // Seed of the random generator; 0 seeds it from the clock at every run.
  std::uint64_t seed = 0;
  // Set when "Genetic Algorithm" completed: the front end then writes the four keys back.
  int storePending = 0;
};

struct WaveformState {
  int waveType = 0;  // finite-difference wave type: 0 P-SV, 1 SH
  GaSettings ga;
  WaveformTable table;
};

}  // namespace tavrin
