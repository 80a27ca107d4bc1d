/*
 * Covers three ways of smoothing dispersion curves: a three-point filter along each curve,
 * blending each curve with the section's average, and a median filter across neighbouring curves
 * and frequencies. The last two first gather the section's distinct frequencies into one sorted
 * list and fail if it does not fit. Section curves are held in m/s and the point table of the
 * current curve in km/s, so the tests also check that the table is reloaded after the section
 * changes. Commands that write a text file do so in the working folder, which the fixture points
 * at a temporary one.
 */
#include "editing/curve_smoothing.h"
#include "editing/curve_smoothing_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/scripted_host.h"
#include "support/section_fixture.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::CurvePoints;
using test::ScriptedHost;
using test::SetCurve;
using test::TempDir;

// Messages are switched to English because tests search their text. The session starts outside
// section mode; UseSection has to be called before the section commands will do anything.
struct CurveSmoothing : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    s->workingFolder = dir.path();
  }
  void UseSection() {
    s->data.dataKind = DataKind::kSection;
    s->data.currentCurve = 0;
  }
};

struct PassCase {
  std::vector<float> in;
  std::vector<float> out;
};

TEST(ThreePointFilter, EndsUseTheirOneNeighbourScaledBackToUnitWeight) {
  const PassCase cases[] = {
      // (0.4*0.2 + 0.3*0.3)/0.7 and (0.4*0.3 + 0.3*0.2)/0.7
      {{0.2f, 0.3f}, {0.242857f, 0.257143f}},
      // A straight line keeps its interior; the ends are pulled inwards.
      {{0.1f, 0.2f, 0.3f, 0.4f}, {0.142857f, 0.2f, 0.3f, 0.357143f}},
      // 0.3*(0.1+0.1) + 0.4*0.5 in the middle, (0.4*0.1 + 0.3*0.5)/0.7 at the ends.
      {{0.1f, 0.5f, 0.1f}, {0.2714286f, 0.26f, 0.2714286f}},
      // A single point has no neighbour and stays.
      {{0.25f}, {0.25f}},
  };
  for (const auto& c : cases) {
    std::vector<float> v = c.in;
    // The pass works in place but must read unfiltered neighbours. In the third case the middle is
    // 0.26; using the already filtered first point, 0.2714, would give 0.311.
    ThreePointPass(v.data(), static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.out[i], 2e-6) << "point " << i << " of " << c.in.size();
  }
}

TEST_F(CurveSmoothing, SingleCurveGetsTheConfiguredNumberOfPasses) {
  // Two points: each pass keeps the mean 0.25 and divides the difference by 7.
  AnalysisData& d = s->data;
  d.pointCount = 2;
  d.frequency[0] = 5.0f;
  d.frequency[1] = 8.0f;
  d.observedVelocity[0] = 0.2f;
  d.observedVelocity[1] = 0.3f;
  // The expected values depend on this default. Three passes divide the difference by 7 x 7 x 7 =
  // 343, so half of it, 0.05, shrinks to about 0.000146 and the velocities end near 0.24985 and
  // 0.25015.
  ASSERT_EQ(d.smoothingPasses, 3);
  SmoothIndividualCurvesCommand(*s, host);
  EXPECT_NEAR(d.observedVelocity[0], 0.25 - 0.05 / 343.0, 1e-6);
  EXPECT_NEAR(d.observedVelocity[1], 0.25 + 0.05 / 343.0, 1e-6);
  EXPECT_FLOAT_EQ(d.frequency[0], 5.0f);
  EXPECT_FLOAT_EQ(d.frequency[1], 8.0f);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CurveSmoothing, EverySectionCurveIsSmoothedAndTheCurrentCurveReloaded) {
  UseSection();
  SectionModel& sec = s->section;
  SetCurve(sec, 0, {{5, 200}, {8, 300}});
  SetCurve(sec, 1, {{6, 400}, {9, 400}, {12, 100}});
  sec.layerNodes = 2;
  sec.columnVs[1][0] = 0.15f;
  sec.columnVs[1][1] = 0.35f;
  sec.columnVs[1][2] = 0.35f;
  sec.boundaryElevation[1][1] = -4.0f;
  sec.boundaryElevation[1][2] = -10.0f;
  // Curve 1 is made current so that a reload that always took curve 0 would be noticed.
  s->data.currentCurve = 1;
  s->data.smoothingPasses = 1;
  SmoothIndividualCurvesCommand(*s, host);

  EXPECT_NEAR(sec.curveVelocity[0][0], 242.857f, 1e-3);
  EXPECT_NEAR(sec.curveVelocity[0][1], 257.143f, 1e-3);
  EXPECT_NEAR(sec.curveVelocity[1][0], 400.0f, 1e-3);
  // The interior point is 0.3 x 400 + 0.4 x 400 + 0.3 x 100 = 310, and it reappears as 0.31 km/s
  // in the point table.
  EXPECT_NEAR(sec.curveVelocity[1][1], 310.0f, 1e-3);
  EXPECT_NEAR(sec.curveVelocity[1][2], (0.4f * 100 + 0.3f * 400) * 1.4285713f, 1e-3);
  EXPECT_FLOAT_EQ(sec.curveFrequency[1][2], 12.0f);
  // The point table and the model are those of curve 1.
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.pointCount, 3);
  EXPECT_NEAR(d.observedVelocity[1], 0.31f, 1e-6);
  EXPECT_EQ(d.layerCount, 2);
  EXPECT_FLOAT_EQ(d.vs[1], 0.35f);
  // The boundary at an elevation of -4 m becomes a depth of 0.004 km: sign turned, metres to
  // kilometres.
  EXPECT_FLOAT_EQ(d.depth[1], 0.004f);
  EXPECT_EQ(host.redraws, 1);
}

