#include "interpretation/ground_class.h"

#include <algorithm>
#include <vector>

#include "core/point_table.h"
#include "core/units.h"
#include "platform/text_output.h"

namespace tavrin {

GroundClass ClassifyGround(std::span<const SiteLayer> layers) {
  GroundClass g;
  // Single precision like the model itself, so that a period of exactly 0.2 s or 0.6 s (10 m
  // at 200 m/s) falls into the upper class as it should.
  float sum = 0.0f;
  for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
    const float v = static_cast<float>(layers[i].vsMps);
    if (v > 300.0f) {
      g.bedrockFound = true;
      break;
    }
    sum += static_cast<float>(layers[i].thicknessM) / v;
  }
  const float t = 4.0f * sum;
  g.period = t;
  g.type = t < 0.2f ? 1 : t < 0.6f ? 2 : 3;
  return g;
}

GroundClass ClassifyGround(const AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  std::vector<SiteLayer> layers;
  for (int i = 0; i < n; ++i) {
    // The first layer starts at the surface whatever depth[0] holds.
    const float km = i + 1 < n ? (i == 0 ? d.depth[1] : d.depth[i + 1] - d.depth[i]) : 0.0f;
    layers.push_back({MFromKm(km), MFromKm(d.vs[i])});
  }
  return ClassifyGround(layers);
}

}  // namespace tavrin
