#pragma once

#include <array>

#include "core/capacities.h"

namespace tavrin {

// PS-logging of one borehole. Depths km (bottom of each interval), velocities km/s.
struct PsLog {
  int rowCount = 0;
  int loaded = -1;  // -1 at start-up, 1 after a read; the display toggle negates it
  std::array<float, kMaxPsRows> depth{};
  std::array<float, kMaxPsRows> velocity1{};  // second file column
  std::array<float, kMaxPsRows> velocity2{};  // third file column
};

}  // namespace tavrin
