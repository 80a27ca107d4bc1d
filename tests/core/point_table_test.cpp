/*
 * Checks the working table of frequency and velocity points: sorting, merging, deleting, marking,
 * and its exchange with the curves and columns of a section. The section holds metres and m/s
 * while the table holds km and km/s, so the load and store tests cover a factor of 1000 in both
 * directions. Data goes from section to table through LoadCurve and back through StoreColumn and
 * StoreCurvePoints, while AppendToSection merges records straight into the section's curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/point_table.h"
#include "core/session.h"

namespace tavrin {
namespace {

// Refills the table from index 0 and leaves the marks as they were. Each tuple is frequency,
// velocity in km/s and group number.
void SetPoints(AnalysisData& d, std::initializer_list<std::tuple<float, float, int>> pts) {
  d.pointCount = 0;
  for (auto [f, v, g] : pts) {
    d.frequency[d.pointCount] = f;
    d.observedVelocity[d.pointCount] = v;
    d.groupNo[d.pointCount] = g;
    d.weight[d.pointCount] = 1.0f;
    ++d.pointCount;
  }
}

TEST(SortAndMerge, EqualFrequenciesBecomeTheirMean) {
  AnalysisData d;
  SetPoints(d, {{7, 0.3f, 3}, {5, 0.2f, 1}, {5, 0.4f, 2}});
  SortPoints(d);
  // Stable: the two 5 Hz points keep their input order.
  EXPECT_EQ(d.groupNo[0], 1);
  EXPECT_EQ(d.groupNo[1], 2);
  // The 5 Hz pair becomes one record at (0.2 + 0.4) / 2 = 0.3, and the 7 Hz point moves up from
  // index 2 to 1.
  EXPECT_EQ(MergeEqualFrequencies(d), 2);
  EXPECT_FLOAT_EQ(d.frequency[0], 5.0f);
  EXPECT_FLOAT_EQ(d.observedVelocity[0], 0.3f);
  EXPECT_EQ(d.groupNo[0], 1);  // the group's first record
  EXPECT_FLOAT_EQ(d.frequency[1], 7.0f);
  EXPECT_FLOAT_EQ(d.observedVelocity[1], 0.3f);
}

TEST(SortAndMerge, NaNFrequenciesNeverLoseOrDuplicatePoints) {
  // A less-than with a NaN is false both ways, so on its own it is no valid ordering for a sort.
  // The velocities 1 to 5 act as labels: one record overwritten by another would move the sum away
  // from 15.
  PointRecord r[5] = {{0, 1, 3}, {0, 2, std::numeric_limits<float>::quiet_NaN()}, {0, 3, 1},
                      {0, 4, 2}, {0, 5, std::numeric_limits<float>::quiet_NaN()}};
  SortRecords(r, 5);
  float sum = 0;
  for (auto& x : r) sum += x.observedVelocity;
  EXPECT_FLOAT_EQ(sum, 15.0f);  // a permutation of the input
  // The numbers in order, the NaNs after them.
  EXPECT_FLOAT_EQ(r[0].frequency, 1.0f);
  EXPECT_FLOAT_EQ(r[1].frequency, 2.0f);
  EXPECT_FLOAT_EQ(r[2].frequency, 3.0f);
  EXPECT_TRUE(std::isnan(r[3].frequency) && std::isnan(r[4].frequency));
}

TEST(DeletePoint, ShiftsLaterPointsAndMarks) {
  AnalysisData d;
  SetPoints(d, {{5, 0.1f, 0}, {6, 0.2f, 0}, {7, 0.3f, 0}});
  // The mark has to travel with its point: once index 0 is gone, the 7 Hz point and its mark sit
  // at index 1.
  d.pointMark[2] = 1.0f;
  DeletePoint(d, 0);
  EXPECT_EQ(d.pointCount, 2);
  EXPECT_FLOAT_EQ(d.frequency[0], 6.0f);
  EXPECT_EQ(IsMarked(d, 1), 1);
  DeletePoint(d, 1);  // the last point: only the count changes
  DeletePoint(d, 0);
  EXPECT_EQ(d.pointCount, 0);
  DeletePoint(d, 0);  // nothing left: no effect
  EXPECT_EQ(d.pointCount, 0);
}

TEST(Marks, ToggleAndClear) {
  AnalysisData d;
  d.pointCount = 3;
  ToggleMark(d, 1);
  EXPECT_EQ(IsMarked(d, 1), 1);
  EXPECT_EQ(IsMarked(d, 0), 0);
  ToggleMark(d, 1);
  EXPECT_EQ(IsMarked(d, 1), 0);
  ToggleMark(d, 2);
  ClearMarks(d);
  EXPECT_EQ(IsMarked(d, 2), 0);
  // An index far beyond the three points reads as unmarked.
  EXPECT_EQ(IsMarked(d, 600), 0);
}

// Two curves with points at 10, 15 and 20 Hz and 300, 250 and 200 m/s. Only column 1 gets
// elevations and velocities here, which leaves column 0 as the target for a store.
struct SectionFixture : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  void SetUp() override {
    SectionModel& m = s->section;
    m.curveCount = 2;
    for (int k = 0; k < 2; ++k) {
      m.curvePosition[k] = 10.0f * k;
      m.curveSpread[k] = 24.0f;
      m.curvePointCount[k] = 3;
      for (int i = 0; i < 3; ++i) {
        m.curveFrequency[k][i] = 10.0f + 5 * i;
        m.curveVelocity[k][i] = 300.0f - 50 * i;
        m.curveWeight[k][i] = 0.5f;
        m.curveTag[k][i] = 2000;
      }
    }
    m.layerNodes = 3;
    m.boundaryElevation[1][0] = 100.0f;
    m.boundaryElevation[1][1] = 98.0f;
    m.boundaryElevation[1][2] = 95.0f;
    m.boundaryElevation[1][3] = 90.0f;
    for (int i = 0; i <= 3; ++i) m.columnVs[1][i] = 0.1f * (i + 1);
  }
};

TEST_F(SectionFixture, LoadCurveTakesPointsAndColumn) {
  AnalysisData& d = s->data;
  // The return value is the middle of the spread: 10 + 24 / 2 = 22.
  EXPECT_FLOAT_EQ(LoadCurve(d, s->section, 1), 22.0f);
  EXPECT_EQ(d.pointCount, 3);
  EXPECT_FLOAT_EQ(d.observedVelocity[0], 0.3f);
  // A third of the wavelength: 0.3 km/s / 10 Hz = 0.03 km, so 0.01 km.
  EXPECT_NEAR(d.pseudoDepth[0], 0.3 / 10 / 3, 1e-7);
  EXPECT_EQ(d.layerCount, 3);
  // Elevations become depths in km: (100 - 98) / 1000 = 0.002.
  EXPECT_FLOAT_EQ(d.depth[1], 0.002f);  // below the column's own surface node
  EXPECT_FLOAT_EQ(d.depth[3], 0.010f);
  EXPECT_FLOAT_EQ(d.vs[3], 0.4f);  // the repeated half-space
  EXPECT_FLOAT_EQ(d.frequencyStep, 5.0f);
}

TEST_F(SectionFixture, StoreColumnWritesElevationsFromDepths) {
  AnalysisData& d = s->data;
  LoadCurve(d, s->section, 1);
  StoreColumn(d, s->section, 0);
  EXPECT_FLOAT_EQ(s->section.boundaryElevation[0][0], 0.0f);
  // Depths hang from the target column's surface at 0, not from the 100 of the column they were
  // loaded from: 0 - 0.010 x 1000 = -10.
  EXPECT_FLOAT_EQ(s->section.boundaryElevation[0][3], -10.0f);
  // The last two nodes end up with one velocity, although column 1 had 0.3 and 0.4 there.
  EXPECT_FLOAT_EQ(s->section.columnVs[0][3], s->section.columnVs[0][2]);
  d.observedVelocity[0] = 0.25f;
  EXPECT_EQ(StoreCurvePoints(d, s->section, 0), 3);
  EXPECT_FLOAT_EQ(s->section.curveVelocity[0][0], 250.0f);
}

TEST_F(SectionFixture, AppendMergesIntoEveryCurve) {
  // The records arrive with 12 Hz before 10 Hz, yet each curve must end up with 10 Hz first. Their
  // velocities are in km/s, so 0.4 enters the mean as 400 m/s.
  PointRecord add[2] = {{0, 0.28f, 12.0f, 1.0f, 1}, {0, 0.4f, 10.0f, 1.0f, 2}};
  EXPECT_EQ(AppendToSection(add, 2, s->section), 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(s->section.curvePointCount[k], 4);  // 10 Hz merged, 12 Hz new
    EXPECT_FLOAT_EQ(s->section.curveFrequency[k][1], 12.0f);
    EXPECT_EQ(s->section.curveTag[k][1], 1000);
    EXPECT_FLOAT_EQ(s->section.curveVelocity[k][0], 350.0f);  // mean of 300 and 400
    EXPECT_EQ(s->section.curveTag[k][0], 2000);
  }
}

TEST_F(SectionFixture, AppendBeyond201PointsKeepsTheLowestFrequencies) {
  std::vector<PointRecord> add(250);
  for (int i = 0; i < 250; ++i) add[i] = {0, 0.2f, 100.0f + i, 1.0f, 1};
  int cut = 0;
  AppendToSection(add.data(), 250, s->section, &cut);
  // Counts the curves that were cut, not the points dropped: each curve reaches 3 + 250 = 253
  // points and loses 52.
  EXPECT_EQ(cut, 2);
  EXPECT_EQ(s->section.curvePointCount[0], 201);
  EXPECT_FLOAT_EQ(s->section.curveFrequency[0][0], 10.0f);
  // Index 200 is the last one kept: 3 old points and 198 new ones, the last of these at 100 + 197
  // Hz.
  EXPECT_FLOAT_EQ(s->section.curveFrequency[0][200], 100.0f + 197);
}

TEST(SectionModelLevels, ResetClearsCountsAndProfiles) {
  SectionModel m;
  m.curveCount = 5;
  m.nProfileCount = 3;
  m.shotCount = 2;
  m.dataType = 3;
  SectionGrid& base = m;
  base.Reset();  // the section model's own reset runs through the base
  EXPECT_EQ(m.curveCount, 0);
  EXPECT_EQ(m.nProfileCount, 0);
  EXPECT_EQ(m.shotCount, 0);
  EXPECT_EQ(m.dataType, 0);
  m.Release();
  EXPECT_TRUE(m.curveFrequency.empty());
  EXPECT_TRUE(m.nProfiles.empty());
  m.Allocate(201, 201, 50);
  // One row more than the 201 asked for, while the profile list gets exactly 50.
  EXPECT_EQ(m.curveFrequency.rows(), 202);
  EXPECT_EQ(m.nProfiles.size(), 50u);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(NValueProfileCopy, ReallocatesToTheSourceAndNeverReadsPastIt) {
  NValueProfile src(3);
  src.pointCount = 3;
  src.position = 12.5f;
  src.points[2] = {4.0f, 17.0f};
  NValueProfile dst(200);
  dst.CopyFrom(src);
  // The target takes over the source's capacity, even when its own was larger.
  EXPECT_EQ(dst.capacity, 3);
  EXPECT_EQ(dst.pointCount, 3);
  EXPECT_FLOAT_EQ(dst.points[2].n, 17.0f);
  EXPECT_FLOAT_EQ(dst.position, 12.5f);
  src.pointCount = 1000;  // a damaged count
  dst.CopyFrom(src);
  // The count is limited to the source's capacity of 3, so the copy ends with the points that
  // exist.
  EXPECT_EQ(dst.pointCount, 3);
}

}  // namespace
}  // namespace tavrin
