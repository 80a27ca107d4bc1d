#include "io/depth_profile_file.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/export_save.h"
#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

std::string FormatDepthProfile(const AnalysisData& d) {
  // The solver form holds at most kMaxSolverLayers layers, whatever layerCount says.
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  std::string out = Printf(" %d \n", n);
  float bottom = 0.0f;  // km
  for (int i = 0; i < n; ++i) {
    bottom += static_cast<float>(d.solverLayers[i].thickness);
    AppendPrintf(out, " %f %f \n", static_cast<double>(MFromKm(bottom)), d.solverLayers[i].vs);
  }
  return out;
}

int SaveDepthProfileCommand(Session& s, Host& host) {
  FileChoice choice;
  choice.initialName = "*.*";
  choice.filterLabel = std::string(Pick(export_texts::kDepthProfileFilter, s.japaneseMessages));
  choice.filterPattern = "*.*";
  const auto path = host.SaveFile(choice);
  if (!path) return 0;
  AnalysisData& d = s.data;
  if (d.dataKind == DataKind::kSection) {
    LoadCurve(d, s.section, d.currentCurve);
    ProfileToSolver(d);
  }
  if (!SaveExportFile(s, host, *path, FormatDepthProfile(d))) return -1;
  return std::clamp(d.layerCount, 0, kMaxSolverLayers);
}

}  // namespace tavrin
