/*
 * Runs the two borehole comparisons from the file dialog to the written file. Both commands ask
 * for the file first, require at least one model layer, call DepthsFromSolver before sampling the
 * model, and save the formatted lines. The N-value command then passes its pairs to the viewer
 * link; trouble there does not undo the file already written.
 */
#include "editing/borehole_comparison_command.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/units.h"
#include "editing/borehole_comparison.h"
#include "editing/borehole_texts.h"
#include "editing/viewer_link_command.h"
#include "editing/viewer_texts.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

int LayerCountOf(const AnalysisData& d) { return std::clamp(d.layerCount, 0, kMaxProfileLayers); }

// Asks for the comparison file; nullopt when cancelled.
std::optional<std::filesystem::path> AskComparisonFile(Host& host, const Text& filter,
                                                        int japaneseMessages) {
  FileChoice choice;
  choice.initialName = "*.*";
  choice.filterLabel = std::string(Pick(filter, japaneseMessages));
  choice.filterPattern = "*.*";
  return host.SaveFile(choice);
}

bool SaveComparison(Host& host, const std::filesystem::path& file, const std::string& text,
                    int japaneseMessages) {
  return SaveOrReport(host, file, text, viewer_texts::kCannotWriteFile, japaneseMessages);
}

}  // namespace

bool NValueComparisonEnabled(const Session& s) { return s.view.nValueOverlay.pointCount > 0; }

bool PsComparisonEnabled(const Session& s) { return s.psLog.rowCount > 0; }

CountedResult NValueComparisonCommand(Session& s, Host& host) {
  const auto file = AskComparisonFile(host, borehole_texts::kNComparisonFilter, s.japaneseMessages);
  if (!file) return {CommandResult::kCancelled, 0};
  AnalysisData& d = s.data;
  // Without this check CompareWithNValues would return an empty list and an empty file would be
  // saved.
  if (LayerCountOf(d) <= 0) {
    host.Message(Pick(borehole_texts::kNoModelToCompare, s.japaneseMessages));
    return {CommandResult::kFailed, 0};
  }
  // This has to come before the comparison, because ModelLayerAt searches d.depth.
  DepthsFromSolver(d);
  const std::vector<NComparisonPoint> points = CompareWithNValues(d, s.view.nValueOverlay);
  if (!SaveComparison(host, *file, FormatNComparison(points), s.japaneseMessages)) return {CommandResult::kFailed, 0};

  ViewerLink& link = s.viewers.analysis;
  std::string why;
  // The comparison file is complete at this point, so a viewer block that cannot be set up is
  // reported but the command still counts as done.
  if (!EnsureBlock(link, &why)) {
    host.Message(Printf(Pick(viewer_texts::kViewerBlockFailed, s.japaneseMessages).data(), why.c_str()));
    return {CommandResult::kDone, static_cast<int>(points.size())};
  }
  // Counts only the pairs inside the model, so the viewer's points stay contiguous: with 5 points,
  // 2 of them below the model, 3 are sent while the command returns 5.
  int sent = 0;
  for (const auto& q : points)
    if (q.insideModel) SetPoint(link, sent++, q.n, q.vsMps);
  SetCount(link, sent);
  // A single pair is not worth a plot: the count is set, but the viewer is not launched.
  if (sent > 1) {
    SetLabels(link, "X", "Y");
    link.path = d.viewerPath;
    Launch(link, host, s.japaneseMessages);
    d.viewerPath = link.path;  // a program located by the user is kept
  }
  return {CommandResult::kDone, static_cast<int>(points.size())};
}

CountedResult PsComparisonCommand(Session& s, Host& host) {
  const auto file = AskComparisonFile(host, borehole_texts::kPsComparisonFilter, s.japaneseMessages);
  if (!file) return {CommandResult::kCancelled, 0};
  AnalysisData& d = s.data;
  if (LayerCountOf(d) <= 0) {
    host.Message(Pick(borehole_texts::kNoModelToCompare, s.japaneseMessages));
    return {CommandResult::kFailed, 0};
  }
  DepthsFromSolver(d);
  const std::string text = FormatPsComparison(d, s.psLog, s.axes.YE);
  if (!SaveComparison(host, *file, text, s.japaneseMessages)) return {CommandResult::kFailed, 0};
  // FormatPsComparison ends each line with one newline, so the newlines give the number of lines
  // written.
  return {CommandResult::kDone, static_cast<int>(std::count(text.begin(), text.end(), '\n'))};
}

}  // namespace tavrin
