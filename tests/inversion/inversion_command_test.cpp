/*
 * Runs the least-squares inversion command on a small session and checks the model, settings,
 * messages and display state it leaves behind. The scripted host stands in for the user: a test
 * first queues the answer for a dialog, then calls the command, then reads the messages, progress
 * lines and redraws the host has recorded. The fixture supplies a three-point observed curve and a
 * three-layer starting model, so a test sets only what differs. The field-curve test builds its
 * own session and goes through opening, initial model and inversion in that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/conversions.h"
#include "core/session.h"
#include "forward/theoretical_curve.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;

struct InversionCommandTest : ::testing::Test {
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override {
    s->japaneseMessages = 0;
    AnalysisData& d = s->data;
    d.pointCount = 3;
    const float f[] = {10, 20, 40};
    const float v[] = {0.42f, 0.22f, 0.19f};
    for (int i = 0; i < 3; ++i) d.frequency[i] = f[i], d.observedVelocity[i] = v[i];
    d.dataLoaded = 1;
    d.layerCount = 3;
    const float vs[] = {0.2f, 0.35f, 0.6f};
    for (int i = 0; i < 3; ++i) d.vs[i] = vs[i];
    // Depth index i is the top of layer i, so the first layer ends at 0.005 and the last begins at
    // 0.015.
    d.depth[1] = 0.005f, d.depth[2] = 0.015f;
  }
};

TEST_F(InversionCommandTest, CancelChangesNothing) {
  s->data.vpFixed = 1;
  host.CancelForm("Least Square Method");
  EXPECT_EQ(InversionCommand(*s, host), -1);
  EXPECT_FLOAT_EQ(s->data.vs[0], 0.2f);
  EXPECT_EQ(s->inversion.lsmIterations, 10);
  EXPECT_EQ(host.redraws, 0);
}

// Cancel in the "Now calculating!" window after the second iteration's computation: the model,
// Vp included, is as before the run, and no error is shown.
TEST_F(InversionCommandTest, CancelDuringTheRunLeavesTheModel) {
  struct CancellingHost : ScriptedHost {
    int asked = 0;
    // The counter rises before the comparison, so requests 1 to 3 answer no and the fourth answers
    // yes. The final count of 4 also shows that the run asks no more once cancelled.
    bool CancelRequested() override { return ++asked > 3; }
  } cancelling;
  cancelling.Form("Least Square Method", {{"Iteration = ", 5}});
  // Fills solverVp from the profile before the snapshot is taken, so the later comparison is
  // against the Vp of this model.
  ProfileToSolver(s->data);
  const std::vector<double> vp(s->data.solverVp.begin(), s->data.solverVp.begin() + 3);
  EXPECT_EQ(InversionCommand(*s, cancelling), kRunCancelled);
  EXPECT_FLOAT_EQ(s->data.vs[0], 0.2f);
  EXPECT_FLOAT_EQ(s->data.vs[1], 0.35f);
  EXPECT_EQ(std::vector<double>(s->data.solverVp.begin(), s->data.solverVp.begin() + 3), vp);
  EXPECT_TRUE(cancelling.messages.empty());
  EXPECT_EQ(cancelling.asked, 4);
}

TEST_F(InversionCommandTest, DialogSettingsAreKeptButTheDifferenceIsNot) {
  // The callback sees the fields as the command filled them, which lets it check the defaults
  // before it enters new values.
  host.FormWith("Least Square Method", [](Form& f) {
    double v = 0;
    GetFieldValue(*f.Find("Difference =   ×Vs "), v);
    EXPECT_DOUBLE_EQ(v, 1e-5);
    GetFieldValue(*f.Find("Regularization = "), v);
    // The tolerance leaves room for a value that has passed through float: 0.2f is about 3e-9 away
    // from 0.2.
    EXPECT_NEAR(v, 0.2, 1e-7);
    SetFieldValue(*f.Find("Iteration = "), 2);
    SetFieldValue(*f.Find("Beta = "), 2.0);
    SetFieldValue(*f.Find("Difference =   ×Vs "), 1e-4);
    SetFieldValue(*f.Find("Robust estimation"), 1);
  });
  EXPECT_GE(InversionCommand(*s, host), 1);
  EXPECT_EQ(s->inversion.lsmIterations, 2);
  EXPECT_FLOAT_EQ(s->inversion.lsmBeta, 2.0f);
  EXPECT_EQ(s->inversion.options.robust, 1);
  EXPECT_EQ(s->data.theoryValid, 1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.progress.front(), " Non-linear least square method !");
  // On the second showing the difference is back at 1e-5 although 1e-4 was entered, while the
  // iteration count is still 2.
  host.FormWith("Least Square Method", [](Form& f) {
    double v = 0;
    GetFieldValue(*f.Find("Difference =   ×Vs "), v);
    EXPECT_DOUBLE_EQ(v, 1e-5);
    GetFieldValue(*f.Find("Iteration = "), v);
    EXPECT_EQ(v, 2);
  });
  // The expectations sit in the callback, so they run during this call and its result is not
  // needed.
  InversionCommand(*s, host);
}

TEST_F(InversionCommandTest, SolverFailureIsReportedAndTheModelKept) {
  s->data.vs[1] = -0.35f;  // no physical model: every computation fails
  // Set to 1 beforehand so that the 0 found afterwards must come from the command, even though the
  // run fails.
  s->data.vpFixed = 1;
  host.Form("Least Square Method");
  const int result = InversionCommand(*s, host);
  EXPECT_LT(result, 0);
  // The solver's own messages come first, then the one verdict.
  ASSERT_FALSE(host.messages.empty());
  // The verdict carries the returned code, so a result of -3 would read "error=-3".
  EXPECT_EQ(host.messages.back(), "Inversion error! error=" + std::to_string(result));
  EXPECT_FLOAT_EQ(s->data.vs[1], -0.35f);
  EXPECT_EQ(s->data.vpFixed, 0);  // the command always lets Vp follow Vs
  EXPECT_EQ(s->view.displayMode, DisplayMode::kWaveforms);
  EXPECT_EQ(host.redraws, 0);
}

TEST_F(InversionCommandTest, MultiCurveRunInvertsTheCurrentCurveIntoItsColumn) {
  SectionModel& sec = s->section;
  sec.curveCount = 2;
  sec.layerNodes = 3;
  for (int k = 0; k < 2; ++k) {
    sec.curvePointCount[k] = 3;
    const float f[] = {10, 20, 40};
    // Section curves hold velocities a thousand times larger than the session's curve, 420 against
    // 0.42, while columnVs keeps the small scale.
    const float v[] = {420, 222, 190};
    for (int i = 0; i < 3; ++i) {
      sec.curveFrequency[k][i] = f[i];
      sec.curveVelocity[k][i] = v[i];
      sec.curveWeight[k][i] = 1.0f;
    }
    const float vs[] = {0.18f, 0.3f, 0.5f, 0.5f};
    const float el[] = {0.0f, -5.0f, -15.0f, -100.0f};
    // Writes four entries per column, one more than layerNodes, so the third layer has a lower
    // boundary at -100.
    for (int i = 0; i <= 3; ++i) sec.columnVs[k][i] = vs[i], sec.boundaryElevation[k][i] = el[i];
  }
  s->data.dataKind = DataKind::kSection;
  // Curve indices start at 0, so this picks the second curve. Both columns start out identical,
  // which makes column 0 the control that must stay at 0.18.
  s->data.currentCurve = 1;
  host.Form("Least Square Method", {{"Iteration = ", 3}});
  EXPECT_GE(InversionCommand(*s, host), 1);
  EXPECT_NE(std::find(host.progress.begin(), host.progress.end(), "curve=1"), host.progress.end());
  EXPECT_FLOAT_EQ(sec.columnVs[1][0], s->data.vs[0]);
  EXPECT_NE(sec.columnVs[1][0], 0.18f);
  EXPECT_FLOAT_EQ(sec.columnVs[0][0], 0.18f);
}

// Records the calls of the progress window.
struct WindowHost : ScriptedHost {
  // One list for all the calls, so their order is tested as well as their number.
  std::vector<std::string> calls;
  void ProgressWindowOpen() override { calls.push_back("open"); }
  void ProgressWindowText(std::string_view t) override { calls.push_back("text " + std::string(t)); }
  void ProgressWindowRange(int n) override { calls.push_back("range " + std::to_string(n)); }
  void ProgressWindowStep() override { calls.push_back("step"); }
  void ProgressWindowClose() override { calls.push_back("close"); }
};

TEST(NowCalculating, WindowLivesAsLongAsTheComputation) {
  WindowHost host;
  {
    // The inner scope ends the window's life before the list is compared; its destructor adds the
    // final "close".
    NowCalculatingWindow w(host, 2, "Inversion");
    w.Step();
    w.Step();
  }
  const std::vector<std::string> expected = {"open", "text Inversion", "range 2", "step", "step", "close"};
  EXPECT_EQ(host.calls, expected);
}

// The field curves of the project's shared data, analysed as a user would.
TEST(RealCurves, OysandCompositeFitsWithinItsScatter) {
  const std::filesystem::path file = std::filesystem::path(TAVRIN_SHARED_DATA_DIR) / "OYS_masw_composite.pv";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shared data at " << TAVRIN_SHARED_DATA_DIR;
  // Declared before the session, so it is destroyed after it and the working folder outlasts its
  // user.
  test::TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  ScriptedHost host;
  ASSERT_EQ(OpenObservedCurve(*s, host, file, 1), 30);
  // No field values are given, so both dialogs are accepted with their defaults.
  host.Form("Initial model for inversion").Form("Least Square Method");
  ASSERT_EQ(InitialModelCommand(*s, host), CommandResult::kDone);
  // Ten equals the default iteration count that the cancel test reads.
  ASSERT_EQ(InversionCommand(*s, host), 10);
  const auto& rms = s->inversion.lastRmsHistory;
  // Loose to medium dense sand: slow, gently stiffening with depth.
  EXPECT_LT(rms.back(), 0.5 * rms.front());
  EXPECT_LT(s->data.vs[0], 0.13f);
  EXPECT_GT(s->data.vs[s->data.layerCount - 1], 0.17f);
  EXPECT_LT(s->data.vs[s->data.layerCount - 1], 0.25f);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// After an inversion the theoretical curve counts as computed: it must be the curve of the final
// model (what "Comparison" computes), so the dispersion plot and its RMSE need no
// "Re-calculation".
TEST_F(InversionCommandTest, TheTheoryLeftIsThatOfTheFinalModel) {
  host.Form("Least Square Method", {{"Iteration = ", 3}});
  ASSERT_GE(InversionCommand(*s, host), 1);
  ASSERT_EQ(s->data.theoryValid, 1);
  // The theory is recomputed on a copy, so the curve left by the inversion is still there to
  // compare with. A curve computed before the last change of the model would differ.
  AnalysisData final = s->data;
  ASSERT_EQ(TheoryOfModel(final), 0);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s->data.calculatedVelocity[i], final.calculatedVelocity[i]) << i;
}

}  // namespace
}  // namespace tavrin
