/*
 * Feeds command-line texts to ParseCommandLine and checks the curve that TakeCommandLineCurve then
 * puts into the session. The two steps run in that order: parsing sets the kind of analysis and
 * stores raw points in commandLine, and taking validates, sorts, merges and converts them into
 * data. A text is split at dashes into a kind, a point count and then triples of frequency in Hz,
 * velocity in m/s and weight. Problems with single points are reported by the taking step, through
 * ReadNotes or a host message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/session.h"
#include "io/command_line.h"
#include "io/command_line_command.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

// The text announces 2 points, then gives 10.5 Hz, 200 m/s, weight 1 and 20 Hz, 180 m/s, weight
// 0.8. Velocities are held in km/s, so 200 becomes 0.2.
TEST(CommandLine, OneCurveFromTheSiblingProgram) {
  auto s = MakeSession();
  EXPECT_EQ(ParseCommandLine(*s, "x -MASW1D-2-10.5-200-1-20-180-0.8"), 2);
  EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
  EXPECT_EQ(s->commandLine.linked, 1);
  ASSERT_EQ(s->commandLine.pointCount, 2);
  EXPECT_EQ(TakeCommandLineCurve(*s), 2);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 10.5f);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[0], 0.2f);
  EXPECT_FLOAT_EQ(s->data.weight[0], 1.0f);
  EXPECT_FLOAT_EQ(s->data.frequency[1], 20.0f);
  EXPECT_FLOAT_EQ(s->data.observedVelocity[1], 0.18f);
  EXPECT_FLOAT_EQ(s->data.weight[1], 0.8f);
  EXPECT_EQ(s->data.dataLoaded, 1);
}

// A section announcement carries no points of its own. Only an empty text leaves linked at 0; the
// malformed texts further down, even one without a dash, set it to 1.
TEST(CommandLine, SectionAnnouncementAndEmptyText) {
  auto s = MakeSession();
  EXPECT_EQ(ParseCommandLine(*s, "x -MASW2D"), 3);
  EXPECT_EQ(s->data.dataKind, DataKind::kSection);
  EXPECT_EQ(s->commandLine.pointCount, 0);
  EXPECT_EQ(ParseCommandLine(*s, ""), 0);
  EXPECT_EQ(s->commandLine.linked, 0);
}

// The first weight, 2, is limited to 1 and the second, 0.5, is kept.
TEST(CommandLine, NumericFormAndWeightsAboveOneClipped) {
  auto s = MakeSession();
  // The count is read one character after the kind, the values four characters on.
  EXPECT_EQ(ParseCommandLine(*s, "-1-002-12-300-2-13-310-0.5"), 0);
  EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
  ASSERT_EQ(TakeCommandLineCurve(*s), 2);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 12.0f);
  EXPECT_FLOAT_EQ(s->data.weight[0], 1.0f);
  EXPECT_FLOAT_EQ(s->data.weight[1], 0.5f);
}

// A kind other than 1 or 2 leaves the session a one-curve analysis without points, so a file path
// containing dashes is not mistaken for data. The dataKind column holds the number behind the
// DataKind value.
TEST(CommandLine, TheNumericFormTakesOnlyTheTwoKindsOfAnalysis) {
  struct Case {
    const char* text;
    int dataKind;
    int points;
  } cases[] = {
      {"-1-002-12-300-2-13-310-0.5", 1, 2},
      {"-2-001-12-300-2", 2, 1},
      {"/data/2024-05-13/site.pv", 1, 0},  // "2024" is no kind
      {"-5-002-12-300-2-13-310-0.5", 1, 0},
      {"-0-001-12-300-2", 1, 0},
      {"--1-001-12-300-2", 1, 0},
      {"-x", 1, 0},
  };
  for (const auto& c : cases) {
    auto s = MakeSession();
    EXPECT_EQ(ParseCommandLine(*s, c.text), 0) << c.text;
    EXPECT_EQ(s->data.dataKind, static_cast<DataKind>(c.dataKind)) << c.text;
    EXPECT_EQ(s->commandLine.pointCount, c.points) << c.text;
  }
}

// The announced count is only an upper limit. Points stop at the last complete triple, so
// "3-10-200-1-20" gives 1, and a count too large for a 32-bit integer also gives the 1 triple
// present. A list of 600 complete triples is cut to 500.
TEST(CommandLine, MalformedTextNeverReadsPastTheTextOrCapacity) {
  const std::string huge = "x -MASW1D-99999999999-1-2-3";
  std::string many = "x -MASW1D-600";
  for (int i = 0; i < 600; ++i) many += "-" + std::to_string(10 + i) + "-200-1";
  struct Case {
    std::string text;
    int points;
    int taken = -1;  // points held after taking, when not all of them
  } cases[] = {
      {"no dash at all", 0},
      {"x -MASW1D", 0},
      {"x -MASW1D-", 0},
      {"x -MASW1D-3-10-200-1-20", 1},  // fewer values than announced
      {huge, 1},
      {"x -MASW1D-2-10-nan-1-20-200-1", 2, 1},  // read; the NaN point is left out when taken
      {"-", 0},
      {"--", 0},
      {many, 500},
  };
  for (const auto& c : cases) {
    auto s = MakeSession();
    ParseCommandLine(*s, c.text);
    EXPECT_EQ(s->commandLine.linked, 1) << c.text;
    EXPECT_EQ(s->commandLine.pointCount, c.points) << c.text.substr(0, 40);
    EXPECT_EQ(TakeCommandLineCurve(*s), c.taken < 0 ? c.points : c.taken);
  }
}

// The points of the command line follow the rules of the curve file: invalid points are left
// out and counted, the rest sorted and equal frequencies merged, and one message tells it.
TEST(CommandLine, TheCurveIsCheckedSortedAndMergedAsAFileIs) {
  struct Case {
    const char* text;
    std::vector<float> frequencies;  // Hz, as held
    std::vector<float> velocities;   // km/s
    int invalid;
  } cases[] = {
      {"x -MASW1D-3-30-150-1-10-200-1-20-180-1", {10, 20, 30}, {0.2f, 0.18f, 0.15f}, 0},
      // 0 Hz, a velocity of 0, a NaN weight.
      {"x -MASW1D-5-0-150-1-10-200-1-12-0-1-14-190-nan-20-180-1", {10, 20}, {0.2f, 0.18f}, 3},
      // Two points at 10 Hz merge into one.
      {"x -MASW1D-3-10-200-1-20-180-1-10-220-1", {10, 20}, {0.21f, 0.18f}, 0},
      {"x -MASW1D-2-inf-200-1-20-inf-1", {}, {}, 2},
  };
  // A merged point takes the mean velocity: 200 and 220 m/s at 10 Hz, both with weight 1, give
  // 0.21 km/s.
  for (const auto& c : cases) {
    auto s = MakeSession();
    ParseCommandLine(*s, c.text);
    ReadNotes notes;
    EXPECT_EQ(TakeCommandLineCurve(*s, &notes), static_cast<int>(c.frequencies.size())) << c.text;
    EXPECT_EQ(notes.invalidPoints, c.invalid) << c.text;
    for (size_t i = 0; i < c.frequencies.size(); ++i) {
      EXPECT_FLOAT_EQ(s->data.frequency[i], c.frequencies[i]) << c.text;
      EXPECT_FLOAT_EQ(s->data.observedVelocity[i], c.velocities[i]) << c.text;
    }
    // When all points are invalid there is no first or last frequency to compare, and front() on
    // an empty vector is undefined.
    if (!c.frequencies.empty()) {
      EXPECT_FLOAT_EQ(s->data.firstFrequency, c.frequencies.front()) << c.text;
      EXPECT_FLOAT_EQ(s->data.lastFrequency, c.frequencies.back()) << c.text;
      EXPECT_GT(s->data.frequencyStep, 0.0f) << c.text;
    }
  }
}

// A frequency of 0 and a NaN frequency are both invalid, so one point of three remains and a
// single message covers the two.
TEST(CommandLine, WhatWasLeftOutIsToldOnce) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ParseCommandLine(*s, "x -MASW1D-3-0-150-1-10-200-1-nan-180-1");
  test::ScriptedHost host;
  EXPECT_EQ(TakeCommandLineCurve(*s, host), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("2 points with an invalid value"), std::string::npos) << host.messages[0];
}

}  // namespace
}  // namespace tavrin
