/*
 * Hands a plot to the external viewer. SendPlot fills the shared block and a text file with the
 * same points, then calls Launch if there is something to draw. Launch either starts the program,
 * flags the built-in window through showBuiltIn, or lets the user look for the program and tries
 * again.
 */
#include "editing/viewer_link_command.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "editing/viewer_bytes.h"
#include "editing/viewer_link.h"
#include "editing/viewer_texts.h"
#include "platform/process_start.h"
#include "platform/shared_memory.h"
#include "platform/text_output.h"

namespace tavrin {

namespace vb = viewer_block;

int SendPlot(ViewerLink& link, Host& host, const std::filesystem::path& folder, int n, const float* x,
             const float* y, std::string_view xLabel, std::string_view yLabel, int plotCode,
             int japaneseMessages) {
  // 8191 points stay 8191, while 9000 become 8192, the block's capacity.
  if (n > vb::kMaxPoints - 1) n = vb::kMaxPoints;
  // Missing arrays count as no points: the block and the file are still written, with a count of
  // 0.
  if (n < 0 || !x || !y) n = 0;
  std::string why;
  if (!EnsureBlock(link, &why)) {
    // The picked text serves as the format string, so each language needs exactly one %s.
    host.Message(Printf(Pick(viewer_texts::kViewerBlockFailed, japaneseMessages).data(), why.c_str()));
    return -1;
  }
  std::string lines;
  // SetPoint only grows these copies, so points of a longer earlier plot must be cleared first.
  link.sentX.clear();
  link.sentY.clear();
  for (int i = 0; i < n; ++i) {
    SetPoint(link, i, x[i], y[i]);
    AppendPrintf(lines, "%d %f %f \n", 0, x[i], y[i]);
  }
  SetCount(link, n);
  SetPlotCode(link, plotCode);
  const std::filesystem::path file = folder / "ombrascope.txt";
  // The viewer reads the block, so the hand-over goes on whatever becomes of this file.
  SaveOrReport(host, file, lines, viewer_texts::kCannotWriteFile, japaneseMessages);
  if (n > 1) {
    SetLabels(link, xLabel, yLabel);
    Launch(link, host, japaneseMessages);
  }
  // This counts the points placed in the block, even if Launch returned false.
  return n;
}

bool Launch(ViewerLink& link, Host& host, int japaneseMessages) {
  // With builtIn at 2 the external program is never tried.
  if (link.builtIn == 2) {
    link.showBuiltIn = 1;
    return false;
  }
  for (;;) {
    if (StartProgram(link.path, {"-Tavrin"}) == 0) return true;
    if (link.builtIn == 1) {
      const int jp = japaneseMessages;
      const TwoWayQuestion q{"", std::string(Pick(viewer_texts::kViewerNotStarted, jp)),
                             std::string(Pick(viewer_texts::kShowInTavrin, jp)), std::string(Pick(viewer_texts::kLocateViewer, jp))};
      // Answer 1 selects the built-in window; any other answer goes on to the file dialog.
      if (host.AskTwoWay(q) == 1) {
        link.showBuiltIn = 1;
        return false;
      }
    } else {
      host.Message(viewer_texts::kCannotLaunchViewer.en);
    }
    FileChoice choice;
    choice.initialName = std::string(viewer_texts::kViewerProgramName.en);
    choice.filterLabel = std::string(viewer_texts::kViewerProgramName.en);
    // The program carries no ".exe" on this system; both names are offered.
    choice.filterPattern = "Ombrascope.exe Ombrascope";
    const auto chosen = host.OpenFile(choice);
    // The same program again would fail again: a host that always gives one answer must not
    // keep the command waiting for ever.
    if (!chosen || chosen->string() == link.path) return false;
    // The path stays in the link, so later plots start the newly chosen program directly.
    link.path = chosen->string();
  }
}

}  // namespace tavrin
