/*
 * Checks the deletion of marked points from the current curve, when that command is enabled, and
 * the resampling command that leaves the points alone. A mark of 1 selects a point and -1 clears
 * it; deletion compacts the parallel arrays, resets the marks and, for a section, also updates the
 * stored curve. SetUp selects the curve display because deletion does nothing in the model
 * display.
 */
#include "editing/point_deletion.h"
#include "editing/point_deletion_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_host.h"
#include "support/section_fixture.h"

namespace tavrin {
namespace {

using test::ScriptedHost;

struct PointDeletion : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    s->view.displayMode = DisplayMode::kCurves;
  }
  // n points at 1, 2, ... Hz with velocities 0.1, 0.2, ... km/s.
  void SetPoints(int n) {
    // Marks and the last frequency are not set here, so a test that needs marks must set them
    // itself.
    AnalysisData& d = s->data;
    d.pointCount = n;
    for (int i = 0; i < n; ++i) {
      d.frequency[i] = 1.0f + i;
      d.observedVelocity[i] = 0.1f * (i + 1);
      d.calculatedVelocity[i] = 0.1f * (i + 1) + 0.05f;
      d.weight[i] = 0.5f;
      d.groupNo[i] = i;
    }
    d.firstFrequency = 1.0f;
  }
  std::vector<float> Frequencies() const {
    return {s->data.frequency.begin(), s->data.frequency.begin() + s->data.pointCount};
  }
};

TEST_F(PointDeletion, MarkedPointsGoAndEveryMarkIsReset) {
  // Marks at indices 1 and 3 remove 2 and 4 Hz. The stale mark at 420 must not be counted, so the
  // result is 2 and not 3, yet it has to be cleared with the others.
  SetPoints(5);
  s->data.pointMark[1] = 1.0f;
  s->data.pointMark[3] = 1.0f;
  s->data.pointMark[420] = 1.0f;  // a stale mark past the table
  EXPECT_EQ(DeleteCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  EXPECT_EQ(Frequencies(), (std::vector<float>{1, 3, 5}));
  EXPECT_FLOAT_EQ(s->data.observedVelocity[1], 0.3f);
  EXPECT_FLOAT_EQ(s->data.calculatedVelocity[2], 0.55f);
  // Group numbers start at 0 in this fixture, so the 5 Hz point brings its 4 along to index 2.
  EXPECT_EQ(s->data.groupNo[2], 4);
  for (float m : s->data.pointMark) ASSERT_FLOAT_EQ(m, -1.0f);
  EXPECT_FLOAT_EQ(s->data.lastFrequency, 5.0f);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(PointDeletion, OnlyPointOfATableLeavesItEmpty) {
  SetPoints(1);
  s->data.pointMark[0] = 1.0f;
  EXPECT_EQ(DeleteCommand(*s, host), (CountedResult{CommandResult::kDone, 1}));
  EXPECT_EQ(s->data.pointCount, 0);
}

TEST_F(PointDeletion, NothingHappensOutsideTheCurveDisplay) {
  SetPoints(3);
  s->data.pointMark[0] = 1.0f;
  s->view.displayMode = DisplayMode::kModel;
  EXPECT_EQ(DeleteCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_EQ(s->data.pointCount, 3);
  // The mark survives the refused command, so the selection is still there when the user returns
  // to the curves.
  EXPECT_FLOAT_EQ(s->data.pointMark[0], 1.0f);
  EXPECT_EQ(host.redraws, 0);
}

TEST_F(PointDeletion, EnabledInTheCurveDisplayWithAMarkedPoint) {
  struct Case {
    int displayMode;
    int marked;  // index of the marked point, -1 none
    bool enabled;
  };
  // Mode 3 is the curve display. The mark at index 7 lies past the three points and must not
  // enable the command.
  const Case cases[] = {{3, 1, true}, {4, 1, false}, {3, -1, false}, {3, 7, false}};
  for (const auto& c : cases) {
    SetPoints(3);
    // Marks outlive SetPoints, so the previous case has to be cleared first.
    s->data.pointMark.fill(-1.0f);
    if (c.marked >= 0) s->data.pointMark[c.marked] = 1.0f;
    s->view.displayMode = static_cast<DisplayMode>(c.displayMode);
    EXPECT_EQ(DeleteEnabled(*s), c.enabled) << "mode " << c.displayMode << " mark " << c.marked;
  }
}

TEST_F(PointDeletion, SectionCurveIsStoredBackWithItsCalculatedVelocities) {
  SectionModel& sec = s->section;
  test::SetCurve(sec, 0, {{1, 999}});
  test::SetCurve(sec, 1, {{1, 100}, {2, 200}, {3, 300}});
  for (int i = 0; i < 3; ++i) {
    // The table would give 0.25 km/s, or 250, for the 2 Hz point, while the section holds 201.
    // Expecting 201 later proves that the section's own calculated values are compacted and not
    // overwritten from the table.
    sec.curveCalculated[1][i] = 101.0f + 100 * i;
    sec.curveTag[1][i] = 1000 * i;
  }
  s->data.dataKind = DataKind::kSection;
  s->data.currentCurve = 1;
  SetPoints(3);
  s->data.pointMark[0] = 1.0f;
  DeleteCommand(*s, host);
  ASSERT_EQ(sec.curvePointCount[1], 2);
  EXPECT_FLOAT_EQ(sec.curveFrequency[1][0], 2.0f);
  // The table is in km/s and the section in m/s, so 0.2 is stored back as 200.
  EXPECT_FLOAT_EQ(sec.curveVelocity[1][0], 200.0f);
  EXPECT_FLOAT_EQ(sec.curveCalculated[1][0], 201.0f);
  EXPECT_EQ(sec.curveTag[1][1], 2000);
  EXPECT_EQ(sec.curvePointCount[0], 1);
}

TEST_F(PointDeletion, ResamplingIsOfferedWithPointsAndChangesNothing) {
  EXPECT_FALSE(ResamplingEnabled(*s));
  SetPoints(4);
  EXPECT_TRUE(ResamplingEnabled(*s));
  EXPECT_EQ(ResamplingCommand(*s, host), CommandResult::kDone);
  EXPECT_EQ(Frequencies(), (std::vector<float>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tavrin
