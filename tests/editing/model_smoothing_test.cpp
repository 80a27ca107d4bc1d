/*
 * Checks the commands that average or smooth the velocity grid of a section and the one that
 * reports its roughness. SetGrid fills the grid and its counts, a command or the underlying
 * function rewrites columnVs in place, and the results are compared with means worked out by hand.
 * The smoothing commands need section data, whereas the smoothness report runs for other data too
 * and writes the same text to a file and a message. The last entry of a column repeats the
 * half-space above it, which is why several expectations treat the final two entries alike.
 */
#include "editing/model_smoothing_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

struct ModelSmoothing : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  SectionModel& sec = s->section;
  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
    s->data.dataKind = DataKind::kSection;
  }
  // Columns given top entry first, each with layers + 1 entries.
  void SetGrid(const std::vector<std::vector<float>>& columns) {
    // The two column counts are kept equal here. Columns must be given, and be of equal length,
    // because the layer count is read from the first one alone.
    sec.boundaryColumnCount = sec.velocityColumnCount = static_cast<int>(columns.size());
    sec.layerNodes = static_cast<int>(columns[0].size()) - 1;
    for (size_t j = 0; j < columns.size(); ++j)
      for (size_t k = 0; k < columns[j].size(); ++k) sec.columnVs[j][k] = columns[j][k];
  }
};

TEST_F(ModelSmoothing, TwoColumnsAveragedAndSmoothedAcross) {
  SetGrid({{0.2f, 0.2f}, {0.4f, 0.4f}});
  sec.columnVs[2][0] = 9.0f;  // outside the grid
  EXPECT_EQ(HorizontalSmoothingCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  // An end column counts twice against its one neighbour: (2 x 0.2 + 0.4) / 3 = 0.266667, and (0.2
  // + 2 x 0.4) / 3 = 0.333333 on the other side.
  EXPECT_NEAR(sec.columnVs[0][0], 0.266667f, 1e-6);
  EXPECT_NEAR(sec.columnVs[1][0], 0.333333f, 1e-6);
  EXPECT_NEAR(sec.columnVs[1][1], 0.333333f, 1e-6);  // the repeated half-space too
  // Smoothing has overwritten the grid, so it is set again before averaging, which gives every
  // column the mean (0.2 + 0.4) / 2 = 0.3.
  SetGrid({{0.2f, 0.2f}, {0.4f, 0.4f}});
  EXPECT_EQ(HorizontalAveragingCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  EXPECT_NEAR(sec.columnVs[0][0], 0.3f, 1e-7);
  EXPECT_NEAR(sec.columnVs[1][1], 0.3f, 1e-7);
  EXPECT_FLOAT_EQ(sec.columnVs[2][0], 9.0f);
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(ModelSmoothing, InteriorColumnsTakeTheOneTwoOneMean) {
  // The middle column becomes (0.1 + 2 x 0.5 + 0.3) / 4 = 0.35. The last one must still use the
  // old 0.5 of its neighbour, so the pass has to work from unsmoothed values.
  SetGrid({{0.1f, 0.1f}, {0.5f, 0.5f}, {0.3f, 0.3f}});
  SmoothColumnsHorizontally(sec.columnVs, 3, 1);
  EXPECT_NEAR(sec.columnVs[0][0], (0.2 + 0.5) / 3, 1e-6);
  EXPECT_NEAR(sec.columnVs[1][0], (0.1 + 1.0 + 0.3) / 4, 1e-6);
  EXPECT_NEAR(sec.columnVs[2][0], (0.5 + 0.6) / 3, 1e-6);
}

// Going down, the top entry is (2 x v0 + v1) / 3 and the inner ones take the 1-2-1 mean. In the
// second case 0.4 becomes (0.1 + 0.8 + 0.2) / 4 = 0.275 from the original 0.1, not from the
// already smoothed 0.2.
TEST_F(ModelSmoothing, VerticalSmoothingLeavesTheHalfSpace) {
  struct Case {
    std::vector<float> column, smoothed;
  };
  const Case cases[] = {
      {{0.1f, 0.2f, 0.3f, 0.3f}, {0.133333f, 0.2f, 0.3f, 0.3f}},
      {{0.1f, 0.4f, 0.2f, 0.6f, 0.6f}, {0.2f, 0.275f, 0.35f, 0.6f, 0.6f}},
      {{0.1f, 0.4f, 0.4f}, {0.2f, 0.4f, 0.4f}},  // one layer above the half-space
      {{0.25f, 0.25f}, {0.25f, 0.25f}},  // the half-space alone
  };
  for (const auto& c : cases) {
    SetGrid({c.column});
    VerticalSmoothingCommand(*s, host);
    for (size_t k = 0; k < c.column.size(); ++k)
      EXPECT_NEAR(sec.columnVs[0][k], c.smoothed[k], 1e-6) << "entry " << k << " of " << c.column.size();
  }
}

// Without a neighbour there is nothing to mix in, and the entries of the column must not be
// blended with each other.
TEST_F(ModelSmoothing, SingleColumnStaysUnderHorizontalSmoothing) {
  SetGrid({{0.1f, 0.3f, 0.3f}});
  HorizontalSmoothingCommand(*s, host);
  EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.1f);
  EXPECT_FLOAT_EQ(sec.columnVs[0][1], 0.3f);
}

TEST_F(ModelSmoothing, RepeatedHorizontalSmoothingTendsToAUniformModel) {
  SetGrid({{0.1f, 0.1f}, {0.9f, 0.9f}, {0.2f, 0.2f}, {0.6f, 0.6f}, {0.3f, 0.3f}});
  auto spread = [&] {
    float lo = 10, hi = 0;
    for (int j = 0; j < 5; ++j) lo = std::min(lo, sec.columnVs[j][0]), hi = std::max(hi, sec.columnVs[j][0]);
    return hi - lo;
  };
  float previous = spread();
  for (int pass = 0; pass < 200; ++pass) {
    SmoothColumnsHorizontally(sec.columnVs, 5, 1);
    const float now = spread();
    // Each new value is a weighted mean of old ones, so the range cannot widen; the 1e-7 only
    // allows for float rounding.
    ASSERT_LE(now, previous + 1e-7f) << "pass " << pass;
    previous = now;
  }
  EXPECT_LT(previous, 1e-4f);
}

TEST_F(ModelSmoothing, SmoothnessIsTheRmsDifferenceAcrossAndDown) {
  // Across: sqrt((0.2² + 0.2²)/2) = 0.2 and sqrt((0 + 0.3²)/2); down: sqrt((0.1² + 0.1² + 0.4²)/3).
  SetGrid({{0.1f, 0.2f, 0.2f}, {0.3f, 0.2f, 0.2f}, {0.1f, 0.5f, 0.5f}});
  s->data.dataKind = DataKind::kOneCurve;  // always available
  EXPECT_EQ(SmoothnessCommand(*s, host), CommandResult::kDone);
  // Each line holds the value across and then the value down for one layer. The last line has no
  // value down because nothing but the repeated half-space lies beneath it.
  const std::string expected = "0.200000 0.244949 \n0.212132 \n";
  EXPECT_EQ(TempDir::Read(dir / "smoothness.txt"), expected);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], expected);
}

