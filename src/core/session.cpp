/*
 * Gives a new analysis session its starting values and builds it on the heap.
 */
#include "core/session.h"

#include "core/conversions.h"

namespace tavrin {

AnalysisData::AnalysisData() {
  weight.fill(1.0f);
  pointMark.fill(-1.0f);
  viewerPath = "Ombrascope";
}

Session::Session() {
  std::error_code ec;
  // On failure this overload returns an empty path instead of throwing, leaving the plotter path
  // as plain "Stravel".
  workingFolder = std::filesystem::current_path(ec);
  data.sectionPlotterPath = (workingFolder / "Stravel").string();
  ResetRelationDefaults(data);
}

std::unique_ptr<Session> MakeSession() { return std::make_unique<Session>(); }

}  // namespace tavrin