TEST(FrequencyListTest, FrequenciesCloserThanTenMicrohertzAreOne) {
  struct Case {
    std::vector<float> seen;      // in visiting order
    std::vector<float> expected;  // the list
  };
  const Case cases[] = {
      {{10.0f, 10.000005f, 5.0f}, {5.0f, 10.0f}},
      {{10.000005f, 10.0f}, {10.000005f}},  // the first value seen stands for both
      {{10.0f, 10.00002f}, {10.0f, 10.00002f}},
      {{30.0f, 10.0f, 20.0f, 10.0f}, {10.0f, 20.0f, 30.0f}},
  };
  for (const auto& c : cases) {
    auto sec = std::make_unique<SectionModel>();
    std::vector<std::pair<float, float>> pts;
    for (float f : c.seen) pts.emplace_back(f, 100.0f);
    // Spread over two curves to cover the visiting order across curves.
    const size_t half = pts.size() / 2;
    // With two values each curve gets one, so the tolerance is also tested between curves; curve 0
    // is visited first.
    test::SetCurve(*sec, 0, {pts.begin(), pts.begin() + half});
    test::SetCurve(*sec, 1, {pts.begin() + half, pts.end()});
    FrequencyList list;
    ASSERT_EQ(BuildFrequencyList(*sec, list), static_cast<int>(c.expected.size()));
    // Compared exactly, because an entry must be one of the values seen, not a mean of the values
    // it stands for.
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(list.value[i], c.expected[i]);
  }
}

