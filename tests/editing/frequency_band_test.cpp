/*
 * Checks how a frequency band is cut out of dispersion curves, first on the single current curve
 * and then on a section of several. The band, minFrequency to maxFrequency, lives in the session's
 * analysis data; a dialog or a two-phase keyboard editor changes it, and the trimming then
 * compacts the point arrays in place. The tests put a curve in the session, script the host's
 * answers, run a command and read back the arrays, the band and the redraw count. Trimming
 * destroys points, so a test that runs several bands must rebuild its curve before each one.
 */
#include "editing/frequency_band.h"
#include "editing/frequency_band_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_host.h"
#include "support/section_fixture.h"

namespace tavrin {
namespace {

using test::CurvePoints;
using test::ScriptedHost;
using test::SetCurve;

struct FrequencyBand : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override { s->japaneseMessages = 0; }

  // Points (Hz, km/s) of the current curve; weight and groupNo number the points 1, 2, ...
  void SetPoints(const std::vector<std::pair<float, float>>& pts) {
    // The list must not be empty, because the first and last frequencies are taken from its ends.
    AnalysisData& d = s->data;
    d.pointCount = static_cast<int>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      d.frequency[i] = pts[i].first;
      d.observedVelocity[i] = pts[i].second;
      // The 0.01 offset keeps the calculated velocity distinct from the observed one, so an array
      // that is mixed up or left behind shows in the checks.
      d.calculatedVelocity[i] = pts[i].second + 0.01f;
      d.weight[i] = 0.1f * (i + 1);
      d.groupNo[i] = static_cast<int>(i + 1);
    }
    d.firstFrequency = pts.front().first;
    d.lastFrequency = pts.back().first;
  }
  std::vector<float> Frequencies() const {
    return {s->data.frequency.begin(), s->data.frequency.begin() + s->data.pointCount};
  }
};

TEST_F(FrequencyBand, BandIsInclusiveAtBothEnds) {
  struct Case {
    float lo, hi;
    std::vector<float> kept;
  };
  const Case cases[] = {
      {4.5f, 30.0f, {5, 10}},
      {5.0f, 10.0f, {5, 10}},  // both bounds equal a point
      {10.0f, 10.0f, {10}},
      {3.0f, 35.0f, {3, 5, 10, 35}},
      {30.0f, 4.5f, {}},  // bounds the wrong way round hold nothing
  };
  for (const auto& c : cases) {
    // The curve is set again for each case because the previous trim has already removed points
    // from it.
    SetPoints({{3, 0.1f}, {5, 0.2f}, {10, 0.3f}, {35, 0.4f}});
    EXPECT_EQ(TrimCurveToBand(s->data, c.lo, c.hi), static_cast<int>(c.kept.size()));
    EXPECT_EQ(Frequencies(), c.kept) << c.lo << " .. " << c.hi;
  }
}

