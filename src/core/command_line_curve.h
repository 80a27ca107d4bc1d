#pragma once

#include <array>

#include "core/capacities.h"

namespace tavrin {

// A curve handed over on the command line by a sibling program, held until the first redraw.
struct CommandLineCurve {
  int linked = 0;
  int pointCount = 0;
  std::array<float, kMaxPoints> frequency{};  // Hz
  std::array<float, kMaxPoints> velocity{};   // m/s
  std::array<float, kMaxPoints> weight{};
};

}  // namespace tavrin
