#pragma once

// The few-layer workbench: damped least squares of a four-layer ("L.S.M. inversion") and a
// two-layer model ("2 layer analysis") on the solver form, against observed velocities on the
// regular grid firstFrequency + k frequencyStep.
#include <span>
#include <string>

#include "core/analysis_data.h"
#include "forward/trial_curves.h"
#include "platform/reporter.h"

namespace tavrin {

// Unknown k of a few-layer run: the S velocity or the thickness of solver layer `layer`.
struct FewLayerParameter {
  int layer = 0;
  bool thickness = false;
};

struct FewLayerRun {
  enum class Tool { kFourLayer, kTwoLayer };
  Tool tool = Tool::kFourLayer;
  int iterations = 10;
  double alpha = 0.2;     // initial step factor
  double beta = 1.1;      // growth of the step factor and decay of the damping
  double epsilon = 0.01;  // initial damping
  double difference = 1e-4;  // perturbation, km/s or km
};

// The unknowns of each tool: (vs1, h1, vs2, h2, vs3, h3, vs4) and (vs1, h1, vs2).
std::span<const FewLayerParameter> FewLayerParameters(FewLayerRun::Tool tool);

// Iterates the tool on the solver form of d (layerCount layers, the grid of the observed
// points) and leaves the final parameters in the solver form. The four-layer tool clips its
// parameters into fixed ranges, lets Vp follow Vs unless vpFixed, and appends its trace to
// *trace (the content of "matrix.txt"); the two-layer tool stops when the normal equations
// cannot be solved. Returns the number of iterations performed.
int FewLayerLeastSquares(Reporter& surface, AnalysisData& d, const FewLayerRun& run, int japaneseMessages,
                         std::string* trace);

}  // namespace tavrin
