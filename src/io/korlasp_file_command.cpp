/*
 * Asks for a file name, formats the current model and saves it, returning early when there is no
 * model or no name.
 */
#include "io/korlasp_file_command.h"

#include <algorithm>

#include "io/export_save_command.h"
#include "io/export_texts.h"
#include "io/korlasp_file.h"
#include "platform/text_output.h"

namespace tavrin {

bool SaveKorlaspEnabled(const Session& s) { return s.data.layerCount > 0; }

int SaveKorlaspCommand(Session& s, Host& host) {
  if (!SaveKorlaspEnabled(s)) return 0;
  FileChoice choice;
  choice.initialName = "*.dat";
  choice.filterLabel = std::string(Pick(export_texts::kKorlaspFilter, s.japaneseMessages));
  choice.filterPattern = "*.dat";
  const auto path = host.SaveFile(choice);
  if (!path) return 0;
  if (!SaveExportFile(s, host, *path, FormatKorlasp(s.data))) return -1;
  // Uses the same clamp as FormatKorlasp, so the result matches the layers written.
  return std::clamp(s.data.layerCount, 0, kMaxSolverLayers);
}

}  // namespace tavrin
