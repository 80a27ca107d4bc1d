#pragma once

// The header fields of one trace of an "8 header file" (.8hd) but its sample count: int32 trace
// number, int32 offset (cm), int32 0, int32 0, int32 record number, int32 0, float32 sample
// interval (microseconds); the eighth field, int32 number of samples, follows them.
#include <cstdint>

namespace tavrin {

struct EightHeaderFields {
  std::int32_t traceNumber = 1;
  std::int32_t offsetCm = 0;
  std::int32_t reserved2 = 0;
  std::int32_t reserved3 = 0;
  std::int32_t recordNumber = 1;
  std::int32_t reserved5 = 0;
  float sampleIntervalUs = 0.0f;
};

}  // namespace tavrin
