#pragma once

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/section_model.h"

namespace tavrin::test {

// A solver-form model from (thickness km, vs km/s, vp km/s, density g/cm3) per layer.
struct SolverRow {
  double thickness, vs, vp, density;
};
inline void SetSolverModel(AnalysisData& d, std::initializer_list<SolverRow> rows) {
  d.layerCount = 0;
  for (const SolverRow& r : rows) {
    d.solverLayers[d.layerCount] = {r.vs, r.thickness};
    d.solverVp[d.layerCount] = r.vp;
    d.solverDensity[d.layerCount] = r.density;
    ++d.layerCount;
  }
}

// A profile-form model: tops of layers 1.. (km) and vs of every layer (km/s), the last being
// the half-space.
inline void SetProfileModel(AnalysisData& d, std::initializer_list<float> tops,
                            std::initializer_list<float> vs) {
  d.layerCount = static_cast<int>(vs.size());
  d.depth[0] = 0.0f;
  int i = 1;
  for (float t : tops) d.depth[i++] = t;
  i = 0;
  for (float v : vs) d.vs[i++] = v;
}

// A two-layer section of `columns.size()` columns, each given as {surface elevation, boundary
// elevation, bottom elevation (m), vs of layer 0, vs of the half-space (km/s)}; the session
// works on column `current` in a multi-curve analysis.
struct ColumnRow {
  float surface, boundary, bottom, vsTop, vsHalfSpace;
};
inline void SetTwoLayerSection(SectionModel& sec, AnalysisData& d, std::initializer_list<ColumnRow> columns,
                               int current) {
  sec.layerNodes = 2;
  sec.curveCount = 0;
  for (const ColumnRow& c : columns) {
    const int k = sec.curveCount++;
    sec.boundaryElevation[k][0] = c.surface;
    sec.boundaryElevation[k][1] = c.boundary;
    sec.boundaryElevation[k][2] = c.bottom;
    sec.columnVs[k][0] = c.vsTop;
    sec.columnVs[k][1] = sec.columnVs[k][2] = c.vsHalfSpace;
  }
  d.dataKind = DataKind::kSection;
  d.currentCurve = current;
}

// The numbers of a text of lines of two numbers.
inline std::vector<std::pair<double, double>> NumberPairs(const std::string& text) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    double a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &a, &b) == 2) out.emplace_back(a, b);
  }
  return out;
}

}  // namespace tavrin::test
