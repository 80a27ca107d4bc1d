/*
 * Carries layer rows from the solver form to a dialog and back, and checks them. One
 * VelocityModelRows passes through the steps: filled from the solver, edited through the form,
 * tested, then written back. The write-back tests no values itself, so the test has to come before
 * it.
 */
#include "forward/velocity_model_form.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "forward/theoretical_curve_texts.h"
#include "platform/text_output.h"

namespace tavrin {

VelocityModelRows RowsFromSolver(const AnalysisData& d, int rowsFromModel) {
  VelocityModelRows r;
  r.layerCount = d.layerCount;
  // Asking for 9 rows copies 7 and a negative number copies none, which keeps the index inside the
  // row arrays.
  const int n = std::clamp(rowsFromModel, 0, kVelocityModelRows);
  for (int i = 0; i < n; ++i) {
    r.vp[i] = d.solverVp[i];
    r.vs[i] = d.solverLayers[i].vs;
    r.density[i] = d.solverDensity[i];
    r.thickness[i] = d.solverLayers[i].thickness;
  }
  return r;
}

void RowsToSolver(const VelocityModelRows& r, AnalysisData& d, int rowsToModel) {
  d.layerCount = r.layerCount;
  const int n = std::clamp(rowsToModel, 0, kVelocityModelRows);
  for (int i = 0; i < n; ++i) {
    d.solverVp[i] = r.vp[i];
    d.solverLayers[i].vs = r.vs[i];
    d.solverDensity[i] = r.density[i];
    d.solverLayers[i].thickness = r.thickness[i];
  }
}

Form VelocityModelForm(VelocityModelRows& r, int maxLayers) {
  Form f("Velocity model");
  f.Integer("# of layers =", r.layerCount, 1, maxLayers).Key("model.layers");
  // All rows are shown even when maxLayers is smaller; that limit acts on the count field alone.
  for (int i = 0; i < kVelocityModelRows; ++i) {
    const std::string n = std::to_string(i + 1);
    f.Number("Vp " + n, r.vp[i], 0.0)
        .Key("model.vp." + n)
        .Number("Vs " + n, r.vs[i], 0.0)
        .Key("model.vs." + n)
        .Number("Density " + n, r.density[i], 0.0)
        .Key("model.density." + n)
        .Number("Thickness " + n, r.thickness[i], 0.0)
        .Key("model.thickness." + n);
  }
  f.Check("Save calculation result", r.saveResult)
      .Key("model.save")
      .Check("Fixed Vp and density", r.vpFixed)
      .Key("model.vp_fixed");
  return f;
}

namespace {

// Infinity would pass the comparison alone, hence isfinite.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

int RefusedVelocityModel(const VelocityModelRows& r, int maxLayers) {
  const int top = std::clamp(maxLayers, 1, kVelocityModelRows);
  if (r.layerCount < 1 || r.layerCount > top) return -1;
  for (int i = 0; i < r.layerCount; ++i) {
    // The half-space's thickness is not used.
    const bool thicknessUsed = i + 1 < r.layerCount;
    // With three layers, a zero thickness in row 3 passes, but in row 2 it returns 2.
    if (!Positive(r.vp[i]) || !Positive(r.vs[i]) || !Positive(r.density[i]) ||
        (thicknessUsed && !Positive(r.thickness[i])))
      return i + 1;
  }
  return 0;
}

std::string VelocityModelRefusal(int refused, int maxLayers, int japaneseMessages) {
  if (refused == 0) return {};
  // Clamped as in the check, so the message names the limit that was applied.
  if (refused < 0)
    return Printf(Pick(theoretical_curve_texts::kLayerCountRefused, japaneseMessages).data(), std::clamp(maxLayers, 1, kVelocityModelRows));
  return Printf(Pick(theoretical_curve_texts::kLayerRefused, japaneseMessages).data(), refused);
}

}  // namespace tavrin
