/*
 * Runs the display commands against a fresh session and a scripted host that answers their dialogs
 * and counts redraws. A test sets the display mode first, because the mode decides which axis
 * block or scale pair a command changes. It then calls the command and checks the result code (0
 * when carried out, -1 when cancelled or not applicable), the session fields and, in many cases,
 * the redraw count.
 */
#include <gtest/gtest.h>

#include "core/session.h"
#include "display/display_commands.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

// Stored as floats, 0.7 is slightly low and 0.1 slightly high, so the quotient is 6.9999998. Plain
// truncation gives 6 + 1 = 7 ticks and loses the one at 0.7; the count rule must give 8.
TEST(AxisConfiguration, TheCountRuleKeepsASingleFloatQuotientFromFallingShort) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kModel;
  test::ScriptedHost host;
  host.Form("Axis configuration", {{"X-axis Minimum", 0.0}, {"X-axis Maximum", 0.7}, {"X-axis Interval", 0.1}});
  EXPECT_EQ(AxisConfigurationCommand(*s, host), 0);
  EXPECT_FLOAT_EQ(s->axes.XE, 0.7f);
  EXPECT_EQ(s->axes.NX, 8);
  EXPECT_EQ(static_cast<int>(static_cast<double>(0.7f) / 0.1f) + 1, 7);  // without the margin
  EXPECT_EQ(s->axes.NY, 11);
  EXPECT_EQ(host.redraws, 1);
}

TEST(AxisConfiguration, DispersionModeEditsTheDispersionBlockInItsOwnUnits) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kCurves;
  test::ScriptedHost host;
  host.FormWith("Axis configuration", [](Form& f) {
    double v = 0;
    // The label starts with a full-width Y, and Find needs that same character. A failed ASSERT
    // leaves only this lambda, so the command would still run on with the form unedited.
    ASSERT_TRUE(GetFieldValue(*f.Find("Ｙ-axis Maximum"), v));
    EXPECT_DOUBLE_EQ(v, 400.0);  // m/s
    ASSERT_NE(f.Find("Scale= 1/"), nullptr);
    SetFieldValue(*f.Find("X-axis Maximum"), 50.0);
  });
  EXPECT_EQ(AxisConfigurationCommand(*s, host), 0);
  EXPECT_EQ(s->axes.DNX, 11);
  EXPECT_FLOAT_EQ(s->axes.XE, 0.5f);  // the model block is untouched
}

TEST(AxisConfiguration, CancelAndTheWaveformDisplayChangeNothing) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kInitialModel;
  test::ScriptedHost host;
  host.CancelForm("Axis configuration");
  EXPECT_EQ(AxisConfigurationCommand(*s, host), -1);
  EXPECT_FLOAT_EQ(s->axes.XE, 0.5f);
  s->view.displayMode = DisplayMode::kWaveforms;
  EXPECT_EQ(AxisConfigurationCommand(*s, host), -1);  // asks nothing
  EXPECT_EQ(host.redraws, 0);
}

// The tick count comes from dividing by the interval, so both extremes need a rule: zero yields no
// ticks, and 1.0e-9 yields a huge quotient that is cut to kMaxAxisTicks.
TEST(AxisConfiguration, AZeroIntervalGivesNoTicksInsteadOfAnEndlessFrame) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kCurves;
  test::ScriptedHost host;
  host.Form("Axis configuration", {{"X-axis Interval", 0.0}, {"Ｙ-axis Interval", 1.0e-9}});
  EXPECT_EQ(AxisConfigurationCommand(*s, host), 0);
  EXPECT_EQ(s->axes.DNX, 0);
  EXPECT_EQ(s->axes.DNY, kMaxAxisTicks);
}

// Enlarging multiplies by 1.5 and shrinking by 0.6666667: vScale goes from 58000 to 87000, hScale
// from 2600 to 3900. Modes 4, 5 and 6 share vScale and hScale, while modes 3 and 0 each have a
// pair of their own.
TEST(Zoom, EachButtonScalesThePlotShown) {
  struct Case {
    int mode, id;
    float PlotScales::*scale;
    float expected;
  };
  const Case cases[] = {
      {3, cmd::kTaller, &PlotScales::pvVScale, 3.0f},
      {3, cmd::kNarrower, &PlotScales::pvHScale, 35.0f * 0.6666667f},
      {0, cmd::kShorter, &PlotScales::wfVScale, 15.0f * 0.6666667f},
      {0, cmd::kWider, &PlotScales::wfHScale, 2.25f},
      {4, cmd::kTaller, &PlotScales::vScale, 87000.0f},
      {6, cmd::kWider, &PlotScales::hScale, 3900.0f},
      {5, cmd::kShorter, &PlotScales::vScale, 58000.0f * 0.6666667f},
  };
  for (const auto& c : cases) {
    // A new session for each case, since the expected values are one step from the defaults and
    // would otherwise accumulate.
    auto s = MakeSession();
    s->view.displayMode = static_cast<DisplayMode>(c.mode);
    test::ScriptedHost host;
    EXPECT_EQ(ScaleCommand(*s, host, c.id), 0);
    EXPECT_FLOAT_EQ(s->scales.*c.scale, c.expected) << c.mode << " " << c.id;
    EXPECT_EQ(host.redraws, 1);
  }
}

// The steps compound: 2 x 1.5 x 1.5 = 4.5. The model plot's vScale must stay put, as the mode is
// kCurves.
TEST(Zoom, TwiceVerticalZoomInOnTheDispersionPlotGives4Point5) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kCurves;
  test::ScriptedHost host;
  ZoomVerticalInCommand(*s, host);
  ZoomVerticalInCommand(*s, host);
  EXPECT_FLOAT_EQ(s->scales.pvVScale, 4.5f);
  EXPECT_FLOAT_EQ(s->scales.vScale, 58000.0f);
}

