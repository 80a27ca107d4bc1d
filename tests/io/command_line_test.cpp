#include <gtest/gtest.h>

#include <string>

#include "core/session.h"
#include "io/command_line.h"

namespace tavrin {
namespace {

TEST(CommandLine, OneCurveFromTheSiblingProgram) {
  auto s = MakeSession();
  EXPECT_EQ(ParseCommandLine(*s, "x -MASW1D-2-10.5-200-1-20-180-0.8"), 2);
  EXPECT_EQ(s->data.dataKind, 1);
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

TEST(CommandLine, SectionAnnouncementAndEmptyText) {
  auto s = MakeSession();
  EXPECT_EQ(ParseCommandLine(*s, "x -MASW2D"), 3);
  EXPECT_EQ(s->data.dataKind, 2);
  EXPECT_EQ(s->commandLine.pointCount, 0);
  EXPECT_EQ(ParseCommandLine(*s, ""), 0);
  EXPECT_EQ(s->commandLine.linked, 0);
}

TEST(CommandLine, NumericFormAndWeightsAboveOneClipped) {
  auto s = MakeSession();
  // The count is read one character after the kind, the values four characters on.
  EXPECT_EQ(ParseCommandLine(*s, "-1-002-12-300-2-13-310-0.5"), 0);
  EXPECT_EQ(s->data.dataKind, 1);
  ASSERT_EQ(TakeCommandLineCurve(*s), 2);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 12.0f);
  EXPECT_FLOAT_EQ(s->data.weight[0], 1.0f);
  EXPECT_FLOAT_EQ(s->data.weight[1], 0.5f);
}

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
    EXPECT_EQ(s->data.dataKind, c.dataKind) << c.text;
    EXPECT_EQ(s->commandLine.pointCount, c.points) << c.text;
  }
}

TEST(CommandLine, MalformedTextNeverReadsPastTheTextOrCapacity) {
  const std::string huge = "x -MASW1D-99999999999-1-2-3";
  std::string many = "x -MASW1D-600";
  for (int i = 0; i < 600; ++i) many += "-10-200-1";
  struct Case {
    std::string text;
    int points;
  } cases[] = {
      {"no dash at all", 0},
      {"x -MASW1D", 0},
      {"x -MASW1D-", 0},
      {"x -MASW1D-3-10-200-1-20", 1},  // fewer values than announced
      {huge, 1},
      {"x -MASW1D-2-10-nan-1-20-200-1", 0},
      {"-", 0},
      {"--", 0},
      {many, 500},
  };
  for (const auto& c : cases) {
    auto s = MakeSession();
    ParseCommandLine(*s, c.text);
    EXPECT_EQ(s->commandLine.linked, 1) << c.text;
    EXPECT_EQ(s->commandLine.pointCount, c.points) << c.text.substr(0, 40);
    EXPECT_EQ(TakeCommandLineCurve(*s), c.points);
  }
}

}  // namespace
}  // namespace tavrin
