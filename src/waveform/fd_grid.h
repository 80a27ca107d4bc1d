#pragma once

// The finite-difference run record: a laterally uniform 2D grid built from the solver form of
// the current layered model, the source and the receiver table.
#include <array>
#include <string>

#include "core/analysis_data.h"
#include "inversion/arrays.h"

namespace tavrin {

inline constexpr int kFdColumns = 200;
inline constexpr int kFdRows = 100;
inline constexpr int kFdRecordEvery = 10;   // a trace sample every 10 time steps
inline constexpr int kFdReceiverCapacity = 100;
inline constexpr int kFdSurfaceReceivers = 48;
inline constexpr double kFdDefaultGridSize = 0.5;  // m
inline constexpr double kFdDefaultSourceFrequency = 15.0;  // Hz
// Largest Vp dt / dx of the fourth-order staggered scheme in two dimensions,
// 1 / (sqrt 2 (9/8 + 1/24)); beyond it the fields grow without bound.
inline constexpr double kFdCourantLimit = 0.6060915;

struct FdReceiver {
  int column = 0;
  int row = 0;
};

struct FdRun {
  int nx = kFdColumns, nz = kFdRows;
  double dx = kFdDefaultGridSize;  // m
  double dt = 0.0002 * kFdDefaultGridSize;  // s
  int nt = 0;
  double sourceFrequency = kFdDefaultSourceFrequency;  // Hz
  int waveletType = 0;  // 0 Ricker, 1 three Ricker, 2 windowed
  int waveType = 0;     // 0 P-SV, 1 SH
  // [row][column]; row k lies at depth (k + 0.5) dx. m/s and kg/m3.
  FMatrix vp, vs, density;
  int sourceColumn = 52, sourceRow = 0;
  int receiverCount = 0;
  std::array<FdReceiver, kFdReceiverCapacity> receivers{};
};

// Time step (s) of a grid spacing dx (m).
inline double FdTimeStep(double dx) { return 0.0002 * dx; }

// nx x nz grids of the solver-form model of d (km, km/s, g/cm3 converted to m/s and kg/m3),
// source at (52, 0) and the 48 surface receivers at columns 52 + 2r. Returns 0, or the 1-based
// index of the first layer whose values cannot be put on the grid (not finite, vp or density
// not positive, vs negative or vs above vp), or -1 for no model or a grid spacing that is not
// positive.
int BuildFdGrid(const AnalysisData& d, double dx, FdRun& run);

// A homogeneous grid (m/s, kg/m3) with the same source and receivers; for checks and benchmarks.
void BuildHomogeneousFdGrid(double vp, double vs, double density, double dx, FdRun& run);

// "model.txt": the nodes of the first column, "%d %d %f %f %f \n" (column 0, row, vp, vs, density).
std::string FormatFdModelFile(const FdRun& run);

// The smallest S-wave velocity of the grid over ten grid spacings (Hz).
double FdMaximumFrequency(const FdRun& run);
// The largest P-wave velocity of the grid (m/s).
double FdLargestVp(const FdRun& run);
double FdLargestVs(const FdRun& run);

}  // namespace tavrin
