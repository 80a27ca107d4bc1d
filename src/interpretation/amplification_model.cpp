/*
 * Extends the current solver model downward to a chosen depth and formats the result as text. Each
 * layer gets its Vp and density from its Vs through LayerOf, also the layers taken from the model.
 * The solver layers must be up to date before the model is built.
 */
#include "interpretation/amplification_model.h"

#include <algorithm>
#include <cmath>

#include "core/conversions.h"
#include "core/units.h"
#include "platform/text_output.h"

namespace tavrin {

static AmplificationLayer LayerOf(const AnalysisData& d, float thicknessM, float vsMps) {
  AmplificationLayer l;
  l.thickness = thicknessM;
  l.vs = vsMps;
  // The relations work in km/s and g/cm3: 200 m/s goes in as 0.2, and the density is multiplied by
  // 1000 to give kg/m3.
  const float vpKm = VpFromVs(d, KmFromM(vsMps));
  l.vp = MFromKm(vpKm);
  l.density = static_cast<float>(DensityFromVp(vpKm) * 1000.0);
  return l;
}

std::vector<AmplificationLayer> BuildAmplificationModel(const AnalysisData& d) {
  std::vector<AmplificationLayer> model;
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  if (n == 0) return model;
  const int added = std::max(d.ampLayerCount, 0);

  // With the half-space top at 30 m, a model depth of 100 m and 6 added layers, the former
  // half-space and the added layers are each 70 / 7 = 10 m thick.
  double halfSpaceTopM = 0.0;
  for (int i = 0; i + 1 < n; ++i) halfSpaceTopM += d.solverLayers[i].thickness * 1000.0;
  // Below the depth of the half-space top the equal layers still take the distance's absolute
  // value, so such a model reaches beyond ampModelDepth.
  const float b = static_cast<float>(std::fabs(d.ampModelDepth - halfSpaceTopM) / (added + 1));

  model.reserve(static_cast<std::size_t>(n + added));
  for (int i = 0; i < n; ++i) {
    const float h = i + 1 < n ? static_cast<float>(d.solverLayers[i].thickness * 1000.0) : b;
    model.push_back(LayerOf(d, h, static_cast<float>(d.solverLayers[i].vs * 1000.0)));
  }
  // Only the model's own layers are in the list so far, so the last one is the former half-space.
  // From 400 m/s to a base of 1000 m/s, 6 added layers rise by 100 each, from 500 to 1000.
  const float halfSpaceVs = model.back().vs;
  const float step = added > 0 ? (d.ampBaseVelocity - halfSpaceVs) / static_cast<float>(added) : 0.0f;
  float vs = halfSpaceVs;
  for (int k = 0; k < added; ++k) {
    vs += step;
    model.push_back(LayerOf(d, b, vs));
  }
  return model;
}

std::string FormatAmplificationModel(const std::vector<AmplificationLayer>& model) {
  std::string text;
  double bottom = 0.0;
  for (std::size_t i = 0; i < model.size(); ++i) {
    const AmplificationLayer& l = model[i];
    bottom += l.thickness;
    AppendPrintf(text, " %d %f %f %f %f %f \n", static_cast<int>(i), l.vp, l.vs, l.density,
                 l.thickness, bottom);
  }
  return text;
}

}  // namespace tavrin
