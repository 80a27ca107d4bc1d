#pragma once

#include <array>

#include "platform/canvas.h"

namespace tavrin {

// Curve colours of the plots: 13 distinct colours by index, and a 37-step spectrum (magenta,
// red, yellow, green, blue-green, blue) for the curves of a whole section.
class ColourTable {
 public:
  ColourTable();
  Colour curveColour(int i) const;     // index modulo 13
  Colour spectrumColour(int i) const;  // index clamped to 0..36

 private:
  std::array<Colour, 37> spectrum_{};
};

}  // namespace tavrin
