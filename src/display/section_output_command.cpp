#include "display/section_output_command.h"

#include "core/procedure_state.h"
#include "display/section_output.h"
#include "display/section_output_texts.h"
#include "platform/process_start.h"
#include "platform/shared_memory.h"
#include "platform/text_output.h"

namespace tavrin {

namespace t = section_output_texts;

namespace {

bool InProcedure(const Session& s) { return s.procedure.active == 1; }

}  // namespace

CommandResult LaunchSectionPlotter(Session& s, Host& host) {
  const int jp = s.japaneseMessages;
  const std::vector<std::string> args = SectionPlotterArguments(s);
  for (;;) {
    SectionPlot plot;
    std::string why;
    if (BuildSectionPlot(s, plot, &why) < 0) {
      host.Message(Printf(Pick(t::kSectionDoesNotFit, jp).data(), why.c_str()));
      return CommandResult::kFailed;
    }
    if (WriteSectionPlotFile(plot, kSectionPlotFileName, &why) < 0) {
      host.Message(Printf(Pick(t::kCannotWrite, jp).data(), kSectionPlotFileName, why.c_str()));
      return CommandResult::kFailed;
    }
    // The plotter still starts without the folder; it then uses its own.
    if (InProcedure(s) && WritePlotterBlock(s, &why) < 0) host.Message(why);
    if (StartProgram(s.data.sectionPlotterPath, args) == 0) return CommandResult::kDone;
    // The other installation is tried, and kept only when it starts: the user's setting
    // stays when it does not.
    if (StartProgram(kAlternativeSectionPlotterPath, args) == 0) {
      s.data.sectionPlotterPath = kAlternativeSectionPlotterPath;
      return CommandResult::kDone;
    }
    // A program with a section window of its own offers it before asking for the plotter.
    if (s.viewers.view.builtIn != 0) {
      const TwoWayQuestion q{"", std::string(Pick(t::kPlotterNotStarted, jp)), std::string(Pick(t::kShowInTavrin, jp)),
                             std::string(Pick(t::kLocatePlotter, jp))};
      if (host.AskTwoWay(q) == 1) {
        s.showSectionWindow = 1;
        return CommandResult::kCancelled;
      }
    } else {
      host.Message(Pick(t::kCannotExecute, jp));
    }
    if (LocateSectionPlotter(s, host) == CommandResult::kCancelled) return CommandResult::kCancelled;
  }
}

CommandResult LocateSectionPlotter(Session& s, Host& host) {
  FileChoice choice;
  choice.initialName = t::kPlotterFileName;
  choice.filterLabel = t::kPlotterFileName;
  choice.filterPattern = t::kPlotterFileName;
  const auto path = host.OpenFile(choice);
  if (!path) return CommandResult::kCancelled;
  s.data.sectionPlotterPath = path->string();
  return CommandResult::kDone;
}

}  // namespace tavrin