TEST_F(FrequencyBand, KeptPointsKeepTheirOwnValues) {
  SetPoints({{3, 0.1f}, {5, 0.2f}, {10, 0.3f}, {35, 0.4f}});
  // Only the 10 Hz point, index 2, gets a mark and a pseudo depth. After 3 Hz is dropped both must
  // be found at index 1, which shows that these arrays are compacted together with the
  // frequencies.
  s->data.pointMark[2] = 1.0f;
  s->data.pseudoDepth[2] = 0.033f;
  // The form is accepted without edits, so the session's own band of 4.5 to 30 Hz applies and
  // keeps 5 and 10 Hz.
  EXPECT_EQ(SetFrequencyBandCommand(*s, host.Form("Min. and max. frequency")), (CountedResult{CommandResult::kDone, 2}));
  const AnalysisData& d = s->data;
  EXPECT_FLOAT_EQ(d.observedVelocity[0], 0.2f);
  EXPECT_FLOAT_EQ(d.observedVelocity[1], 0.3f);
  EXPECT_FLOAT_EQ(d.calculatedVelocity[1], 0.31f);
  EXPECT_FLOAT_EQ(d.weight[1], 0.3f);
  // Group numbers are carried along and not renumbered: the 10 Hz point was third and stays 3 at
  // index 1.
  EXPECT_EQ(d.groupNo[1], 3);
  EXPECT_FLOAT_EQ(d.pointMark[0], -1.0f);
  EXPECT_FLOAT_EQ(d.pointMark[1], 1.0f);
  EXPECT_FLOAT_EQ(d.pseudoDepth[1], 0.033f);
  // The summary values must follow the trimmed curve: the ends become 5 and 10 Hz and the step is
  // their distance, 10 - 5 = 5.
  EXPECT_FLOAT_EQ(d.firstFrequency, 5.0f);
  EXPECT_FLOAT_EQ(d.lastFrequency, 10.0f);
  EXPECT_FLOAT_EQ(d.frequencyStep, 5.0f);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(FrequencyBand, DialogOpensWithTheBandAndStoresItOnOk) {
  SetPoints({{3, 0.1f}, {5, 0.2f}, {10, 0.3f}, {35, 0.4f}});
  // The callback runs while the dialog is open, so it sees the values the command put in before it
  // replaces them, as a user would.
  host.FormWith("Min. and max. frequency", [](Form& f) {
    double lo = 0, hi = 0;
    ASSERT_TRUE(GetFieldValue(*f.Find("Min. frequency"), lo));
    ASSERT_TRUE(GetFieldValue(*f.Find("Max. frequency"), hi));
    EXPECT_FLOAT_EQ(lo, 4.5f);
    EXPECT_FLOAT_EQ(hi, 30.0f);
    SetFieldValue(*f.Find("Min. frequency"), 2.0);
    SetFieldValue(*f.Find("Max. frequency"), 9.0);
  });
  EXPECT_EQ(SetFrequencyBandCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  EXPECT_FLOAT_EQ(s->data.minFrequency, 2.0f);
  EXPECT_FLOAT_EQ(s->data.maxFrequency, 9.0f);
  // With 2 to 9 Hz the 3 Hz point, which the initial band would have dropped, is kept, so the trim
  // uses the newly entered band.
  EXPECT_EQ(Frequencies(), (std::vector<float>{3, 5}));
}

TEST_F(FrequencyBand, CancelOrANumberOutOfRangeChangesNothing) {
  SetPoints({{3, 0.1f}, {5, 0.2f}});
  host.CancelForm("Min. and max. frequency");
  EXPECT_EQ(SetFrequencyBandCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  // The minimum of 4.0 is acceptable and only the maximum of 2.0e8 is over the limit. The stored
  // minimum must still be 4.5 afterwards, so no field may be stored before both have been checked.
  host.Form("Min. and max. frequency", {{"Min. frequency", 4.0}, {"Max. frequency", 2.0e8}});
  EXPECT_EQ(SetFrequencyBandCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_TRUE(host.Said("Max. frequency: enter a number between 0 and 100000000."));
  EXPECT_FLOAT_EQ(s->data.minFrequency, 4.5f);
  EXPECT_FLOAT_EQ(s->data.maxFrequency, 30.0f);
  EXPECT_EQ(s->data.pointCount, 2);
  EXPECT_EQ(host.redraws, 0);
}

// Each arrow press moves the active bound by 1 Hz: three to the right take the minimum from 4.5 to
// 7.5, two to the left take the maximum from 30 to 28. The first Return switches from minimum to
// maximum, the second trims the curve and leaves the editor.
TEST_F(FrequencyBand, ArrowKeysMoveTheMinimumThenTheMaximum) {
  SetPoints({{5, 0.2f}, {7, 0.2f}, {8, 0.2f}, {28, 0.2f}, {29, 0.2f}});
  EXPECT_FALSE(BandEditorKeyPress(*s, host, BandEditorKey::Right));  // not active yet
  StartBandEditorCommand(*s, host);
  EXPECT_EQ(s->view.inputMode, InputMode::kBandEditor);
  EXPECT_EQ(s->bandEditor.phase, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(BandEditorKeyPress(*s, host, BandEditorKey::Right));
  BandEditorKeyPress(*s, host, BandEditorKey::Return);
  EXPECT_EQ(s->bandEditor.phase, 1);
  EXPECT_EQ(s->data.pointCount, 5);  // nothing removed until the editor ends
  for (int i = 0; i < 2; ++i) BandEditorKeyPress(*s, host, BandEditorKey::Left);
  BandEditorKeyPress(*s, host, BandEditorKey::Return);
  EXPECT_FLOAT_EQ(s->data.minFrequency, 7.5f);
  EXPECT_FLOAT_EQ(s->data.maxFrequency, 28.0f);
  EXPECT_EQ(s->view.inputMode, InputMode::kNone);
  EXPECT_EQ(Frequencies(), (std::vector<float>{8, 28}));
  // One redraw for the start, three for the minimum, one for the first Return, two for the maximum
  // and one for the end. The key refused before the start adds none.
  EXPECT_EQ(host.redraws, 1 + 3 + 1 + 2 + 1);
  EXPECT_EQ(s->view.curvePlotStyle, CurvePlotStyle::kCurrent);  // a single curve keeps its plot

  // A second use again starts with the minimum; there is no clamping.
  StartBandEditorCommand(*s, host);
  // For a single curve the editor resumes from the stored band: 7.5 - 9 = -1.5, while the maximum
  // is untouched in this phase.
  for (int i = 0; i < 9; ++i) BandEditorKeyPress(*s, host, BandEditorKey::Left);
  EXPECT_FLOAT_EQ(s->data.minFrequency, -1.5f);
  EXPECT_FLOAT_EQ(s->data.maxFrequency, 28.0f);
}

struct SectionBand : FrequencyBand {
  // The base class creates the session before this member is initialised, so the reference can
  // bind to its section.
  SectionModel& sec = s->section;
  void SetUp() override {
    // The override replaces the base version, so it must be called here to keep the messages in
    // English.
    FrequencyBand::SetUp();
    s->data.dataKind = DataKind::kSection;
    BuildSection();
  }
  // Four curves at 10 m spacing; curve 1 lies wholly above 30 Hz.
  void BuildSection() {
    for (int k = 0; k < 4; ++k) {
      sec.curvePosition[k] = 10.0f * k;
      sec.curveSpread[k] = 4.0f;
      sec.columnVs[k][0] = 0.1f * (k + 1);
    }
    sec.layerNodes = 1;
    SetCurve(sec, 0, {{3.2f, 300}, {10, 250}});
    SetCurve(sec, 1, {{40, 200}, {41, 190}});
    SetCurve(sec, 2, {{8, 260}, {20, 220}});
    SetCurve(sec, 3, {{5, 280}, {25, 210}});
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 2; ++i) {
        // Offsetting the calculated velocity by 1 and tagging by curve, 1000 to 4000, lets a test
        // tell which curve a stored point came from after the curves have shifted.
        sec.curveCalculated[k][i] = sec.curveVelocity[k][i] + 1.0f;
        sec.curveTag[k][i] = 1000 * (k + 1);
      }
  }
};

// Unlike the single curve, a section does not start from the stored 4.5 to 30 Hz. The minimum
// comes from curve 0 (3.2 Hz) and the maximum from curve 1 (41 Hz).
TEST_F(SectionBand, EditorStartsFromTheFullExtentOfTheSection) {
  StartBandEditorCommand(*s, host);
  EXPECT_FLOAT_EQ(s->data.minFrequency, 3.2f);
  EXPECT_FLOAT_EQ(s->data.maxFrequency, 41.0f);
  EXPECT_EQ(s->view.curvePlotStyle, CurvePlotStyle::kAll);
  EXPECT_EQ(s->view.inputMode, InputMode::kBandEditor);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(SectionBand, CurvesLeftEmptyLeaveTheSectionAndTheCurrentCurveFollows) {
  s->data.currentCurve = 2;
  s->data.pointMark[0] = 1.0f;
  host.Form("Min. and max. frequency", {{"Min. frequency", 4.5}, {"Max. frequency", 30}});
  // The count of 2 agrees with the points left in the current curve, 8 and 20 Hz, not with the
  // five kept in the whole section.
  EXPECT_EQ(SetFrequencyBandCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  ASSERT_EQ(sec.curveCount, 3);
  EXPECT_EQ(CurvePoints(sec, 0), (std::vector<std::pair<float, float>>{{10, 250}}));
  EXPECT_EQ(CurvePoints(sec, 1), (std::vector<std::pair<float, float>>{{8, 260}, {20, 220}}));
  EXPECT_EQ(CurvePoints(sec, 2), (std::vector<std::pair<float, float>>{{5, 280}, {25, 210}}));
  EXPECT_EQ(sec.curvePointCount[3], 0);
  // Positions shift down with their curves: index 1 now holds the 20 m of the former curve 2.
  EXPECT_FLOAT_EQ(sec.curvePosition[1], 20.0f);
  EXPECT_FLOAT_EQ(sec.curvePosition[2], 30.0f);
  // Calculated velocities and tags stay with their points.
  EXPECT_FLOAT_EQ(sec.curveCalculated[0][0], 251.0f);
  EXPECT_EQ(sec.curveTag[2][1], 4000);
  // The model columns do not move with the curves.
  EXPECT_FLOAT_EQ(sec.columnVs[1][0], 0.2f);
  // The same curve is current, at its new index, with the marks reset.
  EXPECT_EQ(s->data.currentCurve, 1);
  EXPECT_EQ(s->data.pointCount, 2);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 8.0f);
  EXPECT_FLOAT_EQ(s->data.pointMark[0], -1.0f);
}

TEST_F(SectionBand, CurrentCurveThatGoesIsReplacedByItsSuccessor) {
  struct Case {
    int current;
    float lo, hi;
    int curves, after;
  };
  const Case cases[] = {
      {1, 4.5f, 30.0f, 3, 1},   // curve 1 went; the old curve 2 takes its place
      {3, 30.0f, 50.0f, 1, 0},  // only curve 1 holds points there
      {0, 30.0f, 39.0f, 0, 0},  // nothing is left
  };
  for (const auto& c : cases) {
    // Each case needs the full section again, since the one before removed whole curves.
    BuildSection();
    s->data.currentCurve = c.current;
    s->data.minFrequency = c.lo;
    s->data.maxFrequency = c.hi;
    ApplyFrequencyBand(s->data, sec);
    EXPECT_EQ(sec.curveCount, c.curves) << "current " << c.current;
    EXPECT_EQ(s->data.currentCurve, c.after) << "current " << c.current;
    // With no curve left the current index is 0, and the table must still agree with the count
    // stored in that slot.
    EXPECT_EQ(s->data.pointCount, sec.curvePointCount[c.after]);
  }
}

TEST_F(SectionBand, EditorEndAppliesTheBandToEveryCurve) {
  StartBandEditorCommand(*s, host);
  for (int i = 0; i < 2; ++i) BandEditorKeyPress(*s, host, BandEditorKey::Right);
  BandEditorKeyPress(*s, host, BandEditorKey::Return);
  // Sixteen steps down from 41 give exactly 25 Hz, so the 25 Hz point of the last curve sits on
  // the inclusive bound and is kept, while its 5 Hz point falls below 5.2.
  for (int i = 0; i < 16; ++i) BandEditorKeyPress(*s, host, BandEditorKey::Left);
  BandEditorKeyPress(*s, host, BandEditorKey::Return);
  // 5.2 .. 25 Hz
  ASSERT_EQ(sec.curveCount, 3);
  EXPECT_EQ(sec.curvePointCount[0], 1);
  EXPECT_EQ(sec.curvePointCount[1], 2);
  EXPECT_EQ(sec.curvePointCount[2], 1);
  EXPECT_FLOAT_EQ(sec.curveFrequency[2][0], 25.0f);
}

}  // namespace
}  // namespace tavrin
