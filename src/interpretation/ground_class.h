#pragma once

#include <span>

#include "core/analysis_data.h"
#include "core/session.h"

namespace tavrin {

struct GroundClass {
  double period = 0.0;     // characteristic period T, s: 4 x the S travel time through soft layers
  int type = 1;            // 1: T < 0.2 s, 2: 0.2 <= T < 0.6 s, 3: T >= 0.6 s
  bool bedrockFound = false;  // false: every layer above the half-space is soft (T is a lower bound)
};

// One layer of a profile: thickness m (ignored for the last layer, the half-space), Vs m/s.
struct SiteLayer {
  double thicknessM = 0.0;
  double vsMps = 0.0;
};

// Classifies a profile (the last layer the half-space): the layers above the first one faster
// than 300 m/s (the half-space never counts) give the period.
GroundClass ClassifyGround(std::span<const SiteLayer> layers);
// Of the current model in its profile form (depth km, vs km/s).
GroundClass ClassifyGround(const AnalysisData& d);

}  // namespace tavrin
