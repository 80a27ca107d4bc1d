#pragma once

#include <array>

#include "core/capacities.h"

namespace tavrin {

// PS-logging of one borehole. Depths km (bottom of each interval), velocities km/s.
struct PsLog {
  int rowCount = 0;
  bool loaded = false;  // shown in the model plots: set by a read, toggled by the display command
  std::array<float, kMaxPsRows> depth{};
  std::array<float, kMaxPsRows> velocity1{};  // second file column
  std::array<float, kMaxPsRows> velocity2{};  // third file column
};

}  // namespace tavrin
