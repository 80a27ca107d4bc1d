#pragma once

// Layered models shared by the solver tests: km, km/s, g/cm3, top layer first.

#include <vector>

#include "core/analysis_data.h"

namespace tavrin::test {

struct LayeredModel {
  std::vector<SolverLayer> layers;
  std::vector<double> vp;
  std::vector<double> density;

  void Add(double thicknessKm, double vs, double vpKmS, double rho) {
    layers.push_back({vs, thicknessKm});
    vp.push_back(vpKmS);
    density.push_back(rho);
  }
};

// Two layers of 5 m and 10 m over a half-space: the published check of the solver.
inline LayeredModel ValidationModel() {
  LayeredModel m;
  m.Add(0.005, 0.2, 0.5, 1.8);
  m.Add(0.010, 0.35, 1.2, 1.9);
  m.Add(99.0, 0.6, 1.8, 2.0);
  return m;
}

}  // namespace tavrin::test
