#pragma once

#include <initializer_list>
#include <memory>

#include "core/session.h"

namespace tavrin::test {

struct CurvePoint {
  float hz;
  float ms;  // m/s
  float weight = 1.0f;
};

// A single-curve analysis holding these points (as the curve reader leaves them).
inline void SetCurve(Session& s, std::initializer_list<CurvePoint> pts) {
  AnalysisData& d = s.data;
  d.pointCount = 0;
  for (const auto& p : pts) {
    d.frequency[d.pointCount] = p.hz;
    d.observedVelocity[d.pointCount] = p.ms * 0.001f;
    d.weight[d.pointCount] = p.weight;
    d.pointMark[d.pointCount] = -1.0f;
    ++d.pointCount;
  }
  d.dataLoaded = 1;
  d.firstFrequency = d.frequency[0];
  d.lastFrequency = d.frequency[d.pointCount - 1];
}

// Section of `n` curves, curve k at position 10 k m (spread 4 m), three points each at 5, 10 and
// 15 Hz with velocity 100 + 10 k m/s, and a two-layer column of 0.1 and 0.2 km/s below 5 m.
inline void SetSection(Session& s, int n) {
  SectionModel& sec = s.section;
  sec.curveCount = n;
  sec.layerNodes = 2;
  for (int k = 0; k < n; ++k) {
    sec.curvePosition[k] = 10.0f * k;
    sec.curveSpread[k] = 4.0f;
    sec.curvePointCount[k] = 3;
    for (int i = 0; i < 3; ++i) {
      sec.curveFrequency[k][i] = 5.0f * (i + 1);
      sec.curveVelocity[k][i] = 100.0f + 10.0f * k;
      sec.curveWeight[k][i] = 1.0f;
    }
    sec.boundaryElevation[k][0] = 0.0f;
    sec.boundaryElevation[k][1] = -5.0f;
    sec.boundaryElevation[k][2] = -30.0f;
    sec.columnVs[k][0] = 0.1f;
    sec.columnVs[k][1] = 0.2f;
    sec.columnVs[k][2] = 0.2f;
  }
  s.data.dataKind = DataKind::kSection;
  s.data.currentCurve = 0;
}

}  // namespace tavrin::test