// The gain belongs to no single plot, so it changes even while the model is shown: 105 x 1.5 =
// 157.5, then back to about 105. An id that matches no button returns -1.
TEST(Zoom, GainChangesInEveryMode) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kModel;
  test::ScriptedHost host;
  GainUpCommand(*s, host);
  EXPECT_FLOAT_EQ(s->view.waveformGain, 157.5f);
  GainDownCommand(*s, host);
  EXPECT_FLOAT_EQ(s->view.waveformGain, 157.5f * 0.6666667f);
  EXPECT_EQ(ScaleCommand(*s, host, 12345), -1);
}

// The observation line field opens at 0 whatever the view holds, so submitting it as 0 must not
// switch off drawObservedLine, which stays 1.
TEST(DispersionCurvesDialog, StoresFourValuesAndLeavesTheObservationLineAlone) {
  auto s = MakeSession();
  test::ScriptedHost host;
  host.FormWith("Dispersion curves", [](Form& f) {
    double v = -1;
    GetFieldValue(*f.Find("Observation data line"), v);
    EXPECT_EQ(v, 0.0);  // opens cleared
    GetFieldValue(*f.Find("Plot quality"), v);
    EXPECT_EQ(v, 1.0);  // opens with the view's value
    SetFieldValue(*f.Find("All curves"), 2);
    SetFieldValue(*f.Find("Shift"), 1.5);
    SetFieldValue(*f.Find("Plot quality"), 0);
    SetFieldValue(*f.Find("Log scale frequency"), 1);
    SetFieldValue(*f.Find("Observation data line"), 0);
  });
  EXPECT_EQ(DispersionCurvesCommand(*s, host), 0);
  EXPECT_EQ(s->view.curvePlotStyle, CurvePlotStyle::kAll);
  EXPECT_FLOAT_EQ(s->view.curveShift, 1.5f);
  EXPECT_EQ(s->view.plotQuality, 0);
  EXPECT_EQ(s->view.logFrequency, 1);
  EXPECT_EQ(s->view.drawObservedLine, 1);
  EXPECT_EQ(host.redraws, 1);

  // Cancelling after an accepted form must keep the values accepted earlier, not restore the
  // defaults.
  host.CancelForm("Dispersion curves");
  EXPECT_EQ(DispersionCurvesCommand(*s, host), -1);
  EXPECT_EQ(s->view.curvePlotStyle, CurvePlotStyle::kAll);
}

TEST(DisplayToggles, EachFlipsItsFlagAndRedraws) {
  auto s = MakeSession();
  test::ScriptedHost host;
  ShowNValueCommand(*s, host);
  ShowPVelocityCommand(*s, host);
  ShowPsResultCommand(*s, host);
  EXPECT_TRUE(s->view.showNValue);
  EXPECT_TRUE(s->view.showPVelocity);
  EXPECT_TRUE(s->psLog.loaded);
  // Only kAll toggles back to kCurrent; the neighbours style counts as not showing all, so the
  // first press goes to kAll.
  s->view.curvePlotStyle = CurvePlotStyle::kWithNeighbours;
  ShowAllCurvesCommand(*s, host);
  EXPECT_EQ(s->view.curvePlotStyle, CurvePlotStyle::kAll);
  ShowAllCurvesCommand(*s, host);
  EXPECT_EQ(s->view.curvePlotStyle, CurvePlotStyle::kCurrent);
  s->view.displayMode = DisplayMode::kCurves;
  // The second press lands in kModel, not in the kCurves mode that was active before the first.
  ShowAllModelsCommand(*s, host);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kAllModels);
  ShowAllModelsCommand(*s, host);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 7);
}

// Pressing the active mode's button returns to kNone, while pressing another one switches
// directly. Each of the five presses redraws, including the one that switches off.
TEST(InputModes, ButtonsSwitchOnOffAndAcross) {
  auto s = MakeSession();
  test::ScriptedHost host;
  MovePointsModeCommand(*s, host);
  EXPECT_EQ(s->view.inputMode, InputMode::kMovePoints);
  MovePointsModeCommand(*s, host);
  EXPECT_EQ(s->view.inputMode, InputMode::kNone);
  MovePointsModeCommand(*s, host);
  MoveLayersModeCommand(*s, host);
  EXPECT_EQ(s->view.inputMode, InputMode::kMoveLayers);
  s->data.pointCount = 2;
  // A mark left from earlier must be reset to -1 on entering the mark mode; pointCount is 2 so
  // that index 1 is a point in use.
  s->data.pointMark[1] = 1.0f;
  MarkPointsModeCommand(*s, host);
  EXPECT_EQ(s->view.inputMode, InputMode::kMarkPoints);
  EXPECT_FLOAT_EQ(s->data.pointMark[1], -1.0f);
  EXPECT_EQ(host.redraws, 5);
}

// Showing the model keeps the theory flag, but returning to the dispersion plot clears it, so the
// curves come back without theory.
TEST(DisplayModes, ModelAndBackToThePlainCurves) {
  auto s = MakeSession();
  test::ScriptedHost host;
  s->view.showTheory = 1;
  ShowVelocityModelCommand(*s, host);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(s->view.showTheory, 1);
  ShowDispersionCommand(*s, host);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(s->view.showTheory, 0);
}

}  // namespace
}  // namespace tavrin
