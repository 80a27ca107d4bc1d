/*
 * Builds a section plot from a filled session, formats it as the plotter's binary file and reads
 * it back word by word. Plot joins BuildSectionPlot and FormatSectionPlotFile; Read consumes the
 * bytes strictly in file order, checks the constant words and returns the variable ones in a
 * ReadPlot. The tests change one aspect of the session at a time: grid, colour levels, boreholes,
 * axis ranges, title or damaged counts. Text lengths and replacing a file on disk are checked on
 * the raw bytes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "display/section_output.h"
#include "support/section_output_fixture.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::PlotFileReader;

// Reads one panel file as the plotter would, checking every constant word on the way.
struct ReadPlot {
  // Columns and layers of the cell grid. The node grid has one more of each, with an x and an
  // elevation per node, so 3 x 4 cells need 4 x 5 x 2 = 40 floats.
  int nc = 0, ne = 0;
  std::vector<float> grid, cells;
  float vmin = 0, vmax = 0;
  std::vector<float> levels;
  int xMode = 0, yMode = 0;
  float xStart = 0, xEnd = 0, xInterval = 0, yStart = 0, yEnd = 0, yInterval = 0;
  int xTicks = 0, yTicks = 0;
  struct Hole {
    float position;
    std::vector<float> pairs;
  };
  std::vector<Hole> holes;
  std::string title, unit, valueName;
  // Starts at a value the tests never expect, so a word that was not read cannot pass as 0 or 1.
  // It is the seventh of the 21 trailer words.
  int trailer7 = -99;
};

// The file has no markers to resynchronise on, so one word too many or too few shifts everything
// after it and shows up as a run of failed checks. The checks are EXPECT because the fatal ASSERT
// forms need a function returning void.
ReadPlot Read(const std::string& bytes) {
  PlotFileReader r(bytes);
  ReadPlot p;
  EXPECT_EQ(r.Int(), 17);
  EXPECT_EQ(r.Int(), 1);
  EXPECT_EQ(r.Int(), 0);
  p.nc = r.Int();
  p.ne = r.Int();
  // Nodes come column by column: first the x values of a column from top to bottom, then its
  // elevations.
  for (int i = 0; i < (p.nc + 1) * (p.ne + 1) * 2; ++i) p.grid.push_back(r.Float());
  for (int i = 0; i < p.nc * p.ne; ++i) p.cells.push_back(r.Float());
  p.vmin = r.Float();
  p.vmax = r.Float();
  for (int v : {0, 0, -1, -1, -1}) EXPECT_EQ(r.Int(), v);
  EXPECT_EQ(r.Int(), 20);
  // Each level is a float followed by a zero word, so the table takes 40 words.
  for (int m = 0; m < 20; ++m) {
    p.levels.push_back(r.Float());
    EXPECT_EQ(r.Int(), 0);
  }
  EXPECT_EQ(r.Int(), -1);
  p.xMode = r.Int();
  p.yMode = r.Int();
  p.xStart = r.Float();
  p.xEnd = r.Float();
  p.xInterval = r.Float();
  EXPECT_EQ(r.Int(), 0);
  EXPECT_EQ(r.Float(), 0.0f);
  EXPECT_EQ(r.Float(), 0.0f);
  p.xTicks = r.Int();
  p.yStart = r.Float();
  p.yEnd = r.Float();
  p.yInterval = r.Float();
  p.yTicks = r.Int();
  EXPECT_EQ(r.Text(), "(m)");
  EXPECT_EQ(r.Text(), "(m)");
  EXPECT_EQ(r.Text(), "距　離　程");
  EXPECT_EQ(r.Text(), "標　高");
  for (int v : {1, 0, 0, -1, -1, 0}) EXPECT_EQ(r.Int(), v);
  const int holes = r.Int();
  EXPECT_EQ(r.Int(), 1);
  // Testing ok() ends the loop once a read has failed, even if the hole count itself was misread.
  for (int h = 0; h < holes && r.ok(); ++h) {
    EXPECT_EQ(r.Text(), "");
    EXPECT_EQ(r.Text(), "");
    const int pairs = r.Int();
    EXPECT_EQ(r.Int(), 3);
    ReadPlot::Hole hole;
    hole.position = r.Float();
    EXPECT_EQ(r.Int(), 0);
    EXPECT_EQ(r.Float(), -1.0f);
    // A pair is two floats, so the count in the file is half the number of values.
    for (int i = 0; i < 2 * pairs; ++i) hole.pairs.push_back(r.Float());
    for (int v : {1, 30, 150, 20, 0}) EXPECT_EQ(r.Int(), v);
    EXPECT_EQ(r.Float(), 50.0f);
    EXPECT_EQ(r.Float(), 10.0f);
    EXPECT_EQ(r.Float(), 2.0f);
    p.holes.push_back(std::move(hole));
  }
  for (int v : {0, -1, 0, -1}) EXPECT_EQ(r.Int(), v);
  p.title = r.Text();
  p.unit = r.Text();
  p.valueName = r.Text();
  EXPECT_EQ(r.Int(), 0);
  EXPECT_EQ(r.Int(), 0);
  EXPECT_EQ(r.Int(), 1);
  EXPECT_EQ(r.Float(), 20.0f);
  EXPECT_EQ(r.Float(), 1.0f);
  for (int v : {-1, 0, 1}) EXPECT_EQ(r.Int(), v);
  p.trailer7 = r.Int();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.Int(), i == 0 ? 1 : 0);
  for (int v : {0, 0, 1, 0}) EXPECT_EQ(r.Int(), v);
  // The two checks cover both directions: no read failed, and no bytes remain.
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.AtEnd()) << "bytes left after the trailer";
  return p;
}

std::string Plot(const Session& s) {
  SectionPlot plot;
  std::string why;
  // A refused build fails the calling test with its reason, so tests that expect a refusal call
  // BuildSectionPlot directly.
  EXPECT_EQ(BuildSectionPlot(s, plot, &why), 0) << why;
  return FormatSectionPlotFile(plot);
}

TEST(SectionPlotFile, ThreeCurvesOfFourLayersGiveTheExtendedNodeGridAndTwelveCells) {
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  s->japaneseMessages = 0;
  const ReadPlot p = Read(Plot(*s));
  ASSERT_EQ(p.nc, 3);
  ASSERT_EQ(p.ne, 4);
  // Three curves give four node columns and four layers give five node rows, because cells need a
  // node on both sides.
  ASSERT_EQ(p.grid.size(), 40u);
  // Columns at 0, 10, 20 m (node x = 10 k + l) and elevations 5 - 3 l, 6 - 3 l, 7 - 3 l.
  const std::vector<float> expected = {
      0, 1, 2, 3, 3, 5, 2, -1, -4, -7,       // column 0: last x repeated, last elevation extended
      10, 11, 12, 13, 13, 6, 3, 0, -3, -6,   // column 1
      20, 21, 22, 23, 23, 7, 4, 1, -2, -5,   // column 2
      30, 31, 32, 33, 33, 7, 4, 1, -2, -5};  // column 3: x extended, elevations repeated
  // Exact comparison works because these small whole numbers have exact float values.
  EXPECT_EQ(p.grid, expected);
  ASSERT_EQ(p.cells.size(), 12u);
  // Cells run layer by layer within a column, so the index is column x 4 + layer: 1 x 4 + 1 = 5
  // and 2 x 4 + 3 = 11.
  EXPECT_FLOAT_EQ(p.cells[0], 0.10f);   // column 0, layer 0
  EXPECT_FLOAT_EQ(p.cells[5], 0.21f);   // column 1, layer 1
  EXPECT_FLOAT_EQ(p.cells[11], 0.33f);  // column 2, layer 3
  EXPECT_FLOAT_EQ(p.vmin, 0.10f);
  EXPECT_FLOAT_EQ(p.vmax, 0.33f);
  EXPECT_TRUE(p.holes.empty());
  EXPECT_EQ(p.title, "Surface-wave method ");
  EXPECT_EQ(p.unit, "(km/s)");
  EXPECT_EQ(p.valueName, "S-velocity");
  // Outside a procedure the axis block keeps the plotter's defaults.
  EXPECT_EQ(p.xMode, 1);
  EXPECT_EQ(p.yMode, 1);
  EXPECT_EQ(p.xInterval, 10.0f);
  EXPECT_EQ(p.yInterval, 10.0f);
  EXPECT_EQ(p.xStart, 0.0f);
  EXPECT_EQ(p.yEnd, 0.0f);
  EXPECT_EQ(p.xTicks, 0);
  EXPECT_EQ(p.yTicks, 0);
  EXPECT_EQ(p.trailer7, 1);
}

TEST(SectionPlotFile, ColourLevelsSpanTheColumnVelocitiesInEighteenSteps) {
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  // Velocities from 0.1 to 0.28 km/s.
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 4; ++l) s->section.columnVs[k][l] = 0.2f;
  // The extremes sit in the first and the last cell, so a scan that skips either end of the table
  // gives other levels.
  s->section.columnVs[0][0] = 0.1f;
  s->section.columnVs[2][3] = 0.28f;
  const ReadPlot p = Read(Plot(*s));
  ASSERT_EQ(p.levels.size(), 20u);
  // The first level lies far below the data. The next 18 climb from the minimum in steps of (0.28
  // - 0.1) / 18 = 0.01 up to 0.27, and the last stops a tenth of a step short of the maximum, at
  // 0.279.
  EXPECT_EQ(p.levels[0], -10000.0f);
  for (int m = 1; m < 19; ++m) EXPECT_NEAR(p.levels[m], 0.1 + 0.01 * (m - 1), 1e-6) << m;
  EXPECT_NEAR(p.levels[19], 0.279, 1e-6);
}

TEST(SectionPlotFile, BoreholesCarryTheirPairsDepthFirstAndAreCutAtAHundredPairs) {
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  s->section.nProfileCount = 2;
  // The storage has to be there before points are written into it; the point count is set
  // separately.
  s->section.nProfiles[0].Reallocate(2);
  s->section.nProfiles[0].pointCount = 2;
  s->section.nProfiles[0].position = 12.5f;
  s->section.nProfiles[0].points[0] = {1.0f, 4.0f};
  s->section.nProfiles[0].points[1] = {2.0f, 9.0f};
  s->section.nProfiles[1].Reallocate(150);
  s->section.nProfiles[1].pointCount = 150;
  for (int i = 0; i < 150; ++i) s->section.nProfiles[1].points[i] = {static_cast<float>(i), 1.0f};
  const ReadPlot p = Read(Plot(*s));
  ASSERT_EQ(p.holes.size(), 2u);
  EXPECT_EQ(p.holes[0].position, 12.5f);
  EXPECT_EQ(p.holes[0].pairs, (std::vector<float>{1, 4, 2, 9}));
  // 100 pairs are 200 floats, and index 198 is the first value of pair 99, which the loop above
  // set to 99. The cut therefore drops the end of the profile, not its start.
  EXPECT_EQ(p.holes[1].pairs.size(), 200u);
  EXPECT_EQ(p.holes[1].pairs[198], 99.0f);
}

TEST(SectionPlotFile, AProfileCountBeyondTheProfilesHeldIsNotTrusted) {
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  // The count far exceeds the table, so the number of holes must be limited by the table's size,
  // and the pairs of a hole by the storage it holds, here one pair or two floats.
  s->section.nProfileCount = 100000;
  s->section.nProfiles[0].Reallocate(1);
  s->section.nProfiles[0].pointCount = 1000;  // more pairs than it holds
  const ReadPlot p = Read(Plot(*s));
  EXPECT_EQ(p.holes.size(), s->section.nProfiles.size());
  EXPECT_LE(p.holes[0].pairs.size(), 2u);
}

// One row of input and expected axes. A storedLength of 0 leaves the line length to be taken from
// the curve positions.
struct AxisCase {
  float first, last, spread, storedLength;
  float xStart, xEnd, yStart, yEnd, interval;
  int xTicks, yTicks;
};

// The interval follows the line length: 5 m gives steps of 1, 20 and 46 m steps of 2, 120 m steps
// of 5. In these rows the x range ends on the step after the last node, the depth reaches the step
// after half the length, and the top is one step above zero. For the first row that is 69 to 70,
// 23 to -24, and 2. Ticks count both ends: 70 / 2 + 1 = 36 and 26 / 2 + 1 = 14.
TEST(SectionPlotFile, ATwoDimensionalProcedureSetsTheAxisRangesOfTheLine) {
  // Three curves at first, halfway and last, their columns at the spreads' midpoints; the
  // plot repeats the node columns one spacing past the last midpoint, and the range holds it.
  const AxisCase cases[] = {
      // L from the curve positions, 2 m steps; nodes 0, 23, 46 and 69: the range ends at 70
      {0, 46, 0, 0, 0, 70, -24, 2, 2, 36, 14},
      // short line, 1 m steps; nodes 3, 5.5, 8, 10.5
      {3, 8, 0, 0, 3, 11, -3, 1, 1, 9, 5},
      // long line, 5 m steps; nodes 10, 70, 130, 190
      {10, 130, 0, 0, 10, 195, -65, 5, 5, 38, 15},
      // the handed-over length decides the step
      {0, 46, 0, 120, 0, 70, -65, 5, 5, 15, 15},
      // a length of 1 m is not taken
      {0, 46, 0, 1, 0, 70, -24, 2, 2, 36, 14},
      // 52 m spreads from 0, 10, 20 m: midpoints 26, 36, 46 and the repeat at 56; the
      // positions alone would end the range at 22 m
      {0, 20, 52, 0, 0, 58, -12, 2, 2, 30, 8},
  };
  for (const AxisCase& c : cases) {
    auto s = MakeSession();
    test::FillSection(*s, 3, 4);
    const float positions[3] = {c.first, 0.5f * (c.first + c.last), c.last};
    for (int k = 0; k < 3; ++k) {
      s->section.curvePosition[k] = positions[k];
      s->section.curveSpread[k] = c.spread;
      // The fixture's node columns lean by 1 m per layer; here they are set upright at the
      // spread's midpoint, so that the repeated last column falls where the table says.
      for (int l = 0; l < 4; ++l) s->section.boundaryX[k][l] = positions[k] + 0.5f * c.spread;
    }
    // Both the active flag and the 2D kind are needed; a 1D procedure leaves the axes at their
    // defaults.
    s->procedure.active = 1;
    s->procedure.kind = kProcedure2D;
    s->procedure.sectionLength = c.storedLength;
    const ReadPlot p = Read(Plot(*s));
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " L=" << c.storedLength);
    EXPECT_EQ(p.xMode, 2);
    EXPECT_EQ(p.yMode, 1);
    EXPECT_EQ(p.xStart, c.xStart);
    EXPECT_EQ(p.xEnd, c.xEnd);
    EXPECT_EQ(p.yStart, c.yStart);
    EXPECT_EQ(p.yEnd, c.yEnd);
    EXPECT_EQ(p.xInterval, c.interval);
    EXPECT_EQ(p.yInterval, c.interval);
    EXPECT_EQ(p.xTicks, c.xTicks);
    EXPECT_EQ(p.yTicks, c.yTicks);
    // This word goes with the axis mode: 0 when the ranges are set here, 1 with the defaults.
    EXPECT_EQ(p.trailer7, 0);
  }
}

TEST(SectionPlotFile, PositionsBeyondAnyRangeGiveNoTicksRatherThanGarbage) {
  // One value is finite but far too large for an int, the others are not finite. Converting a tick
  // count made from any of them to int would be undefined behaviour, so zero ticks are expected.
  for (const float far : {1.0e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    auto s = MakeSession();
    test::FillSection(*s, 3, 4);
    // Only the curve position is changed; the node columns stay finite and the build is still
    // accepted.
    s->section.curvePosition[2] = far;
    s->procedure.active = 1;
    s->procedure.kind = kProcedure2D;
    const ReadPlot p = Read(Plot(*s));
    EXPECT_EQ(p.xTicks, 0) << far;
    EXPECT_EQ(p.yTicks, 0) << far;
  }
}

TEST(SectionPlotFile, TheTitleNamesTheLineDuringAProcedureInTheChosenLanguage) {
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  s->procedure.active = 1;
  // The title depends on a procedure being active, the axis block on its kind, so this case
  // changes the first without the second.
  s->procedure.kind = kProcedure1D;  // a 1D procedure keeps the default axes
  s->procedure.status = 27;
  s->japaneseMessages = 0;
  ReadPlot p = Read(Plot(*s));
  EXPECT_EQ(p.title, "Surface-wave method  : Line ID=bb");
  EXPECT_EQ(p.xMode, 1);
  EXPECT_EQ(p.trailer7, 1);
  s->japaneseMessages = 1;
  p = Read(Plot(*s));
  EXPECT_EQ(p.title, "表面波探査解析結果：測線ID=bb");
  EXPECT_EQ(p.valueName, "S波速度");
}

// The length before a text grows with it: one byte up to 254, then ff and two bytes up to 65533,
// then ff ff ff and four bytes, low byte first. 70000 is 0x11170, written as 70 11 01 00. The
// cases stand on both sides of each switch.
TEST(SectionPlotFile, TextLengthsUseOneThreeOrSevenBytes) {
  struct Case {
    std::size_t length;
    std::string prefix;
  };
  // Prefixes that contain a zero byte are given an explicit length, since a string made from the
  // bare literal would stop at the zero.
  const Case cases[] = {
      {0, std::string(1, '\0')},
      {254, "\xfe"},
      {255, std::string("\xff\xff\x00", 3)},
      {65533, std::string("\xff\xfd\xff", 3)},
      {65534, std::string("\xff\xff\xff\xfe\xff\x00\x00", 7)},
      {70000, std::string("\xff\xff\xff\x70\x11\x01\x00", 7)},
  };
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  SectionPlot plot;
  ASSERT_EQ(BuildSectionPlot(*s, plot), 0);
  // An empty name still takes one length byte, which is why the size check below subtracts 1 from
  // the base before adding prefix and text.
  plot.panel.valueName = "";
  const std::string base = FormatSectionPlotFile(plot);
  for (const Case& c : cases) {
    plot.panel.valueName = std::string(c.length, 'v');
    const std::string bytes = FormatSectionPlotFile(plot);
    SCOPED_TRACE(c.length);
    ASSERT_EQ(bytes.size(), base.size() - 1 + c.prefix.size() + c.length);
    // The value name is followed by the two last panel words and the 21-word trailer.
    const std::size_t at = bytes.size() - 23 * 4 - c.length - c.prefix.size();
    EXPECT_EQ(bytes.substr(at, c.prefix.size()), c.prefix);
    EXPECT_EQ(bytes.substr(at + c.prefix.size(), c.length), std::string(c.length, 'v'));
  }
}

TEST(SectionPlotFile, SectionsOutsideThePlotterGridAreRefused) {
  struct Case {
    int curves, layers;
  };
  for (const Case c : {Case{1, 4}, Case{0, 4}, Case{3, 1}, Case{3, 21}, Case{3, 0}}) {
    auto s = MakeSession();
    test::FillSection(*s, 3, 4);
    // Only the counts change after the fill; the tables still hold 3 x 4, so the refusal has to
    // come from the counts.
    s->section.curveCount = c.curves;
    s->section.velocityLayerCount = c.layers;
    SectionPlot plot;
    std::string why;
    EXPECT_EQ(BuildSectionPlot(*s, plot, &why), -1) << c.curves << " x " << c.layers;
    EXPECT_FALSE(why.empty());
  }
  auto s = MakeSession();
  // 20 layers is the largest count accepted, one below the refused 21.
  test::FillSection(*s, 3, 20);
  SectionPlot plot;
  EXPECT_EQ(BuildSectionPlot(*s, plot), 0);
  EXPECT_EQ(Read(FormatSectionPlotFile(plot)).ne, 20);
}

TEST(SectionPlotFile, DamagedSectionsAreRefusedOrWrittenWhole) {
  // Counts outside what the plot holds and tables smaller than their counts are refused with a
  // reason; damage the plot does not read leaves the three columns of four layers whole.
  struct Case {
    const char* what;
    // Applied to a freshly filled section for each case, so that damage does not add up.
    std::function<void(SectionModel&)> damage;
    bool refused;
  } cases[] = {
      {"negative curve count", [](SectionModel& g) { g.curveCount = -3; }, true},
      {"curve count past the tables", [](SectionModel& g) { g.curveCount = 100000; }, true},
      {"negative layer count", [](SectionModel& g) { g.velocityLayerCount = -1; }, true},
      {"velocity columns past the tables", [](SectionModel& g) { g.velocityColumnCount = 1 << 30; }, false},
      {"negative velocity columns", [](SectionModel& g) { g.velocityColumnCount = -7; }, false},
      {"negative profile count", [](SectionModel& g) { g.nProfileCount = -2; }, false},
      {"a velocity that is not a number", [](SectionModel& g) { g.columnVs[1][1] = std::numeric_limits<float>::quiet_NaN(); }, true},
      {"released boundaries", [](SectionModel& g) { g.boundaryX.Release(); }, true},
      {"velocities for two columns", [](SectionModel& g) { g.columnVs.Allocate(2, 2); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeSession();
    test::FillSection(*s, 3, 4);
    // The 2D procedure makes the build work out axis ranges too, so that code also meets the
    // damaged section.
    s->procedure.active = 1;
    s->procedure.kind = kProcedure2D;
    c.damage(s->section);
    SectionPlot plot;
    std::string why;
    const int result = BuildSectionPlot(*s, plot, &why);
    if (c.refused) {
      EXPECT_EQ(result, -1);
      EXPECT_FALSE(why.empty());
      // A refused plot has no contents to check, so the case ends here.
      continue;
    }
    ASSERT_EQ(result, 0) << why;
    const ReadPlot back = Read(FormatSectionPlotFile(plot));
    EXPECT_EQ(back.nc, 3);
    EXPECT_EQ(back.ne, 4);
    ASSERT_EQ(back.cells.size(), 12u);
    // Sizes alone would not show a damaged value carried into the cells.
    for (float v : back.cells) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(SectionPlotFile, WritingReplacesTheFileAndReportsAFolderThatDoesNotExist) {
  test::TempDir dir;
  auto s = MakeSession();
  test::FillSection(*s, 3, 4);
  SectionPlot plot;
  ASSERT_EQ(BuildSectionPlot(*s, plot), 0);
  // The old file is longer than the new one, so writing over it without truncating would leave a
  // tail of x and fail the comparison.
  dir.Write(kSectionPlotFileName, std::string(100000, 'x'));
  ASSERT_EQ(WriteSectionPlotFile(plot, dir / kSectionPlotFileName), 0);
  EXPECT_EQ(test::TempDir::Read(dir / kSectionPlotFileName), FormatSectionPlotFile(plot));
  std::string why;
  // The missing folder is not created on the way; the write fails and gives a reason.
  EXPECT_EQ(WriteSectionPlotFile(plot, dir / "missing" / kSectionPlotFileName, &why), -1);
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace tavrin
