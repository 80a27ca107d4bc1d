#pragma once

// The state of a guided procedure: a sibling program started the system with a curve
// ("MASW1D") or a section ("MASW2D") and the user is led through the analysis by the Return key.
#include <memory>
#include <string>

namespace tavrin {

class SharedMemory;
class ProcedureStep;
class ProcedureCommands;

inline constexpr int kProcedure1D = 2;  // kind: started with "MASW1D"
inline constexpr int kProcedure2D = 3;  // kind: started with "MASW2D"

inline constexpr const char* kSectionPlotterBlockName = "StravelData";

struct ProcedureController {
  int active = 0;  // 1 while a guided procedure leads the analysis
  int kind = 0;    // kProcedure1D or kProcedure2D
  // The caller's status value from the section exchange; it names the survey line (LineId) and
  // is passed on to the section plotter.
  int status = 0;
  // Where the results are saved: the exchange's name text once a section was handed over.
  std::string workingFolder = "c:\\Data";
  // Length of the survey line (m) handed over with the section; 0 when none was given.
  float sectionLength = 0.0f;
  int shiftHeld = 0;  // 1 while Shift is down: the prompt shows the Shift keys
  std::shared_ptr<ProcedureStep> current;        // the procedure that receives the keys
  std::shared_ptr<ProcedureCommands> commands;   // the analysis commands the steps run

  // The section plotter's shared block; opened on first use, kept open for the rest of the run.
  std::string plotterBlockName = kSectionPlotterBlockName;
  std::shared_ptr<SharedMemory> plotterBlock;
};

// The survey line's identifier: two lowercase letters from the status value, the first
// min(status / 26, 25), the second status mod 26 (negative parts count as 0): 0 "aa", 27 "bb".
std::string LineId(int status);

}  // namespace tavrin
