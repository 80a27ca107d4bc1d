#pragma once

#include <vector>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// What the window offers to commands beyond Host: the toolkit's own actions.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void Print() = 0;
  virtual void PrintPreview() = 0;
  virtual void PageSetup() = 0;
  virtual void About() = 0;
  // Opens the user's guide in the user's language.
  virtual void Help() {}
  virtual void Exit() = 0;
  virtual void NewDocument() = 0;
  virtual void OpenDocument() = 0;
  // The program's own section and plot windows.
  virtual void ShowSection() {}
  virtual void ShowPlotWindow() {}
  // Opens entry `index` (0-based) of the recent-file list.
  virtual void OpenRecentFile(int /*index*/) {}
  // Told after every command (id 0: a key of a guided procedure) with what it returned.
  virtual void CommandDone(int /*id*/, int /*result*/) {}
  // Writes the settings now, as closing the window would.
  virtual void SaveSettings() {}
};

struct CommandContext {
  Session& s;
  Host& host;
  Shell& shell;
};

// One entry of the command map: the handler and the two rules the menus and the toolbar ask
// for each time they are shown. A rule left empty is "always" (enabled) or "never" (checked).
struct CommandEntry {
  int id = 0;
  int (*run)(CommandContext&) = nullptr;  // nullptr: not available in this build, shown disabled
  bool (*enabled)(const Session&) = nullptr;
  bool (*checked)(const Session&) = nullptr;
};

const std::vector<CommandEntry>& CommandTable();
const CommandEntry* FindCommand(int id);

bool CommandEnabled(int id, const Session& s);
bool CommandChecked(int id, const Session& s);
// Runs the command when it is enabled; returns false when it is not (nothing happens).
bool RunCommand(int id, CommandContext& ctx);

// Command ids the view and the keys refer to.
namespace cmd {
inline constexpr int kPrint = 57607, kPrintPreview = 57609, kPageSetup = 57606, kExit = 57665;
inline constexpr int kNew = 57600, kOpen = 57601, kSave = 57603, kAbout = 57664, kHelp = 57667;
inline constexpr int kGainUp = 32782, kGainDown = 32783;
inline constexpr int kNarrower = 32784, kWider = 32780, kTaller = 32785, kShorter = 32781;
inline constexpr int kPreviousCurve = 32847, kNextCurve = 32848;
inline constexpr int kRecalculation = 32806, kAmplification = 32883, kPlainDispersion = 32886;
inline constexpr int kShowModel = 32842, kWaveforms = 32856;
inline constexpr int kMovePoints = 32867, kMoveLayers = 32868, kMarkPoints = 32869;
inline constexpr int kDelete = 32871, kBandEditor = 32896, kSetup = 32876;
inline constexpr int kGeneticAlgorithm = 32825;
inline constexpr int kOpenCurve = 32892, kInitialModel = 32838, kInversion = 32839,
                     kComparison = 32840;
inline constexpr int kShowSectionPlotter = 32843, kGroundClass = 32898;
// Commands of the desktop program beside the defined ones: the built-in section and plot
// windows, fitting the axes to the data, and the recent-file entries of the File menu.
inline constexpr int kFitAxes = 32910, kShowSection = 32911, kPlotWindow = 32912;
// The ensemble band of the current curve's model, in the 1D and the 2D menu.
inline constexpr int kUncertainty = 32913, kUncertainty2D = 32914;
inline constexpr int kRecentFile1 = 57616, kRecentFileCount = 4;
}  // namespace cmd

// The toolbar, left to right; 0 is a separator.
const std::vector<int>& ToolbarLayout();

}  // namespace tavrin
