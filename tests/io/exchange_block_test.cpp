/*
 * Exercises the shared memory block through which the sibling program hands dispersion curves to a
 * section. The kelvotar object writes the block, MapExchangeBlock attaches the section to it, and
 * ReadExchangeBlock copies the curves into the section arrays and returns the block's status.
 * Mapping must come first, and one mapping serves repeated reads, so later writes are seen without
 * mapping again. TakeExchangeSection performs the whole sequence for a session and switches it to
 * section mode. Counts found in the block are limited before they are used as array bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/session.h"
#include "io/exchange_block.h"
#include "io/exchange_block_command.h"
#include "support/kelvotar_standin.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

using test::KelvotarStandIn;
using test::ScriptedHost;
using Point = KelvotarStandIn::Point;

// The fixture's section reference m points into *s, so s has to be declared before it.
struct ExchangeBlock : ::testing::Test {
  KelvotarStandIn kelvotar;
  std::unique_ptr<Session> s = MakeSession();
  SectionModel& m = s->section;
  ScriptedHost host;
  void SetUp() override { s->japaneseMessages = 0; }
};

// Mapping returns 1 the first time and 0 when the section is already mapped. Velocities are copied
// as written, without conversion to km/s. The minimum velocity is expected to be 0 although the
// lowest point velocity is 200, so it is not simply the smallest of the velocities.
TEST_F(ExchangeBlock, CurvesComeOverThroughSharedMemory) {
  kelvotar.SetStatus(7);
  kelvotar.SetSectionLength(120.5f);
  kelvotar.SetCurve(0, 0.0f, 24.0f, {{5.0f, 250.0f, 0, 245.0f, 1.0f}, {10.0f, 200.0f, 1000, 205.0f, 0.5f}});
  kelvotar.SetCurve(1, 12.0f, 24.0f, {{4.0f, 300.0f, 0, 0.0f, 0.75f}});
  kelvotar.SetName("/home/user/line7");
  std::string error;
  ASSERT_EQ(MapExchangeBlock(m, &error, kelvotar.name()), 1) << error;
  EXPECT_EQ(MapExchangeBlock(m, &error, kelvotar.name()), 0);
  std::string name;
  EXPECT_EQ(ReadExchangeBlock(m, &name), 7);
  EXPECT_EQ(name, "/home/user/line7");
  EXPECT_FLOAT_EQ(ExchangeSectionLength(m), 120.5f);
  ASSERT_EQ(m.curveCount, 2);
  EXPECT_EQ(m.curvePointCount[0], 2);
  EXPECT_FLOAT_EQ(m.curveFrequency[0][1], 10.0f);
  EXPECT_FLOAT_EQ(m.curveVelocity[0][1], 200.0f);
  EXPECT_EQ(m.curveTag[0][1], 1000);
  EXPECT_FLOAT_EQ(m.curveCalculated[0][0], 245.0f);
  EXPECT_FLOAT_EQ(m.curveWeight[1][0], 0.75f);
  EXPECT_FLOAT_EQ(m.curvePosition[1], 12.0f);
  EXPECT_FLOAT_EQ(m.maxCurveFrequency, 10.0f);
  EXPECT_FLOAT_EQ(m.minCurveFrequency, 4.0f);
  EXPECT_FLOAT_EQ(m.maxCurveVelocity, 300.0f);
  EXPECT_FLOAT_EQ(m.minCurveVelocity, 0.0f);

  // The sibling program writes again; reading again picks it up from the same mapping.
  kelvotar.SetCurve(2, 24.0f, 24.0f, {{6.0f, 260.0f, 0, 0.0f, 1.0f}});
  EXPECT_EQ(ReadExchangeBlock(m, &name), 7);
  EXPECT_EQ(m.curveCount, 3);
}

// In this mode the block does not replace the observed curve. A block point within 0.01 Hz of an
// observed one gives it its tag and weight, and its velocity becomes the calculated value, here
// 210. The block lists the points in reverse order, which shows that they are paired by frequency
// and not by index. An observed point without a partner gets tag 1, calculated 0 and weight 1.
TEST_F(ExchangeBlock, DataType3MatchesFrequenciesWithin10mHz) {
  m.dataType = 3;
  m.curvePointCount[0] = 2;
  m.curveFrequency[0][0] = 10.0f;
  m.curveVelocity[0][0] = 200.0f;
  m.curveFrequency[0][1] = 20.0f;
  m.curveVelocity[0][1] = 150.0f;
  kelvotar.SetCurve(0, 3.0f, 30.0f, {{20.02f, 160.0f, 5000, 0.0f, 0.5f}, {10.005f, 210.0f, 3000, 0.0f, 0.25f}});
  ASSERT_EQ(MapExchangeBlock(m, nullptr, kelvotar.name()), 1);
  ReadExchangeBlock(m, nullptr);
  EXPECT_EQ(m.curveCount, 1);
  EXPECT_FLOAT_EQ(m.curvePosition[0], 3.0f);
  EXPECT_EQ(m.curvePointCount[0], 2);  // the observed curve stays
  EXPECT_FLOAT_EQ(m.curveVelocity[0][0], 200.0f);
  EXPECT_EQ(m.curveTag[0][0], 3000);  // 10.005 Hz matches 10 Hz
  EXPECT_FLOAT_EQ(m.curveCalculated[0][0], 210.0f);
  EXPECT_FLOAT_EQ(m.curveWeight[0][0], 0.25f);
  EXPECT_EQ(m.curveTag[0][1], 1);  // 20.02 Hz does not match 20 Hz
  EXPECT_FLOAT_EQ(m.curveCalculated[0][1], 0.0f);
  EXPECT_FLOAT_EQ(m.curveWeight[0][1], 1.0f);
}

// A count above the limit is cut to 101 curves or 201 points and noted; a negative count becomes 0
// without a note.
TEST_F(ExchangeBlock, UntrustedCountsStayInsideTheLayoutAndTheSection) {
  struct Case {
    const char* name;
    int curves, points;
    int keptCurves, keptPoints;
    bool told;
  } cases[] = {
      {"huge curve count", 5000, 3, 101, 3, true},
      {"negative curve count", -3, 3, 0, 0, false},
      {"more points than a section curve holds", 1, 401, 1, 201, true},
      {"more points than the block holds", 1, 100000, 1, 201, true},
      {"negative point count", 1, -8, 1, 0, false},
  };
  ASSERT_EQ(MapExchangeBlock(m, nullptr, kelvotar.name()), 1);
  // Every curve is filled beyond the 201 points a section curve keeps, so a cut count still covers
  // points that were really written.
  std::vector<Point> many(401, Point{5.0f, 200.0f, 0, 0.0f, 1.0f});
  for (int i = 0; i < 101; ++i) kelvotar.SetCurve(i, float(i), 10.0f, many);
  for (const auto& c : cases) {
    kelvotar.SetCurveCount(c.curves);
    kelvotar.SetPointCount(0, c.points);
    // The notes are new for each case; a cut noted earlier would otherwise make a later case look
    // reported.
    ReadNotes notes;
    ReadExchangeBlock(m, nullptr, &notes);
    EXPECT_EQ(m.curveCount, c.keptCurves) << c.name;
    // With no curve kept, curve 0's point count has no expected value.
    if (c.keptCurves > 0) {
      EXPECT_EQ(m.curvePointCount[0], c.keptPoints) << c.name;
    }
    EXPECT_EQ(!notes.cuts.empty(), c.told) << c.name;
  }
}

// The false argument leaves out the terminating zero. The reader must therefore stop by itself,
// after 300 of the 400 characters.
TEST_F(ExchangeBlock, NameTextWithoutTerminatorIsCutAt300Characters) {
  kelvotar.SetName(std::string(400, 'a'), false);
  ASSERT_EQ(MapExchangeBlock(m, nullptr, kelvotar.name()), 1);
  std::string name;
  ReadExchangeBlock(m, &name);
  EXPECT_EQ(name.size(), 300u);
}

// Without a mapping the read returns -1 and leaves both the name and the curve count as they were.
// A buffer of 1000 bytes, too short for the layout, is refused with the same value.
TEST_F(ExchangeBlock, NothingIsReadWithoutAMapping) {
  std::string name = "kept";
  m.curveCount = 4;
  EXPECT_EQ(ReadExchangeBlock(m, &name), -1);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(m.curveCount, 4);
  std::vector<unsigned char> shortBlock(1000, 0);
  EXPECT_EQ(ReadExchangeBytes(m, shortBlock.data(), shortBlock.size(), &name), -1);
}

// The take-over maps and reads the block, fills the hand-over with name, length and message, shows
// the curves and calls the given function exactly once.
TEST_F(ExchangeBlock, StartUpTakeOverSwitchesToMultiCurveMode) {
  kelvotar.SetStatus(1);
  kelvotar.SetSectionLength(48.0f);
  kelvotar.SetCurve(0, 0.0f, 24.0f, {{5.0f, 250.0f, 0, 0.0f, 1.0f}});
  kelvotar.SetCurve(1, 12.0f, 24.0f, {{5.0f, 260.0f, 0, 0.0f, 1.0f}, {8.0f, 230.0f, 0, 0.0f, 1.0f}});
  kelvotar.SetName("work");
  ExchangeHandOver handOver;
  int compared = 0;
  EXPECT_EQ(TakeExchangeSection(*s, host, &handOver, [&](Session&, Host&) { ++compared; }, kelvotar.name()), 1);
  EXPECT_EQ(handOver.nameText, "work");
  EXPECT_FLOAT_EQ(handOver.sectionLength, 48.0f);
  EXPECT_EQ(handOver.message, "# of curves = 2 \n");
  EXPECT_EQ(s->data.dataKind, DataKind::kSection);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(compared, 1);
  EXPECT_EQ(s->section.exchangeMapped, 1);
}

// The slash inside the name makes mapping fail. The hand-over pointer may be null and the callback
// empty, and the section stays unmapped.
TEST_F(ExchangeBlock, AnInvalidBlockNameIsReported) {
  EXPECT_EQ(TakeExchangeSection(*s, host, nullptr, {}, "bad/name"), -1);
  EXPECT_TRUE(host.Said("Cannot open the shared data block bad/name."));
  EXPECT_EQ(s->section.exchangeMapped, 0);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Writing only curve 100 raises the block's curve count to 101, and the curves before it are read
// with 0 points.
TEST_F(ExchangeBlock, TheLastCurveAndPointSitWhereTheLayoutPutsThem) {
  // Curve 100 is the last of the block; its point 200 the last the section holds.
  std::vector<Point> points(201);
  // Each value except the weight changes with p, so reading one point off shows: point 200 has 201
  // Hz and velocity 300, point 199 has 200 Hz and 301.
  for (int p = 0; p < 201; ++p) points[p] = {1.0f + p, 500.0f - p, p, 400.0f - p, 0.5f};
  kelvotar.SetCurve(100, 990.0f, 48.0f, points);
  kelvotar.SetName("/survey/last");
  ASSERT_EQ(MapExchangeBlock(m, nullptr, kelvotar.name()), 1);
  std::string name;
  ReadExchangeBlock(m, &name);
  ASSERT_EQ(m.curveCount, 101);
  ASSERT_EQ(m.curvePointCount[100], 201);
  EXPECT_FLOAT_EQ(m.curvePosition[100], 990.0f);
  EXPECT_FLOAT_EQ(m.curveSpread[100], 48.0f);
  EXPECT_FLOAT_EQ(m.curveFrequency[100][200], 201.0f);
  EXPECT_FLOAT_EQ(m.curveVelocity[100][200], 300.0f);
  EXPECT_EQ(m.curveTag[100][200], 200);
  EXPECT_FLOAT_EQ(m.curveCalculated[100][200], 200.0f);
  EXPECT_FLOAT_EQ(m.curveWeight[100][200], 0.5f);
  EXPECT_EQ(m.curvePointCount[99], 0);  // the curves before it were left empty
  EXPECT_EQ(name, "/survey/last");
}

}  // namespace
}  // namespace tavrin
