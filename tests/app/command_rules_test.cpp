// Every enabling and check rule of the menus and the toolbar, written out again from the
// command map's definition and compared with the program's over many analysis states.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>

#include "app/command_table.h"
#include "core/point_table.h"
#include "core/session.h"

namespace tavrin {
namespace {

using Rule = std::function<bool(const Session&)>;

// The short predicates from here on are shared by the rows of DefinedRules, so changing one shifts
// the expected result of each command that uses it.
bool L(const Session& s) { return s.data.layerCount > 0; }
bool S(const Session& s) { return s.data.dataKind == DataKind::kSection; }
bool P(const Session& s) { return s.data.pointCount > 0; }
// Scans just the first pointCount entries, so a mark beyond the current points does not count, and
// without points the answer is false.
bool AnyMarked(const Session& s) {
  for (int i = 0; i < s.data.pointCount; ++i)
    if (IsMarked(s.data, i)) return true;
  return false;
}
bool Overlay(const Session& s) { return s.view.nValueOverlay.pointCount > 0; }
bool PsRows(const Session& s) { return s.psLog.rowCount > 0; }
// Takes the raw number instead of an enumerator, so the rows that use it depend on the numeric
// values of DisplayMode.
bool Mode(const Session& s, int m) { return s.view.displayMode == static_cast<DisplayMode>(m); }

// One row of expected behaviour. The test calls enabled directly, so each row supplies one; an
// empty checked is compared as false.
struct RuleCase {
  int id;
  Rule enabled;  // empty: always
  Rule checked;  // empty: never
};

// The rules as the command map defines them (L: a model, S: a section, P: points).
const std::vector<RuleCase>& DefinedRules() {
  // Built on the first call and then returned by reference, since the test walks the table again
  // for each state.
  static const std::vector<RuleCase> rules = {
      {32875,
       [](const Session& s) { return S(s) && s.section.boundaryColumnCount > 0 && s.section.modelKind > 6; },
       {}},
      {32870, P, {}},
      {32861, L, [](const Session& s) { return s.view.showPVelocity; }},
      {32860, [](const Session& s) { return Overlay(s) || s.section.nProfileCount > 0; },
       [](const Session& s) { return s.view.showNValue; }},
      {32862, PsRows, [](const Session& s) { return s.psLog.loaded; }},
      {32871, [](const Session& s) { return Mode(s, 3) && AnyMarked(s); }, {}},
      {32907, S, {}},
      {32890, S, {}},
      {32901, P, {}},
      {32895, S, {}},
      {32894, S, {}},
      {32904, S, {}},
      {32903, S, [](const Session& s) { return Mode(s, 5); }},
      {32898, L, {}},
      {32902, L, {}},
      {32883, L, {}},
      {32884, L, {}},
      {32878, [](const Session& s) { return s.data.initialModelState == InitialModelState::kNValue; }, {}},
      {32840, L, {}},
      {32859, Overlay, {}},
      {32864, PsRows, {}},
      {32906, L, {}},
      {32843, [](const Session& s) { return S(s) && L(s); }, {}},
      {32866, [](const Session& s) { return s.section.curveCount > 0 && S(s); },
       [](const Session& s) { return s.view.curvePlotStyle == CurvePlotStyle::kAll; }},
      {32872, [](const Session& s) { return S(s) && L(s); }, {}},
      {32888, [](const Session& s) { return s.data.initialModelState == InitialModelState::kNValue && S(s); }, {}},
      {32873, [](const Session& s) { return S(s) && L(s); }, {}},
      {32879, [](const Session& s) { return s.section.boundaryColumnCount > 0; }, {}},
      {32899, L, {}},
      {32900, [](const Session& s) { return S(s) && L(s); }, {}},
      {32886, [](const Session& s) { return !Mode(s, 3); }, {}},
      {32867,
       [](const Session& s) {
         // Relies on the order of CurvePlotStyle: the styles up to and including kWithNeighbours
         // qualify. Any non-zero theoryValid rules the command out.
         return Mode(s, 3) && s.view.curvePlotStyle <= CurvePlotStyle::kWithNeighbours && s.data.theoryValid == 0;
       },
       [](const Session& s) { return s.view.inputMode == InputMode::kMovePoints; }},
      {32868, [](const Session& s) { return s.view.displayMode > DisplayMode::kCurves; },
       [](const Session& s) { return s.view.inputMode == InputMode::kMoveLayers; }},
      {32869, [](const Session& s) { return Mode(s, 3); },
       [](const Session& s) { return s.view.inputMode == InputMode::kMarkPoints; }},
      {32823, [](const Session&) { return false; }, {}},  // "Test": no action
      // The toolkit's Save of the empty document would replace the chosen file with nothing:
      // shown, never enabled.
      {57603, [](const Session&) { return false; }, {}},
  };
  return rules;
}

// Commands of specified Parts that are always enabled and never checked.
const int kAlwaysEnabled[] = {
    57607, 57609, 57606, 57665, 32841, 32858, 32863, 32889, 32891, 32896, 32865, 32877, 32874,
    32892, 32853, 32838, 32839, 32842, 32837, 32893, 32852, 32854, 32857, 32855, 32825, 32844,
    32846, 32845, 32849, 32876, 32850, 32822, 32826, 32827, 32851, 32830, 32828, 32829, 32831,
    32824, 57664, 57600, 57601, 32782, 32783, 32784, 32780, 32785, 32781, 32847, 32848,
    32856,
};

// Analysis states drawn from the values the rules tell apart.
class States {
 public:
  explicit States(std::uint32_t seed) : x_(seed) {}
  // Overwrites the fields the rules read and leaves the rest of the session alone, so one session
  // can serve all the states. The order of the Pick calls matters: adding, removing or moving one
  // changes the states that follow for the same seed.
  void Fill(Session& s) {
    AnalysisData& d = s.data;
    // Zero is listed twice to weight it: about two states in three have no model.
    d.layerCount = Pick({0, 0, 3});
    d.dataKind = static_cast<DataKind>(Pick({1, 2}));
    d.pointCount = Pick({0, 5});
    d.theoryValid = Pick({0, 1});
    d.initialModelState = static_cast<InitialModelState>(Pick({0, 1, 3}));
    // Must come before the toggle, because the session is reused: toggling a mark left by the
    // previous state would remove it.
    ClearMarks(d);
    // These picks are drawn only when points exist, so states use differing numbers of draws.
    // Indices 0 and 4 are the first and last of the five points, the two ends of the scan in
    // AnyMarked.
    if (d.pointCount > 0 && Pick({0, 1}) == 1) ToggleMark(d, Pick({0, 4}));
    s.section.boundaryColumnCount = Pick({0, 2});
    // 6 and 7 lie on either side of the modelKind > 6 condition.
    s.section.modelKind = Pick({6, 7, 9});
    s.section.curveCount = Pick({0, 2});
    s.section.nProfileCount = Pick({0, 1});
    s.view.nValueOverlay.pointCount = Pick({0, 2});
    s.psLog.rowCount = Pick({0, 4});
    s.psLog.loaded = Pick({-1, 1}) == 1;
    // Several rules test for exactly 3; 0 lies below it and 4 to 6 above it, which exercises the
    // greater-than rule of 32868 as well.
    s.view.displayMode = static_cast<DisplayMode>(Pick({0, 3, 4, 5, 6}));
    s.view.curvePlotStyle = static_cast<CurvePlotStyle>(Pick({0, 1, 2}));
    s.view.showPVelocity = Pick({-1, 0, 1}) == 1;
    s.view.showNValue = Pick({0, 1}) == 1;
    s.view.inputMode = static_cast<InputMode>(Pick({0, 1, 2, 3, 4}));
  }

