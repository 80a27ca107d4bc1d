#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/eight_header_fields.h"

namespace tavrin {

// One trace of an "8 header file" (.8hd): eight little-endian 4-byte header fields, then the
// samples as float32. Header fields in order: int32 trace number, int32 offset (cm), int32 0,
// int32 0, int32 record number, int32 0, float32 sample interval (microseconds), int32 number
// of samples. A file holds any number of traces one after the other.
struct EightHeaderTrace : EightHeaderFields {
  std::vector<float> samples;  // the header's sample count is samples.size()

  double SampleIntervalMs() const { return sampleIntervalUs * 0.001; }
};

inline constexpr std::size_t kEightHeaderBytes = 32;

// The bytes of the traces in file order.
std::string EncodeEightHeaderTraces(std::span<const EightHeaderTrace> traces);
// Replaces the file only once it is complete. False (and *error) on failure.
bool WriteEightHeaderFile(const std::filesystem::path& file, std::span<const EightHeaderTrace> traces,
                          std::string* error = nullptr);

struct EightHeaderContents {
  std::vector<EightHeaderTrace> traces;
  int recordCount = 0;     // the largest record number of the traces read
  bool tracesCut = false;  // more traces than the reader's capacity
  bool samplesCut = false; // a trace longer than the capacity kept its first samples
  int invalidSamples = 0;  // samples that were not finite, read as 0
  std::string error;       // what was wrong; empty when the whole file was read
};

// Reads at most maxTraces traces of at most maxSamples samples each (longer traces keep their
// first samples); a sample that is not finite reads as 0 and is counted. A header whose count is negative or runs past the end of the file ends the
// reading with an error; the traces before it are kept. Returns the number of traces read, or
// -1 when the file cannot be opened.
int ReadEightHeaderFile(const std::filesystem::path& file, int maxTraces, int maxSamples,
                        EightHeaderContents& out);

}  // namespace tavrin
