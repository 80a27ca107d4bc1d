/*
 * Builds the spectrum once in the constructor from one step function per colour channel, and
 * serves both palettes by index, bringing an index outside the range back into it.
 */
#include "display/colour_table.h"

#include <algorithm>
#include <cstdint>

namespace tavrin {
namespace {

constexpr std::array<Colour, 13> kCurveColours = {{{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                   {200, 200, 0}, {200, 0, 200}, {0, 200, 200},
                                                   {255, 100, 0}, {255, 0, 100}, {100, 255, 0},
                                                   {0, 255, 100}, {100, 0, 255}, {0, 100, 255},
                                                   {100, 100, 100}}};

// Full red up to 13, then falling to 0 from 25 on; as green is full at 13, that step is yellow.
std::uint8_t SpectrumRed(int i) {
  constexpr std::uint8_t ramp[] = {240, 220, 200, 180, 160, 140, 120, 100, 75, 50, 25};  // 14..24
  if (i <= 13) return 255;
  if (i <= 24) return ramp[i - 14];
  return 0;
}

// The fall table ends at 36, so i must not exceed 36, which the constructor's loop ensures.
std::uint8_t SpectrumGreen(int i) {
  constexpr std::uint8_t rise[] = {35, 70, 105, 135, 165, 195, 225};                 // 6..12
  constexpr std::uint8_t fall[] = {225, 200, 170, 150, 125, 100, 75, 50, 25, 0, 0};  // 26..36
  if (i <= 5) return 0;
  if (i <= 12) return rise[i - 6];
  if (i <= 25) return 255;
  return fall[i - 26];
}

std::uint8_t SpectrumBlue(int i) {
  constexpr std::uint8_t fall[] = {255, 200, 150, 100, 50};                      // 0..4
  constexpr std::uint8_t rise[] = {25, 50, 75, 100, 125, 150, 175, 200, 225};  // 26..34
  if (i <= 4) return fall[i];
  if (i <= 25) return 0;
  if (i <= 34) return rise[i - 26];
  return 255;
}

}  // namespace

ColourTable::ColourTable() {
  for (int i = 0; i < 37; ++i) spectrum_[i] = {SpectrumRed(i), SpectrumGreen(i), SpectrumBlue(i)};
}

Colour ColourTable::curveColour(int i) const {
  // The second step makes negative indices valid: -1 % 13 is -1, which becomes 12, while 14
  // becomes 1.
  const int k = ((i % 13) + 13) % 13;
  return kCurveColours[k];
}

Colour ColourTable::spectrumColour(int i) const { return spectrum_[std::clamp(i, 0, 36)]; }

}  // namespace tavrin
