/*
 * Exercises the reading of observed curves, from lines of frequency, velocity and optional weight
 * to the session's sorted table, and the command that picks the file. OpenObservedCurve takes a
 * flag saying whether a weight column is expected, and returns the number of points then held, or
 * -1 when the text does not begin with a curve line, comments aside. Velocities are m/s in the
 * files and in section curves but km/s in the session's table. Opening a file into a session that
 * already has points asks through the Append data form, so the answer has to be scripted before
 * that call.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/session.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "platform/text_output.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

struct PvFile : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override { s->japaneseMessages = 0; }
};

TEST_F(PvFile, ThreeColumnsAreSortedMergedAndConverted) {
  // The two 10 Hz lines become one point holding their means: (200 + 220) / 2 = 210 m/s, kept as
  // 0.21 km/s, and (1 + 0.8) / 2 = 0.9. Four lines therefore give three points.
  auto p = dir.Write("a.pv", "20 180 0.5\n10 200 1\n10 220 0.8\n30 170 0.9\n");
  EXPECT_EQ(OpenObservedCurve(*s, host, p, 1), 3);
  const AnalysisData& d = s->data;
  EXPECT_FLOAT_EQ(d.frequency[0], 10.0f);
  EXPECT_FLOAT_EQ(d.observedVelocity[0], 0.21f);
  EXPECT_FLOAT_EQ(d.weight[0], 0.9f);
  EXPECT_FLOAT_EQ(d.observedVelocity[1], 0.18f);
  EXPECT_EQ(d.dataLoaded, 1);
  EXPECT_FLOAT_EQ(d.firstFrequency, 10.0f);
  EXPECT_FLOAT_EQ(d.lastFrequency, 30.0f);
  EXPECT_FLOAT_EQ(d.frequencyStep, 10.0f);
  EXPECT_TRUE(host.messages.empty());
}

// A velocity read in m/s and written back in m/s is the file's own number: the result file
// shows the float nearest to it, so whole m/s come back whole ("1500.000000", not
// "1500.000122").
TEST_F(PvFile, VelocitiesComeBackInTheResultFileAsTheyWereRead) {
  const float metres[] = {1500.0f, 108.5f, 333.0f, 1053.0f, 583.25f, 2.0f};
  std::string text;
  for (int i = 0; i < 6; ++i) text += std::to_string(5 + i) + " " + Printf("%g", metres[i]) + " 1\n";
  ASSERT_EQ(ReadObservedCurve(*s, host, text, 1, "v.pv"), 6);
  const std::string result = FormatAnalysisResult(s->data, s->view.nValueOverlay, s->psLog);
  // The result file prints six decimals, and the spaces around the searched number keep 2.000000
  // from matching the end of a longer one.
  for (float v : metres) EXPECT_NE(result.find(Printf(" %f ", v)), std::string::npos) << v << "\n" << result;
}

TEST_F(PvFile, TwoColumnsKeepEarlierWeightsSlotBySlot) {
  auto a = dir.Write("a.pv", "10 200 0.5\n20 180 0.25\n");
  auto b = dir.Write("b.pv", "11 210\n21 190\n31 170\n");
  // The first read finds an empty session, so no form is scripted; without a weight column the
  // points get weight 1 and group 0.
  OpenObservedCurve(*s, host, b, 0);
  EXPECT_FLOAT_EQ(s->data.weight[1], 1.0f);
  EXPECT_EQ(s->data.groupNo[1], 0);
  host.Form("Append data", {{"New data", 0}});
  OpenObservedCurve(*s, host, a, 1);
  host.Form("Append data", {{"New data", 0}});
  // b.pv replaces the frequencies but brings no weights, so slots 0 and 1 keep the 0.5 and 0.25 of
  // a.pv. Slot 2 was not filled by a.pv and still has the 1 from the first read.
  EXPECT_EQ(OpenObservedCurve(*s, host, b, 0), 3);
  EXPECT_FLOAT_EQ(s->data.weight[0], 0.5f);
  EXPECT_FLOAT_EQ(s->data.weight[1], 0.25f);
  EXPECT_FLOAT_EQ(s->data.weight[2], 1.0f);
}

TEST_F(PvFile, AppendTagsNewPointsWithARunningNumber) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += Printf("%d 200 1\n", 5 + i);
  OpenObservedCurve(*s, host, dir.Write("ten.pv", ten), 1);
  host.Form("Append data", {{"Append to present data", 1}});
  // The new frequencies lie above the ten old ones, 5 to 14 Hz, so sorting leaves them in slots 10
  // to 12. Their group numbers run from 1, and the old points keep 0.
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("three.pv", "30 100 1\n31 100 1\n32 100 1\n"), 1), 13);
  EXPECT_EQ(s->data.groupNo[10], 1);
  EXPECT_EQ(s->data.groupNo[12], 3);
  EXPECT_EQ(s->data.groupNo[0], 0);
}

TEST_F(PvFile, CancelledAppendReadsNothing) {
  OpenObservedCurve(*s, host, dir.Write("a.pv", "10 200 1\n"), 1);
  host.CancelForm("Append data");
  // The result is the count still held, 1, and not the 2 points of the file that was turned down.
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("b.pv", "5 300 1\n6 300 1\n"), 1), 1);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 10.0f);
}

TEST_F(PvFile, AppendInMultiCurveModeMergesIntoEveryCurve) {
  SectionModel& m = s->section;
  m.curveCount = 2;
  for (int k = 0; k < 2; ++k) {
    m.curvePointCount[k] = 1;
    m.curveFrequency[k][0] = 8.0f;
    m.curveVelocity[k][0] = 250.0f;
    m.curveWeight[k][0] = 1.0f;
  }
  s->data.dataKind = DataKind::kSection;
  // The table is still empty here, so no form is needed and the point does not go into the
  // section's curves.
  OpenObservedCurve(*s, host, dir.Write("a.pv", "10 200 1\n"), 1);
  host.Form("Append data", {{"Append to present data", 1}});
  OpenObservedCurve(*s, host, dir.Write("b.pv", "12 190 1\n"), 1);
  // Each curve has its own 8 Hz point and the appended 12 Hz point; the 10 Hz point of the first
  // open is absent. The tag is the group number times 1000, here 1 × 1000.
  EXPECT_EQ(m.curvePointCount[0], 2);
  EXPECT_EQ(m.curvePointCount[1], 2);
  EXPECT_FLOAT_EQ(m.curveFrequency[1][1], 12.0f);
  EXPECT_EQ(m.curveTag[1][1], 1000);
}

TEST_F(PvFile, BadFilesNeverCorruptTheTable) {
  struct Case {
    const char* name;
    std::string content;
    int expected;
  } cases[] = {
      {"heading goes to the result reader", "Frequency Velocity\n10 200 1\n", -1},
      {"empty file", "", -1},
      {"partial last line discarded", "10 200 1\n20 180", 1},
      {"a damaged line is skipped alone", "10 200 1\n20 abc 1\n30 170 1\n", 2},
      {"non-finite and negative skipped", "10 200 1\nnan 200 1\n-5 200 1\n20 inf 1\n0 100 1\n30 170 1\n", 2},
      {"velocity not above 0 skipped", "10 200 1\n20 0 1\n25 -180 1\n30 nan 1\n40 150 nan\n50 140 1\n", 2},
  };
  for (const auto& c : cases) {
    // A new session for each case keeps earlier points and weights out and avoids the append form.
    auto s2 = MakeSession();
    ScriptedHost h;
    EXPECT_EQ(OpenObservedCurve(*s2, h, dir.Write("c.pv", c.content), 1), c.expected) << c.name;
    for (int i = 1; i < s2->data.pointCount; ++i)
      EXPECT_LT(s2->data.frequency[i - 1], s2->data.frequency[i]) << c.name;
  }
}

// A 109-point curve, 10 Hz + i, 300 - i m/s, weight 0.5: line i + 1 holds point i.
std::string Curve109(bool weights) {
  std::string text;
  for (int i = 0; i < 109; ++i)
    text += weights ? Printf("%d %d 0.5\n", 10 + i, 300 - i) : Printf("%d %d\n", 10 + i, 300 - i);
  return text;
}

// Each line stands alone: a damaged line costs its own point, never the columns of the others.
TEST_F(PvFile, LinesAreReadOneByOne) {
  struct Case {
    const char* name;
    std::string content;
    int withWeights;
    int points;          // expected count
    float weight;        // expected weight of every point
    std::string message; // the one message expected ("" for none)
  };
  std::string textInMiddle = Curve109(true);
  textInMiddle.insert(textInMiddle.find("60 250 0.5\n"), "end of first spread\n");
  std::string shortLine = Curve109(true);
  shortLine.replace(shortLine.find("15 295 0.5"), 10, "15 295");
  std::string commented = "# site A, line 2\n# f(Hz) v(m/s) w\n" + Curve109(true);
  commented.insert(commented.find("40 270"), "# second spread\n\n");
  const Case cases[] = {
      {"two columns opened with weights", Curve109(false), 1, 109, 1.0f,
       "c.pv holds two numbers per line (no weights): read as frequency and velocity with weight 1."},
      {"a text line in the middle", textInMiddle, 1, 109, 0.5f,
       "c.pv: skipped 1 line(s) without a point (line 51)."},
      {"a line without its weight", shortLine, 1, 108, 0.5f,
       "c.pv: skipped 1 line(s) without a point (line 6)."},
      {"comments and blank lines", commented, 1, 109, 0.5f, ""},
  };
  for (const auto& c : cases) {
    auto s2 = MakeSession();
    s2->japaneseMessages = 0;
    ScriptedHost h;
    EXPECT_EQ(OpenObservedCurve(*s2, h, dir.Write("c.pv", c.content), c.withWeights), c.points) << c.name;
    const AnalysisData& d = s2->data;
    for (int i = 0; i < d.pointCount; ++i) {
      // Every point kept is the point of its own line: v = 310 - f.
      EXPECT_FLOAT_EQ(d.observedVelocity[i], (310.0f - d.frequency[i]) * 0.001f) << c.name << " point " << i;
      EXPECT_FLOAT_EQ(d.weight[i], c.weight) << c.name << " point " << i;
    }
    if (c.message.empty()) {
      EXPECT_TRUE(h.messages.empty()) << c.name;
    } else {
      ASSERT_EQ(h.messages.size(), 1u) << c.name;
      EXPECT_EQ(h.messages[0], c.message) << c.name;
    }
  }
}

TEST_F(PvFile, EverySkippedLineIsToldInOneMessage) {
  const std::string text =
      "10 200 1\n11 nan 1\n12 190\nabc\n13 185 1\n-14 180 1\n15 175\n16 170 1\n";
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("m.pv", text), 1), 3);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "m.pv: skipped 3 line(s) without a point (line 3, 4, 7).\n"
            "m.pv: 2 points with an invalid value (not a number, or a frequency or velocity not above 0) were skipped.");
}

TEST_F(PvFile, TheFirstLineStillTellsAResultFile) {
  // A result file starts with its point count alone; comment lines before a curve do not count.
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("r.rst", " 2 \n 200 201 10 1\n 180 181 20 1\n"), 1), -1);
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("only.pv", "# nothing but a comment\n"), 1), -1);
  EXPECT_EQ(s->data.pointCount, 0);
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("c.pv", "# f v w\n10 200 1\n"), 1), 1);
}

TEST_F(PvFile, MissingFileSaysSoAndKeepsTheCount) {
  // The message has one text for both languages.
  for (int japanese : {1, 0}) {
    s->japaneseMessages = japanese;
    // The host keeps its messages, so each pass has to start from none for the count of 1 to hold.
    host.messages.clear();
    EXPECT_EQ(OpenObservedCurve(*s, host, dir / "none.pv", 1), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Cannot open file");
  }
}

TEST_F(PvFile, ReadingStopsAt500Points) {
  std::string big;
  for (int i = 0; i < 700; ++i) big += Printf("%d 200 1\n", i + 1);
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("big.pv", big), 1), 500);
  EXPECT_FLOAT_EQ(s->data.frequency[499], 500.0f);
}

TEST_F(PvFile, CommaDecimalLocaleReadsLikeC) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  auto p = dir.Write("a.pv", "10.5 200.25 0.5\n");
  const int n = OpenObservedCurve(*s, host, p, 1);
  // Formatted while the comma locale is still active; after the reset below the check would prove
  // nothing.
  const std::string written = Printf("%.1f", 10.5);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 10.5f);
  EXPECT_FLOAT_EQ(s->data.weight[0], 0.5f);
  EXPECT_EQ(written, "10.5");
}

TEST_F(PvFile, CommandAsksForAFileAndShowsTheCurve) {
  host.Open(dir.Write("a.pv", "10 200 1\n"));
  EXPECT_EQ(OpenObservedCurveCommand(*s, host), 1);
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.pv");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Observation data(*.pv)");
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(host.redraws, 1);
  host.CancelOpen();
  // A cancelled dialogue gives 0 although one point is loaded, and adds no redraw to the one
  // counted above.
  EXPECT_EQ(OpenObservedCurveOldCommand(*s, host), 0);
  EXPECT_EQ(host.redraws, 1);
}

}  // namespace
}  // namespace tavrin
