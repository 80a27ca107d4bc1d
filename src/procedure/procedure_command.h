#pragma once

// The guided procedures: a fixed sequence of analysis steps that the Return key advances, each
// after a confirmation, with yes/no questions for the optional ones. A procedure only sequences
// commands of the other subsystems; ProcedureCommands is where it reaches them.
//
// A front end wires it in four places: StartProcedure once the command line asked for one,
// AcceptSectionHandOver after the first paint's TakeExchangeSection, ProcedureKey for Return
// (when the band editor did not take it), Shift and Shift+F4/F5, and DrawProcedurePrompt as
// the paint's last step.
#include <filesystem>
#include <string>

#include "core/procedure_state.h"
#include "core/results.h"
#include "core/session.h"
#include "io/exchange_block.h"
#include "io/exchange_block_command.h"
#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/texts.h"

namespace tavrin {

// The analysis commands the steps run. The defaults are the program's commands; tests and
// front ends may replace single ones.
class ProcedureCommands {
 public:
  virtual ~ProcedureCommands() = default;
  // Each says how the command ended; a step moves on only after kDone where its result counts.
  virtual CommandResult InitialModel1D(Session& s, Host& host);
  virtual CommandResult Inversion1D(Session& s, Host& host);
  virtual CommandResult StartBandEditor(Session& s, Host& host);
  // The multi-curve smoothing, then the smoothing of the individual curves.
  virtual CommandResult SmoothCurves(Session& s, Host& host);
  virtual CommandResult InitialModel2D(Session& s, Host& host);
  // The joint inversion of all curves.
  virtual CommandResult Inversion2D(Session& s, Host& host);
  virtual CommandResult OpenNValueFile(Session& s, Host& host);
  // The N-value inversion of the section with its dialog, without the menu command's
  // interpolation question.
  virtual CommandResult NValueInversion2D(Session& s, Host& host);
  // Fills the columns without a borehole from those with one.
  virtual CommandResult InterpolateColumns(Session& s, Host& host);
  // "Show 2D velocity model".
  virtual CommandResult ShowSection(Session& s, Host& host);
};

// One guided procedure. The base class greets and does nothing else.
class ProcedureStep {
 public:
  virtual ~ProcedureStep() = default;
  virtual void Welcome(Host& host) const;
  // Runs the step stepIndex names and moves stepIndex on.
  virtual void RunStep(Session& s, Host& host, ProcedureCommands& commands);
  virtual Text Title() const { return {}; }

  int stepIndex = 0;
};

class Procedure1D : public ProcedureStep {
 public:
  void Welcome(Host& host) const override;
  void RunStep(Session& s, Host& host, ProcedureCommands& commands) override;
  Text Title() const override;
};

class Procedure2D : public ProcedureStep {
 public:
  void Welcome(Host& host) const override;
  void RunStep(Session& s, Host& host, ProcedureCommands& commands) override;
  Text Title() const override;
};

class Procedure2DN : public ProcedureStep {
 public:
  void Welcome(Host& host) const override;
  void RunStep(Session& s, Host& host, ProcedureCommands& commands) override;
  Text Title() const override;
};

// Start-up after the command line asked for a procedure (kind 2 "MASW1D", 3 "MASW2D"): the
// controller is set up, a 2D start asks whether N-values are used, and the procedure greets.
// `commands` replaces the program's commands when given.
void StartProcedure(Session& s, Host& host, int kind,
                    std::shared_ptr<ProcedureCommands> commands = nullptr);

// The first paint's section hand-over, after TakeExchangeSection filled `handOver`: the caller's
// status, the name text as the working folder and the line length go to the procedure. When the
// exchange could not be mapped nothing was read and the procedure keeps its values.
void AcceptSectionHandOver(Session& s, const ExchangeHandOver& handOver);

// What the procedure needs from the main window.
class ProcedureWindow {
 public:
  virtual ~ProcedureWindow() = default;
  virtual void ConfirmClose() = 0;     // "Are you sure to close window?"
  virtual void ConfirmShutdown() = 0;  // "Are you sure to shutdown?"
};

enum class ProcedureKeyCode {
  Return,   // after the band editor declined it
  ShiftDown,
  ShiftUp,
  ShiftF4,  // F4 while Shift is held
  ShiftF5,
};

// A key of the view. Returns true when the procedure took it (the view then redraws); false
// outside a procedure and for Return while the band editor is active.
bool ProcedureKey(Session& s, Host& host, ProcedureKeyCode key, ProcedureWindow& window);

// The Return key: the confirmation (from the second step on), then the step.
void AdvanceProcedure(Session& s, Host& host);

// Saves the section as "sx<LineId>_analysis_result.pvs" in the working folder and records it in
// the line's XML file. Returns the saved file's path; empty (with a message) when it could not
// be written.
std::filesystem::path SaveProcedureResults(Session& s, Host& host);

// The prompt line (the Shift prompt while Shift is held) and the title line of the procedure,
// drawn last on every page while no pointer or band editing is active.
void DrawProcedurePrompt(const Session& s, Canvas& canvas);

}  // namespace tavrin
