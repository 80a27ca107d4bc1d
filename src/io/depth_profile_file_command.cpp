/*
 * Asks for a file, brings the current curve into the working model when the data is a section,
 * then formats and saves that model's solver layers. Cancelling leaves the model untouched.
 */
#include "io/depth_profile_file_command.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/point_table.h"
#include "io/depth_profile_file.h"
#include "io/export_save_command.h"
#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

int SaveDepthProfileCommand(Session& s, Host& host) {
  FileChoice choice;
  choice.initialName = "*.*";
  choice.filterLabel = std::string(Pick(export_texts::kDepthProfileFilter, s.japaneseMessages));
  choice.filterPattern = "*.*";
  const auto path = host.SaveFile(choice);
  if (!path) return 0;
  AnalysisData& d = s.data;
  if (d.dataKind == DataKind::kSection) {
    // FormatDepthProfile reads only d, so the curve must be loaded and converted before it runs.
    LoadCurve(d, s.section, d.currentCurve);
    ProfileToSolver(d);
  }
  if (!SaveExportFile(s, host, *path, FormatDepthProfile(d))) return -1;
  return std::clamp(d.layerCount, 0, kMaxSolverLayers);
}

}  // namespace tavrin
