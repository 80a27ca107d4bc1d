#include <gtest/gtest.h>

#include <clocale>

#include "core/session.h"
#include "io/pv_file.h"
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

TEST_F(PvFile, TwoColumnsKeepEarlierWeightsSlotBySlot) {
  auto a = dir.Write("a.pv", "10 200 0.5\n20 180 0.25\n");
  auto b = dir.Write("b.pv", "11 210\n21 190\n31 170\n");
  OpenObservedCurve(*s, host, b, 0);
  EXPECT_FLOAT_EQ(s->data.weight[1], 1.0f);
  EXPECT_EQ(s->data.groupNo[1], 0);
  host.Form("Append data", {{"New data", 0}});
  OpenObservedCurve(*s, host, a, 1);
  host.Form("Append data", {{"New data", 0}});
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
  EXPECT_EQ(OpenObservedCurve(*s, host, dir.Write("three.pv", "30 100 1\n31 100 1\n32 100 1\n"), 1), 13);
  EXPECT_EQ(s->data.groupNo[10], 1);
  EXPECT_EQ(s->data.groupNo[12], 3);
  EXPECT_EQ(s->data.groupNo[0], 0);
}

TEST_F(PvFile, CancelledAppendReadsNothing) {
  OpenObservedCurve(*s, host, dir.Write("a.pv", "10 200 1\n"), 1);
  host.CancelForm("Append data");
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
  s->data.dataKind = 2;
  OpenObservedCurve(*s, host, dir.Write("a.pv", "10 200 1\n"), 1);
  host.Form("Append data", {{"Append to present data", 1}});
  OpenObservedCurve(*s, host, dir.Write("b.pv", "12 190 1\n"), 1);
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
      {"garbage stops reading", "10 200 1\n20 abc 1\n30 170 1\n", 1},
      {"non-finite and negative skipped", "10 200 1\nnan 200 1\n-5 200 1\n20 inf 1\n0 100 1\n30 170 1\n", 2},
  };
  for (const auto& c : cases) {
    auto s2 = MakeSession();
    ScriptedHost h;
    EXPECT_EQ(OpenObservedCurve(*s2, h, dir.Write("c.pv", c.content), 1), c.expected) << c.name;
    for (int i = 1; i < s2->data.pointCount; ++i)
      EXPECT_LT(s2->data.frequency[i - 1], s2->data.frequency[i]) << c.name;
  }
}

TEST_F(PvFile, MissingFileSaysSoAndKeepsTheCount) {
  // The message has one text for both languages.
  for (int japanese : {1, 0}) {
    s->japaneseMessages = japanese;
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
  EXPECT_EQ(s->view.displayMode, 3);
  EXPECT_EQ(host.redraws, 1);
  host.CancelOpen();
  EXPECT_EQ(OpenObservedCurveOldCommand(*s, host), 0);
  EXPECT_EQ(host.redraws, 1);
}

}  // namespace
}  // namespace tavrin