 private:
  // Steps a 32-bit linear congruential generator, whose unsigned overflow wraps, and drops the low
  // 8 bits because they repeat with short periods. From seed 2026 the first step gives 91264577,
  // which shifts to 356502; its remainder by 3 is 0, so the first layerCount is 0. The list must
  // not be empty.
  int Pick(std::initializer_list<int> values) {
    x_ = x_ * 1664525u + 1013904223u;
    return *(values.begin() + (x_ >> 8) % values.size());
  }
  std::uint32_t x_;
};

// The fixed seed makes each run repeat the same states, so the state number in a failure message
// identifies one. To reach state n again, the fills before it must run too.
TEST(CommandRules, EveryEnablingAndCheckRuleOverManyStates) {
  auto s = MakeSession();
  States states(2026);
  for (int n = 0; n < 3000; ++n) {
    states.Fill(*s);
    for (const RuleCase& r : DefinedRules()) {
      const CommandEntry* c = FindCommand(r.id);
      // Has to be a fatal check, since c is dereferenced right after it.
      ASSERT_NE(c, nullptr) << r.id;
      const bool handled = c->run != nullptr;
      // A table entry without a handler must read as disabled whatever its rule says.
      EXPECT_EQ(CommandEnabled(r.id, *s), handled && r.enabled(*s)) << "enabled " << r.id << " state " << n;
      // Check marks are compared even while a command is disabled: with display mode 0 and input
      // mode kMoveLayers, 32868 must be disabled and still checked.
      EXPECT_EQ(CommandChecked(r.id, *s), r.checked ? r.checked(*s) : false) << "checked " << r.id << " state " << n;
    }
    for (int id : kAlwaysEnabled) {
      EXPECT_TRUE(CommandEnabled(id, *s)) << id << " state " << n;
      EXPECT_FALSE(CommandChecked(id, *s)) << id;
    }
    // "Re-calculation": with a model in the curve and model displays.
    if (s->view.displayMode >= DisplayMode::kCurves) EXPECT_EQ(CommandEnabled(32806, *s), L(*s)) << "state " << n;
  }
  // Every command with a defined rule has a handler (except "Test", which has no action).
  for (const RuleCase& r : DefinedRules())
    if (r.id != 32823 && r.id != 57603) EXPECT_NE(FindCommand(r.id)->run, nullptr) << r.id;
}

}  // namespace
}  // namespace tavrin
