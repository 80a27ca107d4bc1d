#pragma once

#include <utility>
#include <vector>

#include "core/section_model.h"

namespace tavrin::test {

// Curve k of the section holds these (frequency Hz, velocity m/s) points with weight 1; the
// curve count grows to include it.
inline void SetCurve(SectionModel& s, int k, const std::vector<std::pair<float, float>>& points) {
  s.curvePointCount[k] = static_cast<int>(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    s.curveFrequency[k][i] = points[i].first;
    s.curveVelocity[k][i] = points[i].second;
    s.curveWeight[k][i] = 1.0f;
  }
  if (s.curveCount < k + 1) s.curveCount = k + 1;
}

inline std::vector<std::pair<float, float>> CurvePoints(const SectionModel& s, int k) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < s.curvePointCount[k]; ++i) out.emplace_back(s.curveFrequency[k][i], s.curveVelocity[k][i]);
  return out;
}

}  // namespace tavrin::test
