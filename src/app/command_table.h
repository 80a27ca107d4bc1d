#pragma once

#include <vector>

#include "core/command_ids.h"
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


// The toolbar, left to right; 0 is a separator.
const std::vector<int>& ToolbarLayout();

}  // namespace tavrin