TEST_F(ModelSmoothing, UniformGridHasNoLateralRoughness) {
  // Four entries give three lines, so the repeated half-space is not measured as a layer of its
  // own.
  SetGrid({{0.1f, 0.2f, 0.4f, 0.4f}, {0.1f, 0.2f, 0.4f, 0.4f}, {0.1f, 0.2f, 0.4f, 0.4f}});
  std::string text;
  ASSERT_TRUE(SmoothnessText(sec.columnVs, 3, 3, &text));
  EXPECT_EQ(text, "0.000000 0.100000 \n0.000000 0.200000 \n0.000000 \n");
}

TEST_F(ModelSmoothing, SmoothnessOfOneColumnAndOfNoGrid) {
  std::string text;
  SetGrid({{0.1f, 0.3f, 0.3f}});
  ASSERT_TRUE(SmoothnessText(sec.columnVs, 1, 2, &text));
  // One column has no pairs across, and the result must be 0 rather than a division by zero pairs.
  EXPECT_EQ(text, "0.000000 0.200000 \n0.000000 \n");
  sec.velocityColumnCount = 0;
  EXPECT_EQ(SmoothnessCommand(*s, host), CommandResult::kFailed);
  EXPECT_TRUE(host.Said("There is no velocity section to measure."));
  // The missing grid has to be noticed before the output file is created.
  EXPECT_FALSE(std::filesystem::exists(dir / "smoothness.txt"));
}

// The three smoothing commands have no expectation on their results: they pass by returning
// without touching memory outside the grid. The fixture's section kind matters, since otherwise
// they would be refused before reading the counts.
TEST_F(ModelSmoothing, CountsPastTheAllocationAreCut) {
  sec.boundaryColumnCount = 100000;
  sec.layerNodes = 5000;
  HorizontalAveragingCommand(*s, host);
  HorizontalSmoothingCommand(*s, host);
  VerticalSmoothingCommand(*s, host);
  sec.velocityColumnCount = -3;
  EXPECT_EQ(SmoothnessCommand(*s, host), CommandResult::kFailed);
}

TEST_F(ModelSmoothing, SmoothingNeedsASection) {
  EXPECT_TRUE(ModelSmoothingEnabled(*s));
  s->data.dataKind = DataKind::kOneCurve;
  EXPECT_FALSE(ModelSmoothingEnabled(*s));
  SetGrid({{0.2f, 0.2f}, {0.4f, 0.4f}});
  EXPECT_EQ(HorizontalAveragingCommand(*s, host).result, CommandResult::kFailed);
  // The refusal must come before any change, so the grid keeps its values and no redraw is
  // requested.
  EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.2f);
  EXPECT_EQ(host.redraws, 0);
}

}  // namespace
}  // namespace tavrin
