/*
 * Pins down the two colour sequences of the display: a cyclic one for curves and a spectrum that
 * holds its end colours for indices outside its range.
 */
#include <gtest/gtest.h>

#include "display/colour_table.h"

namespace tavrin {
namespace {

TEST(ColourTable, CurveColoursRepeatEveryThirteen) {
  ColourTable t;
  EXPECT_EQ(t.curveColour(0), (Colour{255, 0, 0}));
  EXPECT_EQ(t.curveColour(1), (Colour{0, 255, 0}));
  EXPECT_EQ(t.curveColour(2), (Colour{0, 0, 255}));
  EXPECT_EQ(t.curveColour(6), (Colour{255, 100, 0}));
  EXPECT_EQ(t.curveColour(12), (Colour{100, 100, 100}));
  EXPECT_EQ(t.curveColour(13), (Colour{255, 0, 0}));
  // 28 = 2 x 13 + 2, so this is the colour of index 2.
  EXPECT_EQ(t.curveColour(28), (Colour{0, 0, 255}));
}

TEST(ColourTable, SpectrumRunsFromMagentaThroughRedYellowGreenToBlue) {
  ColourTable t;
  // The pure colours sit at 0, 5, 13, 25 and 35. Between green and blue each step moves 25: index
  // 32 is 7 steps past 25, giving blue 175 and green 250 - 175 = 75.
  struct Case {
    int i;
    Colour c;
  };
  const Case cases[] = {
      {-5, {255, 0, 255}}, {0, {255, 0, 255}},  {4, {255, 0, 50}},    {5, {255, 0, 0}},
      {6, {255, 35, 0}},   {12, {255, 225, 0}}, {13, {255, 255, 0}},  {14, {240, 255, 0}},
      {24, {25, 255, 0}},  {25, {0, 255, 0}},   {26, {0, 225, 25}},   {32, {0, 75, 175}},
      {34, {0, 25, 225}},  {35, {0, 0, 255}},   {36, {0, 0, 255}},    {99, {0, 0, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(t.spectrumColour(c.i), c.c) << c.i;
}

}  // namespace
}  // namespace tavrin
