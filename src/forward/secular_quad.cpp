// The four-lane value-only evaluation, built for AVX2 without fused multiply-add (see the build
// file), chosen at run time where the processor has AVX2.
#define TAVRIN_QUAD_LANES
#include "forward/secular_lanes.h"

namespace tavrin {

void EvaluateQuadAvx2(const SolverModel& m, double omega, const double* c, SecularState* out) {
  SecularState* const lanes[4] = {out, out + 1, out + 2, out + 3};
  EvaluateLanes<DoubleQuad, 4>(m, omega, c, lanes);
}

}  // namespace tavrin
