/*
 * Exports the current model as travel-time text and returns its line count. Depths are refreshed
 * and, for a section, the current curve is loaded first, because the range check and the formatter
 * read that same analysis data.
 */
#include "io/travel_time_file_command.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/point_table.h"
#include "io/export_save_command.h"
#include "io/export_texts.h"
#include "io/travel_time_file.h"
#include "platform/text_output.h"

namespace tavrin {

bool TravelTimeEnabled(const Session& s) { return s.data.layerCount > 0; }

int TravelTimeCommand(Session& s, Host& host) {
  // No model gives 0 without a message, unlike the -1 of a failure.
  if (!TravelTimeEnabled(s)) return 0;
  AnalysisData& d = s.data;
  DepthsFromSolver(d);
  if (d.dataKind == DataKind::kSection) LoadCurve(d, s.section, d.currentCurve);
  if (!TravelTimeDepthInRange(d)) {
    host.Message(Pick(export_texts::kTravelTimeTooDeep, s.japaneseMessages));
    return -1;
  }
  const std::string content = FormatTravelTime(d);
  if (!SaveExportFile(s, host, s.workingFolder / "TravelTime.txt", content)) return -1;
  return static_cast<int>(std::count(content.begin(), content.end(), '\n'));
}

}  // namespace tavrin
