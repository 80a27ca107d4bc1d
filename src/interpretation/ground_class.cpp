#include "interpretation/ground_class.h"

#include <algorithm>

#include "core/point_table.h"
#include "interpretation/interpretation_texts.h"
#include "platform/text_output.h"

namespace tavrin {

GroundClass ClassifyGround(const AnalysisData& d) {
  GroundClass g;
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  // Single precision like the model itself, so that a period of exactly 0.2 s or 0.6 s (10 m
  // at 200 m/s) falls into the upper class as it should.
  float sum = 0.0f;
  for (int i = 0; i + 1 < n; ++i) {
    const float h = (i == 0 ? d.depth[1] : d.depth[i + 1] - d.depth[i]) * 1000.0f;
    const float v = d.vs[i] * 1000.0f;
    if (v > 300.0f) {
      g.bedrockFound = true;
      break;
    }
    sum += h / v;
  }
  const float t = 4.0f * sum;
  g.period = t;
  g.type = t < 0.2f ? 1 : t < 0.6f ? 2 : 3;
  return g;
}

bool GroundClassEnabled(const Session& s) { return s.data.layerCount > 0; }

int GroundClassCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  if (d.dataKind == DataKind::kSection && d.currentCurve >= 0 && d.currentCurve < s.section.curveCount)
    LoadCurve(d, s.section, d.currentCurve);
  if (d.layerCount <= 0) return 0;
  const GroundClass g = ClassifyGround(d);
  const Text& text = g.bedrockFound ? texts::kGroundTypeFound : texts::kGroundTypeLowerBound;
  host.Message(Printf(text.en.data(), g.period, g.type));
  return g.type;
}

}  // namespace tavrin
