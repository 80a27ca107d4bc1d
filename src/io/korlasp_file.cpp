/*
 * Builds the KORLASP input text from the solver layers, converting velocities and thickness by
 * 1000 and deriving Poisson's ratio for each layer.
 */
#include "io/korlasp_file.h"

#include <algorithm>

#include "io/export_texts.h"
#include "platform/text_output.h"

namespace tavrin {

// Only the ratio of the velocities matters: vp 2 and vs 1 give (4 - 2) / (2 * 3) = 0.3333. Equal
// velocities make the divisor zero.
long double PoissonRatio(long double vp, long double vs) {
  const long double vp2 = vp * vp;
  const long double vs2 = vs * vs;
  return (vp2 - 2.0L * vs2) / (2.0L * (vp2 - vs2));
}

std::string FormatKorlasp(const AnalysisData& d) {
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  std::string out = Printf("Number of Layers: %d \n", n);
  out += "No. of Layer    Thickness     Vp         Vs     Poisson's Ratio   Mass Density\n";
  for (int i = 0; i < n; ++i) {
    const long double vp = static_cast<long double>(d.solverVp[i]) * 1000.0L;  // m/s
    const long double vs = static_cast<long double>(d.solverLayers[i].vs) * 1000.0L;
    // Density is printed as stored, without the factor of 1000.
    AppendPrintf(out, "%6d   %13.2f %11.1f %9.1f %12.7f %13.2f \n", i + 1,
                 d.solverLayers[i].thickness * 1000.0, static_cast<double>(vp), static_cast<double>(vs),
                 static_cast<double>(PoissonRatio(vp, vs)), d.solverDensity[i]);
  }
  out += "unit = 2\n";
  return out;
}

}  // namespace tavrin
