#include "io/depth_profile_file.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/units.h"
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

}  // namespace tavrin
