/*
 * Tests the command table and the menu and toolbar layouts without opening a window. The command
 * tests start from a fresh session, set the few fields a rule depends on, and either query
 * CommandEnabled and CommandChecked or run a command through a context made of the session, a
 * scripted host and a do-nothing shell. The layout tests compare the English and Japanese bars
 * with each other, with expected texts and with the command table, so that no menu entry or
 * toolbar button refers to an unknown command.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/menu_model.h"
#include "core/point_table.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

// Fills the shell slot of CommandContext so that commands can run without a main window; only Exit
// leaves a trace, in its counter.
class NullShell : public Shell {
 public:
  void Print() override {}
  void PrintPreview() override {}
  void PageSetup() override {}
  void About() override {}
  void Exit() override { ++exits; }
  void NewDocument() override {}
  void OpenDocument() override {}
  int exits = 0;
};

// Pins what a fresh session offers: commands that work on curves, a model or marked points are
// off, while opening, setup and the general program commands are on.
TEST(CommandTable, NothingLoaded) {
  auto s = MakeSession();
  struct Case {
    int id;
    bool enabled;
  };
  const Case cases[] = {
      {32870, false},  // Dispersion curves
      {32840, false},  // Comparison
      {32861, false},  // Show P-velocity
      {32871, false},  // Delete
      {32867, false}, {32868, false}, {32869, false},  // input-mode buttons
      {32876, true},   // Setup
      {32892, true},   // Open phase velocity curve file
      {32837, true},   // ... (old)
      {57607, true}, {57609, true}, {57606, true}, {57665, true}, {57664, true},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandEnabled(c.id, *s), c.enabled) << c.id;
}

TEST(CommandTable, InputModeButtons) {
  auto s = MakeSession();
  test::ScriptedHost host;
  NullShell shell;
  CommandContext ctx{*s, host, shell};
  // Three points make index 1, marked further down, a real point.
  s->data.pointCount = 3;
  s->view.displayMode = DisplayMode::kCurves;

  ASSERT_TRUE(RunCommand(cmd::kMovePoints, ctx));
  EXPECT_EQ(s->view.inputMode, InputMode::kMovePoints);
  EXPECT_TRUE(CommandChecked(cmd::kMovePoints, *s));
  ASSERT_TRUE(RunCommand(cmd::kMovePoints, ctx));
  EXPECT_EQ(s->view.inputMode, InputMode::kNone);  // pressed twice: off again

  ASSERT_TRUE(RunCommand(cmd::kMovePoints, ctx));
  // Setting the display directly leaves the input mode at kMovePoints, so the next command starts
  // from an active mode whose own button is now disabled.
  s->view.displayMode = DisplayMode::kModel;
  EXPECT_FALSE(CommandEnabled(cmd::kMovePoints, *s));
  ASSERT_TRUE(RunCommand(cmd::kMoveLayers, ctx));
  EXPECT_EQ(s->view.inputMode, InputMode::kMoveLayers);  // straight from 1 to 2
  EXPECT_FALSE(CommandChecked(cmd::kMovePoints, *s));
  EXPECT_TRUE(CommandChecked(cmd::kMoveLayers, *s));

  // Marking needs the curve display again, as moving layers needed a display beyond it.
  s->view.displayMode = DisplayMode::kCurves;
  ToggleMark(s->data, 1);
  ASSERT_TRUE(RunCommand(cmd::kMarkPoints, ctx));
  EXPECT_EQ(s->view.inputMode, InputMode::kMarkPoints);
  EXPECT_FALSE(IsMarked(s->data, 1));  // marking starts from a clean slate
  // One redraw for each of the five commands run above; the direct changes to displayMode and the
  // mark add none.
  EXPECT_EQ(host.redraws, 5);
}

// Breaks one condition at a time, starting from a state where the command is enabled. theoryValid
// goes back to 0 before the plot style changes, so the last check depends on the style alone.
TEST(CommandTable, MovePointsNeedsTheSingleCurveDispersionDisplayWithoutTheory) {
  auto s = MakeSession();
  s->view.displayMode = DisplayMode::kCurves;
  EXPECT_TRUE(CommandEnabled(cmd::kMovePoints, *s));
  s->data.theoryValid = 1;
  EXPECT_FALSE(CommandEnabled(cmd::kMovePoints, *s));
  s->data.theoryValid = 0;
  s->view.curvePlotStyle = CurvePlotStyle::kAll;
  EXPECT_FALSE(CommandEnabled(cmd::kMovePoints, *s));
}

TEST(CommandTable, RulesFollowTheAnalysisState) {
  auto s = MakeSession();
  EXPECT_TRUE(CommandEnabled(cmd::kPlainDispersion, *s));
  s->view.displayMode = DisplayMode::kCurves;
  EXPECT_FALSE(CommandEnabled(cmd::kPlainDispersion, *s));
  s->view.displayMode = DisplayMode::kAllModels;
  s->data.dataKind = DataKind::kSection;
  // The check mark follows the display mode; the section data kind set above matters for enabling
  // the command, not for its mark.
  EXPECT_TRUE(CommandChecked(32903, *s));
  s->view.showPVelocity = true;
  EXPECT_TRUE(CommandChecked(32861, *s));
  s->view.showPVelocity = false;
  EXPECT_FALSE(CommandChecked(32861, *s));
  EXPECT_FALSE(CommandEnabled(32823, *s));  // "Test" has no action
}

TEST(CommandTable, ShowVelocityModelSwitchesTheDisplay) {
  auto s = MakeSession();
  test::ScriptedHost host;
  NullShell shell;
  CommandContext ctx{*s, host, shell};
  ASSERT_TRUE(RunCommand(cmd::kShowModel, ctx));
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  // Set to a non-zero value first, so that the check for 0 below proves that the command clears
  // it.
  s->view.showTheory = 1;
  ASSERT_TRUE(RunCommand(cmd::kPlainDispersion, ctx));
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_EQ(s->view.showTheory, 0);
}

TEST(CommandTable, SetupStoresModesAndLanguage) {
  auto s = MakeSession();
  test::ScriptedHost host;
  NullShell shell;
  CommandContext ctx{*s, host, shell};
  // The replies are paired with prompt texts, so these strings have to follow the wording of the
  // Setup form, down to the trailing space in the first one.
  host.Form("Setup", {{"Number of mode = ", 4}, {"Show higher mode curves and amplitude", 1},
                      {"Japanese messages", 0},
                      {"Show plots in Tavrin's own window instead of Ombrascope", 1},
                      {"Fit axes to the data of an opened file", 0},
                      {"Analytic derivatives in the inversions", 1}});
  ASSERT_TRUE(RunCommand(cmd::kSetup, ctx));
  EXPECT_EQ(s->data.modeCount, 4);
  EXPECT_EQ(s->inversion.options.jacobian, JacobianKind::kAnalytic);
  EXPECT_EQ(s->data.showHigherModes, 1);
  EXPECT_EQ(s->japaneseMessages, 0);
  EXPECT_EQ(s->viewers.view.builtIn, 2);  // both links: the plots go to the program's own window
  EXPECT_EQ(s->viewers.analysis.builtIn, 2);
  EXPECT_EQ(s->fitAxesOnOpen, 0);
  EXPECT_EQ(host.redraws, 0);  // nothing is redrawn

  // A cancelled form still counts as a command that ran, so RunCommand returns true, and the mode
  // count keeps the 4 stored before.
  host.CancelForm("Setup");
  ASSERT_TRUE(RunCommand(cmd::kSetup, ctx));
  EXPECT_EQ(s->data.modeCount, 4);
}

// Compares each list of ids with a set made from it: a repeated id makes the set smaller. The
// fixed lists then pin which commands belong to one bar only and which must be in both.
TEST(MenuModel, BothBarsHoldTheSameCommandsButTheirOwnExtras) {
  const auto en = MenuCommandIds(MenuBar(false));
  const auto ja = MenuCommandIds(MenuBar(true));
  const std::set<int> enSet(en.begin(), en.end()), jaSet(ja.begin(), ja.end());
  EXPECT_EQ(enSet.size(), en.size()) << "an id appears twice in the English bar";
  EXPECT_EQ(jaSet.size(), ja.size()) << "an id appears twice in the Japanese bar";
  for (int id : {32901, 32904, 32902}) {
    EXPECT_TRUE(jaSet.count(id)) << id;
    EXPECT_FALSE(enSet.count(id)) << id;
  }
  // Beside the defined commands, both bars hold the ground class and the desktop's own commands.
  for (int id : {32898, cmd::kOpen, cmd::kFitAxes, cmd::kShowSection, cmd::kPlotWindow}) {
    EXPECT_TRUE(jaSet.count(id)) << id;
    EXPECT_TRUE(enSet.count(id)) << id;
  }
  // The reverse of the first list: these belong to the English bar alone.
  for (int id : {32803, 32806, 32823, 32834}) {
    EXPECT_TRUE(enSet.count(id)) << id;
    EXPECT_FALSE(jaSet.count(id)) << id;
  }
  // Every menu and toolbar command is in the command table.
  for (int id : en) EXPECT_NE(FindCommand(id), nullptr) << id;
  for (int id : ja) EXPECT_NE(FindCommand(id), nullptr) << id;
  for (int id : ToolbarLayout()) {
    // Zeros in the layout are not command ids, so they are left out of the lookup.
    if (id != 0) {
      EXPECT_NE(FindCommand(id), nullptr) << id;
    }
  }
}

// Texts are compared exactly, including shortcuts after a tab, the trailing space of "Initial
// model " and the half-width kana. Tidying a label in the menu model therefore fails here until
// the expected text is changed with it.
TEST(MenuModel, Texts) {
  const auto en = MenuBar(false);
  const auto ja = MenuBar(true);
  struct Case {
    int id;
    const char* en;
    const char* ja;
  };
  const Case cases[] = {
      {57607, "Print(&P)...\tCtrl+P", "印刷(&P)...\tCtrl+P"},
      {57609, "Print preview(&V)", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
      {57665, "Exit(&X)", "終了(&X)"},
      {32841, "Axis configulation", "軸の設定"},
      {32871, "Delete", "切り取り"},
      {32896, "Set min. and max. frequency (by arrow key)", "周波数の最小・最大値を設定(矢印ｷｰ)\t(&X)"},
      {32838, "Initial model ", "初期ﾓﾃﾞﾙの作成"},
      {32839, "Inversion", "ｲﾝﾊﾞｰｼﾞｮﾝ"},
      {32840, "Comparison", "理論分散曲線の計算"},
      {32853, "Save analysis result", "分散曲線のﾌｧｲﾙを保存(１次元)"},
      {32837, "Open phase velocity curve file(old)", "Open phase velocity curve file(old)"},
      {32876, "Setup", "ｾｯﾃｨﾝｸﾞ"},
      {32883, "1D amplification", "1D amplification"},
      {57664, "Version inf.(Tavrin) (&A)...", "Version inf.(Tavrin) (&A)..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MenuText(en, c.id), c.en) << c.id;
    EXPECT_EQ(MenuText(ja, c.id), c.ja) << c.id;
  }
  std::vector<std::string> enTop, jaTop;
  for (const auto& m : en) enTop.push_back(m.text);
  for (const auto& m : ja) jaTop.push_back(m.text);
  // The order of the titles counts too. The English bar has nine menus and the Japanese one eight,
  // as "Other" has no counterpart there.
  EXPECT_EQ(enTop, (std::vector<std::string>{"File(&F)", "View(&V)", "Edit(&E)", "Velocity model(&M)",
                                             "MASW(1D)(&O)", "MASW(2D)(&T)", "Option", "Other",
                                             "Help(&H)"}));
  EXPECT_EQ(jaTop, (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "表示(&V)", "編集(&E)", "速度構造ﾓﾃﾞﾙ(&M)",
                                             "1次元解析(&O)", "2次元解析(&T)", "ｵﾌﾟｼｮﾝ", "ﾍﾙﾌﾟ(&H)"}));
}

// Of the 26 entries three are zeros, at 5, 14 and 23, which leaves groups of 5, 8 and 8 buttons,
// the 21 of the test's name, and then the two at 24 and 25. Inserting a button moves the later
// positions, so the indices below must move with it.
TEST(Toolbar, TwentyOneDefinedButtonsThenFitAxesAndTheSection) {
  const auto& t = ToolbarLayout();
  // Fatal on a wrong size, because the checks below index up to 25.
  ASSERT_EQ(t.size(), 26u);
  EXPECT_EQ(t[5], 0);
  EXPECT_EQ(t[14], 0);
  EXPECT_EQ(t[23], 0);
  EXPECT_EQ(std::count(t.begin(), t.end(), 0), 3);
  EXPECT_EQ(t.front(), 57600);
  EXPECT_EQ(t[22], 32869);
  EXPECT_EQ(t[24], cmd::kFitAxes);
  EXPECT_EQ(t[25], cmd::kShowSection);
}

}  // namespace
}  // namespace tavrin
