#pragma once

// The "Velocity model" dialog: a layer count and seven rows of Vp, Vs, density and thickness
// (km/s, g/cm3, km), as the few-layer commands edit the solver form.
#include <array>
#include <string>

#include "core/analysis_data.h"
#include "platform/form.h"

namespace tavrin {

inline constexpr int kVelocityModelRows = 7;

struct VelocityModelRows {
  int layerCount = 0;
  std::array<double, kVelocityModelRows> vp{}, vs{}, density{}, thickness{};
  int saveResult = 0;
  int vpFixed = 0;
};

// Rows 1..rowsFromModel filled from the solver form of d (the rest start empty).
VelocityModelRows RowsFromSolver(const AnalysisData& d, int rowsFromModel);
// Rows 1..rowsToModel written back into the solver form and the layer count of d.
void RowsToSolver(const VelocityModelRows& rows, AnalysisData& d, int rowsToModel);
// Labels: "# of layers =", "Vp 1", "Vs 1", "Density 1", "Thickness 1", ... "Thickness 7",
// "Save calculation result", "Fixed Vp and density".
Form VelocityModelForm(VelocityModelRows& rows, int maxLayers);

// What the solver could not take of the typed rows: 0 when nothing, -1 when the layer count lies
// outside 1..maxLayers, else the number (from 1) of the first used layer whose Vp, Vs or density,
// or whose thickness above the half-space, is not a number above 0.
int RefusedVelocityModel(const VelocityModelRows& rows, int maxLayers);
// The message saying so ("" for 0).
std::string VelocityModelRefusal(int refused, int maxLayers, int japaneseMessages);

}  // namespace tavrin
