// The N-value and PS comparison files: one line " %f %f %f \n" per sample, depth in m and
// velocities in m/s, no header.
#include "editing/borehole_comparison.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/units.h"
#include "editing/borehole_texts.h"
#include "editing/viewer_link.h"
#include "editing/viewer_texts.h"
#include "platform/text_output.h"

namespace tavrin {

static int LayerCountOf(const AnalysisData& d) { return std::clamp(d.layerCount, 0, kMaxProfileLayers); }

// Each interval includes its top and leaves out its bottom: with depth[1] = 0.002 and depth[2] =
// 0.005, z = 0.002 gives layer 1. A negative z matches no layer and also gives -1.
int ModelLayerAt(const AnalysisData& d, float zKm) {
  const int n = LayerCountOf(d);
  for (int j = 0; j < n; ++j) {
    const float top = j == 0 ? 0.0f : d.depth[j];
    if (top <= zKm && zKm < d.depth[j + 1]) return j;
  }
  return -1;
}

// A z above the surface falls through to the last row, just as one below the log does.
int PsRowAt(const PsLog& log, float zKm) {
  const int n = std::clamp(log.rowCount, 0, kMaxPsRows);
  for (int j = 0; j < n; ++j) {
    const float top = j == 0 ? 0.0f : log.depth[j - 1];
    if (top <= zKm && zKm < log.depth[j]) return j;
  }
  return n - 1;
}

std::vector<NComparisonPoint> CompareWithNValues(const AnalysisData& d, const NValueProfile& p) {
  std::vector<NComparisonPoint> out;
  const int last = LayerCountOf(d) - 1;
  if (last < 0) return out;
  const int n = std::clamp(p.pointCount, 0, static_cast<int>(p.points.size()));
  for (int i = 0; i < n; ++i) {
    const float z = KmFromM(p.points[i].depth);
    const int j = ModelLayerAt(d, z);
    // A point below the model still gets a line in the file, with the last layer's velocity;
    // insideModel = false keeps it out of the cross-plot.
    out.push_back({MFromKm(z), p.points[i].n, MFromKm(d.vs[j >= 0 ? j : last]), j >= 0});
  }
  return out;
}

std::string FormatNComparison(const std::vector<NComparisonPoint>& points) {
  std::string text;
  for (const auto& q : points) AppendPrintf(text, " %f %f %f \n", q.depthM, q.n, q.vsMps);
  return text;
}

std::string FormatPsComparison(const AnalysisData& d, const PsLog& log, float depthAxisEndKm) {
  std::string text;
  const int last = LayerCountOf(d) - 1;
  // With at least one row, PsRowAt cannot return -1, so its result can index the log directly.
  if (last < 0 || log.rowCount <= 0) return text;
  for (int i = 0; i < 100; ++i) {
    // The 1 cm offset keeps the samples off whole-metre boundaries: i = 2 samples 2.01 m, clearly
    // in the layer below a boundary at 2 m.
    const double z = i * 0.001 + 0.00001;
    if (z > depthAxisEndKm) break;
    const int row = PsRowAt(log, static_cast<float>(z));
    const int j = ModelLayerAt(d, static_cast<float>(z));
    AppendPrintf(text, " %f %f %f \n", z * 1000.0, MFromKm(log.velocity2[row]),
                 MFromKm(d.vs[j >= 0 ? j : last]));
  }
  return text;
}

}  // namespace tavrin
