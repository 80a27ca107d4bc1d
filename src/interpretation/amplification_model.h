#pragma once

#include <string>
#include <vector>

#include "core/analysis_data.h"

namespace tavrin {

// One layer of the amplification model: m, m/s, kg/m3 (the quality factors are dimensionless).
struct AmplificationLayer {
  float thickness = 0.0f;
  float vp = 0.0f;
  float vs = 0.0f;
  float density = 0.0f;
  float qp = 1.0e7f;
  float qs = 1.0e7f;
};

// The current model (solver form) extended downward for the amplification: the former
// half-space and ampLayerCount added layers share the depth between the half-space top and
// ampModelDepth equally, and the added layers' Vs rises in equal steps to ampBaseVelocity.
// Vp and density follow the empirical relations. Empty without a model.
std::vector<AmplificationLayer> BuildAmplificationModel(const AnalysisData& d);

// "model.txt": " %d %f %f %f %f %f \n" per layer: index, vp, vs, density, thickness and the
// depth of the layer's bottom (m).
std::string FormatAmplificationModel(const std::vector<AmplificationLayer>& model);

}  // namespace tavrin
