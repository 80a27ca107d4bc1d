/*
 * Samples a layered model at the centre of each grid row and derives from the result the
 * velocities that limit a run. BuildFdGrid checks every layer before it allocates anything, so a
 * refused model leaves the run record untouched. Each row is filled with a single set of values,
 * which is why the model file needs only one column.
 */
#include "waveform/fd_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/text_output.h"

namespace tavrin {
namespace {

void Allocate(double dx, FdRun& run) {
  run.nx = kFdColumns;
  run.nz = kFdRows;
  run.dx = dx;
  run.dt = FdTimeStep(dx);
  run.vp = fmatrix(0, run.nz - 1, 0, run.nx - 1);
  run.vs = fmatrix(0, run.nz - 1, 0, run.nx - 1);
  run.density = fmatrix(0, run.nz - 1, 0, run.nx - 1);
  run.sourceColumn = 52;
  run.sourceRow = 0;
  run.receiverCount = kFdSurfaceReceivers;
  // Receivers run from column 54 to 148, clear of the 20 damped columns at either side of the
  // grid.
  for (int r = 1; r <= kFdSurfaceReceivers; ++r) run.receivers[r - 1] = {52 + 2 * r, 0};
}

void FillRow(FdRun& run, int k, double vp, double vs, double rho) {
  for (int i = 0; i < run.nx; ++i) {
    run.vp[k][i] = static_cast<float>(vp);
    run.vs[k][i] = static_cast<float>(vs);
    run.density[k][i] = static_cast<float>(rho);
  }
}

}  // namespace

int BuildFdGrid(const AnalysisData& d, double dx, FdRun& run) {
  const int n = d.layerCount;
  // Written as !(dx > 0.0) so that NaN is refused too.
  if (n < 1 || n > kMaxSolverLayers || !(dx > 0.0) || !std::isfinite(dx)) return -1;
  for (int j = 0; j < n; ++j) {
    const double vp = d.solverVp[j], vs = d.solverLayers[j].vs, rho = d.solverDensity[j];
    const double h = d.solverLayers[j].thickness;
    // A vs of 0 passes. The last layer is the half-space, so its thickness must be finite but its
    // sign does not matter.
    if (!std::isfinite(vp) || !std::isfinite(vs) || !std::isfinite(rho) || !std::isfinite(h) ||
        !(vp > 0.0) || !(rho > 0.0) || vs < 0.0 || vs > vp || (j < n - 1 && h < 0.0))
      return j + 1;
  }
  Allocate(dx, run);
  int layer = 0;
  double bottom = d.solverLayers[0].thickness * 1000.0;  // m
  // With dx = 0.5 and a first layer of 0.002 km, rows 0 to 3 (centres 0.25 to 1.75 m) belong to it
  // and row 4 at 2.25 m to the next. A layer that holds no row centre is passed over.
  for (int k = 0; k < run.nz; ++k) {
    const double z = (k + 0.5) * dx;
    // A layer holds the depths below its top (exclusive) down to its bottom (inclusive); the
    // half-space holds everything below the last boundary.
    while (layer < n - 1 && z > bottom) {
      ++layer;
      bottom += d.solverLayers[layer].thickness * 1000.0;
    }
    FillRow(run, k, d.solverVp[layer] * 1000.0, d.solverLayers[layer].vs * 1000.0,
            d.solverDensity[layer] * 1000.0);
  }
  return 0;
}

void BuildHomogeneousFdGrid(double vp, double vs, double density, double dx, FdRun& run) {
  Allocate(dx, run);
  for (int k = 0; k < run.nz; ++k) FillRow(run, k, vp, vs, density);
}

std::string FormatFdModelFile(const FdRun& run) {
  std::string text;
  for (int k = 0; k < run.nz; ++k)
    AppendPrintf(text, "%d %d %f %f %f \n", 0, k, run.vp[k][0], run.vs[k][0], run.density[k][0]);
  return text;
}

double FdMaximumFrequency(const FdRun& run) {
  float lowest = run.vs[0][0];
  for (int k = 0; k < run.nz; ++k)
    for (int i = 0; i < run.nx; ++i) lowest = std::min(lowest, run.vs[k][i]);
  // This asks for ten nodes per shortest S wavelength: 100 m/s at dx = 0.5 m gives 20 Hz. A layer
  // with vs = 0 makes it 0.
  return lowest / (10.0 * run.dx);
}

double FdLargestVs(const FdRun& run) {
  float largest = 0.0f;
  for (int k = 0; k < run.nz; ++k)
    for (int i = 0; i < run.nx; ++i) largest = std::max(largest, run.vs[k][i]);
  return largest;
}

double FdLargestVp(const FdRun& run) {
  float largest = 0.0f;
  for (int k = 0; k < run.nz; ++k)
    for (int i = 0; i < run.nx; ++i) largest = std::max(largest, run.vp[k][i]);
  return largest;
}

}  // namespace tavrin