TEST_F(CurveSmoothing, MultiCurveSmoothingBlendsEachCurveWithTheSectionAverage) {
  UseSection();
  SectionModel& sec = s->section;
  SetCurve(sec, 0, {{10, 100}});
  SetCurve(sec, 1, {{10, 200}});
  SetCurve(sec, 2, {{10, 300}});
  EXPECT_EQ(SmoothMultipleCurvesCommand(*s, host), (CountedResult{CommandResult::kDone, 1}));
  // The section average is 200 and each curve moves halfway to it: (100 + 200) / 2 = 150 here,
  // while the middle curve is already on the average.
  EXPECT_NEAR(sec.curveVelocity[0][0], 150.0f, 1e-3);
  EXPECT_NEAR(sec.curveVelocity[1][0], 200.0f, 1e-3);
  EXPECT_NEAR(sec.curveVelocity[2][0], 250.0f, 1e-3);
  EXPECT_EQ(TempDir::Read(dir / "AverageDispersionCurve.txt"), "3 10.000000 0.200000 \n");
  EXPECT_NEAR(s->data.observedVelocity[0], 0.15f, 1e-6);  // the point table follows curve 0
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(CurveSmoothing, CurveLackingAFrequencyGainsThePointOfTheAverage) {
  UseSection();
  SectionModel& sec = s->section;
  SetCurve(sec, 0, {{10, 100}, {20, 400}});
  SetCurve(sec, 1, {{10, 300}});
  SmoothMultipleCurvesCommand(*s, host);
  // Each line holds the number of contributing curves, the frequency and the mean in km/s. Only
  // curve 0 has 20 Hz, so the mean there is its own 400, which curve 1 then takes over unblended.
  EXPECT_EQ(TempDir::Read(dir / "AverageDispersionCurve.txt"),
            "2 10.000000 0.200000 \n1 20.000000 0.400000 \n");
  const auto c0 = CurvePoints(sec, 0);
  const auto c1 = CurvePoints(sec, 1);
  ASSERT_EQ(c0.size(), 2u);
  EXPECT_NEAR(c0[0].second, 150.0f, 1e-3);
  EXPECT_NEAR(c0[1].second, 400.0f, 1e-3);
  ASSERT_EQ(c1.size(), 2u);
  EXPECT_NEAR(c1[0].second, 250.0f, 1e-3);
  EXPECT_FLOAT_EQ(c1[1].first, 20.0f);
  EXPECT_NEAR(c1[1].second, 400.0f, 1e-3);
}

// Two comparisons of different strictness meet here: the average merges frequencies within the
// tolerance, but blending looks for the exact frequency in the curve. Curve 1 therefore takes the
// average's 200 as a new point and its 300 stays unblended.
TEST_F(CurveSmoothing, NearlyEqualFrequencyCountsInTheAverageButStaysItsOwnPoint) {
  UseSection();
  SectionModel& sec = s->section;
  SetCurve(sec, 0, {{10.0f, 100}});
  SetCurve(sec, 1, {{10.000005f, 300}});
  SmoothMultipleCurvesCommand(*s, host);
  EXPECT_EQ(TempDir::Read(dir / "AverageDispersionCurve.txt"), "2 10.000000 0.200000 \n");
  // The average sits at 10 Hz exactly, so curve 1 keeps its point and gains one beside it.
  const auto c1 = CurvePoints(sec, 1);
  ASSERT_EQ(c1.size(), 2u);
  EXPECT_FLOAT_EQ(c1[0].first, 10.0f);
  EXPECT_NEAR(c1[0].second, 200.0f, 1e-3);
  EXPECT_FLOAT_EQ(c1[1].first, 10.000005f);
  EXPECT_NEAR(c1[1].second, 300.0f, 1e-3);
}

TEST_F(CurveSmoothing, SectionTooRichForTheFrequencyListIsLeftAlone) {
  UseSection();
  SectionModel& sec = s->section;
  for (int k = 0; k < 3; ++k) {
    std::vector<std::pair<float, float>> pts;
    // The offsets of 0.3 Hz keep the curves' frequencies apart, so three curves of 200 points make
    // 600 distinct ones, above the limit of 500.
    for (int i = 0; i < 200; ++i) pts.emplace_back(1.0f + k * 0.3f + i, 200.0f);
    SetCurve(sec, k, pts);
  }
  EXPECT_EQ(SmoothMultipleCurvesCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_TRUE(host.Said("more than 500 distinct frequencies"));
  EXPECT_EQ(sec.curvePointCount[0], 200);
  EXPECT_FALSE(std::filesystem::exists(dir / "AverageDispersionCurve.txt"));
  EXPECT_EQ(MedianFilterCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_FLOAT_EQ(sec.curveVelocity[2][199], 200.0f);
}

TEST_F(CurveSmoothing, SmoothingThatWouldOverfillACurveChangesNothing) {
  UseSection();
  SectionModel& sec = s->section;
  std::vector<std::pair<float, float>> a, b;
  for (int i = 0; i < 150; ++i) {
    a.emplace_back(1.0f + i, 200.0f);
    b.emplace_back(1.5f + i, 300.0f);
  }
  // The 300 distinct frequencies fit the list, but each curve would gain the other's 150 and reach
  // 300 points. The limit has to be checked before anything is stored, since both curves must keep
  // their 150 points.
  SetCurve(sec, 0, a);
  SetCurve(sec, 1, b);
  EXPECT_EQ(SmoothMultipleCurvesCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_TRUE(host.Said("Curve 0 would hold more than 201 points"));
  EXPECT_EQ(sec.curvePointCount[0], 150);
  EXPECT_EQ(sec.curvePointCount[1], 150);
  EXPECT_FLOAT_EQ(sec.curveVelocity[1][149], 300.0f);
}

TEST(WindowMedianTest, DuplicatesCollapseAndNegativeValuesAreIgnored) {
  struct Case {
    std::vector<float> window;
    float median;
  };
  // Collapsing duplicates changes the result: 100, 100, 100, 200 counts as 100 and 200, giving 150
  // instead of 100. An even number of values yields the mean of the middle two. The result -0.1
  // means that no usable value was left.
  const Case cases[] = {
      {{100, 100, 100, 200}, 150},
      {{300}, 300},
      {{3, 1, 2}, 2},
      {{100, 100.005f, 300}, 200},  // 100.005 is within 0.01 of 100
      {{-5, 40, 20}, 30},
      {{0, 10}, 5},  // zero is not negative
      {{-5}, -0.1f},
      {{}, -0.1f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(WindowMedian(c.window.data(), static_cast<int>(c.window.size())), c.median)
        << "window of " << c.window.size();
}

TEST_F(CurveSmoothing, MedianFilterUsesUnfilteredNeighboursInCurveAndFrequency) {
  UseSection();
  SectionModel& sec = s->section;
  // v = 100 (j+1) + 10 l at 10, 20, 30 Hz, with a spike of 1000 in the middle.
  for (int j = 0; j < 3; ++j)
    SetCurve(sec, j, {{10, 100.0f * (j + 1)}, {20, 100.0f * (j + 1) + 10}, {30, 100.0f * (j + 1) + 20}});
  // The window is a cross that reaches two steps along curves and frequencies, not only the
  // nearest neighbours. For curve 0 at 10 Hz it holds 100, then 200 and 110 one step away, then
  // 300 and 120 two steps away; sorted, the middle is 120.
  sec.curveVelocity[1][1] = 1000.0f;
  EXPECT_EQ(MedianFilterCommand(*s, host), (CountedResult{CommandResult::kDone, 9}));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0], "nFrequency=3");
  EXPECT_FLOAT_EQ(sec.curveVelocity[1][1], 220.0f);  // 1000 310 110 220 200
  EXPECT_FLOAT_EQ(sec.curveVelocity[0][0], 120.0f);  // 100 200 110 300 120
  // After the spike in filtering order, still against the spike: 220 320 120 1000 200.
  EXPECT_FLOAT_EQ(sec.curveVelocity[1][2], 220.0f);
  EXPECT_FLOAT_EQ(sec.curveVelocity[2][1], 310.0f);  // 310 1000 320 300 110
  const std::string log = TempDir::Read(dir / "median_filter.txt");
  EXPECT_NE(log.find("1 1 : 1000.000000  310.000000  110.000000  220.000000  200.000000 : 220.000000\n"),
            std::string::npos)
      << log;
  // At the corner the window holds only the neighbours inside the section and the list.
  EXPECT_EQ(log.rfind("0 0 : 100.000000  200.000000  110.000000  300.000000  120.000000 : 120.000000\n", 0), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9);
}

// The window holds just the point itself, so its median is the value already there, and the log
// line lists a single entry.
TEST_F(CurveSmoothing, PointWithoutNeighboursKeepsItsValue) {
  UseSection();
  SetCurve(s->section, 0, {{10, 123.5f}});
  MedianFilterCommand(*s, host);
  EXPECT_FLOAT_EQ(s->section.curveVelocity[0][0], 123.5f);
  EXPECT_EQ(TempDir::Read(dir / "median_filter.txt"), "0 0 : 123.500000 : 123.500000\n");
}

TEST_F(CurveSmoothing, SectionCommandsNeedASection) {
  EXPECT_FALSE(SmoothMultipleCurvesEnabled(*s));
  EXPECT_FALSE(MedianFilterEnabled(*s));
  SetCurve(s->section, 0, {{10, 100}});
  SetCurve(s->section, 1, {{10, 300}});
  // The commands check the data kind themselves, not only through the enabling functions: they
  // return as cancelled and leave the curves alone.
  EXPECT_EQ(SmoothMultipleCurvesCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_EQ(MedianFilterCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_FLOAT_EQ(s->section.curveVelocity[0][0], 100.0f);
  UseSection();
  EXPECT_TRUE(SmoothMultipleCurvesEnabled(*s));
  EXPECT_TRUE(MedianFilterEnabled(*s));
}

}  // namespace
}  // namespace tavrin
