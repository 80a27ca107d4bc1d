#pragma once

#include <cmath>
#include <initializer_list>

namespace tavrin {

// The one rule every reader applies to what it reads: a value that is not a number or is
// infinite cannot be a measurement, nor can a frequency or a velocity at or below 0. Such a
// point is dropped and counted (ReadNotes::invalidPoints); the good points all stay, so nothing
// invalid reaches the tables, the computations or a file written later.
inline bool AllFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
// Above 0 as the files write it: "%f" writes anything below 0.0000005 as 0.000000, which would
// read back as no measurement, so a value that small counts as 0 already.
inline constexpr float kSmallestWritten = 0.000001f;
inline bool Positive(float v) { return std::isfinite(v) && v >= kSmallestWritten; }

}  // namespace tavrin
