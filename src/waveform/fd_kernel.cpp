/*
 * Advances a 2D elastic wave field in time on a staggered grid and samples it at the receivers.
 * Each step adds the source to the stresses, updates the stresses from the velocities, then the
 * velocities from the new stresses. The same arrays serve both wave types: a_ and b_ hold txx and
 * tzz for P-SV but txy and tzy for SH, and w_ holds vz or vy. An update writes only its own row
 * and takes neighbouring values only from fields it does not change, so rows can be shared among
 * threads and columns visited in any order.
 */
#include "waveform/fd_kernel.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavrin {
namespace {

// Weights of the adjacent pair and of the pair three nodes apart. On a field rising by 1 per node
// they give 9/8 - 3/24 = 1, the exact slope.
constexpr double kC1 = 9.0 / 8.0, kC2 = 1.0 / 24.0;
constexpr int kDampingWidth = 20;

// Differences along a line of n values spaced `step` apart. The fourth-order staggered operator
// needs two nodes on either side; nearer an edge the two-point difference is used, a missing
// neighbour counting as 0.
//   Behind(f, i) is centred between i - 1 and i, Ahead(f, i) between i and i + 1.
inline double Behind(const double* f, int i, int n, std::ptrdiff_t step) {
  if (i >= 2 && i <= n - 3)
    return kC1 * (f[i * step] - f[(i - 1) * step]) - kC2 * (f[(i + 1) * step] - f[(i - 2) * step]);
  return f[i * step] - (i >= 1 ? f[(i - 1) * step] : 0.0);
}
inline double Ahead(const double* f, int i, int n, std::ptrdiff_t step) {
  if (i >= 2 && i <= n - 3)
    return kC1 * (f[(i + 1) * step] - f[i * step]) - kC2 * (f[(i + 2) * step] - f[(i - 1) * step]);
  return (i + 1 <= n - 1 ? f[(i + 1) * step] : 0.0) - f[i * step];
}

// Threads for one update: a row of 200 nodes is a few microseconds of work, so a team larger
// than about one thread per 5000 nodes spends more time at the barriers than it saves.
int TeamSize(int nx, int nz) {
#ifdef _OPENMP
  const long long nodes = static_cast<long long>(nx) * nz;
  // The default 200 x 100 grid gives 20000 / 5000 = 4 threads, or fewer if OpenMP allows fewer; a
  // small grid still gets one.
  return static_cast<int>(std::clamp<long long>(nodes / 5000, 1, omp_get_max_threads()));
#else
  (void)nx;
  (void)nz;
  return 1;
#endif
}

// Damping factor at d nodes from an edge: about 0.914 at d = 0, 0.9998 at d = 19 and exactly 1
// from d = 20 on. It is applied at every step, so even weak factors add up while a wave crosses
// the strip.
double EdgeFactor(int d) {
  if (d >= kDampingWidth) return 1.0;
  const double x = 0.015 * (kDampingWidth - d);
  return std::exp(-x * x);
}

}  // namespace

FdSimulation::FdSimulation(const FdRun& run)
    : run_(run), c_(run.dt / run.dx), threads_(TeamSize(run.nx, run.nz)) {
  const int nx = run.nx, nz = run.nz;
  damping_ = dmatrix(0, nz - 1, 0, nx - 1);
  lambda_ = dmatrix(0, nz - 1, 0, nx - 1);
  mu_ = dmatrix(0, nz - 1, 0, nx - 1);
  buoyancy_ = dmatrix(0, nz - 1, 0, nx - 1);
  surfaceModulus_ = dmatrix(0, 0, 0, nx - 1);
  // Stands in for any row above or below the grid, so it must be as long as a row.
  zeros_.assign(static_cast<std::size_t>(nx), 0.0);
  a_ = dmatrix(0, nz - 1, 0, nx - 1);
  b_ = dmatrix(0, nz - 1, 0, nx - 1);
  shear_ = dmatrix(0, nz - 1, 0, nx - 1);
  u_ = dmatrix(0, nz - 1, 0, nx - 1);
  w_ = dmatrix(0, nz - 1, 0, nx - 1);
  for (int k = 0; k < nz; ++k) {
    for (int i = 0; i < nx; ++i) {
      // The top edge has no factor because it is the free surface and must reflect. In a bottom
      // corner two factors multiply, to about 0.835.
      damping_[k][i] = EdgeFactor(i) * EdgeFactor(nx - 1 - i) * EdgeFactor(nz - 1 - k);
      const double rho = run.density[k][i], vp = run.vp[k][i], vs = run.vs[k][i];
      const double mu = rho * vs * vs, lambda = rho * (vp * vp - 2.0 * vs * vs);
      // The moduli carry dt / dx, so the update loops work with plain node differences and need no
      // division.
      lambda_[k][i] = lambda * c_;
      mu_[k][i] = mu * c_;
      buoyancy_[k][i] = run.dt / (rho * run.dx);
      // Modulus for the top row, where tzz is zero. With vs = vp / 2 it is 0.75 rho vp^2, against
      // rho vp^2 below the surface. The divisor lambda + 2 mu equals rho vp^2, so density and vp
      // must be positive, as BuildFdGrid ensures.
      if (k == 0) surfaceModulus_[0][i] = 4.0 * mu * (lambda + mu) / (lambda + 2.0 * mu) * c_;
    }
  }
}

void FdSimulation::Step(int s, std::span<const double> wavelet) {
  const int sk = run_.sourceRow, si = run_.sourceColumn;
  // Past the end of the wavelet, or with a source off the grid, the step runs without a source
  // term.
  if (s >= 0 && static_cast<std::size_t>(s) < wavelet.size() && sk >= 0 && sk < run_.nz && si >= 0 &&
      si < run_.nx) {
    // Equal amounts go into both stresses. For P-SV with the source in row 0, StressPsv then sets
    // tzz to zero there, so only the txx share acts.
    a_[sk][si] += wavelet[s];
    b_[sk][si] += wavelet[s];
  }
  // Stress comes first: the velocity update has to see the stresses of this step, including the
  // source just added.
  if (run_.waveType == 1) {
    StressSh();
    VelocitySh();
  } else {
    StressPsv();
    VelocityPsv();
  }
}

namespace {

// The rows k - 2 .. k + 2 of a field; rows outside the grid read as zeros. Near the top and the
// bottom the vertical differences fall back to two points.
struct Rows {
  const double *m2, *m1, *c, *p1, *p2;
  bool fourth;
};

// The operator is chosen once for a whole row: with nz = 100, rows 2 to 97 use four points. Rows
// outside the grid point to the zeros, so callers can index all five without a test.
Rows Around(const DMatrix& f, int k, int nz, const double* zeros) {
  auto row = [&](int r) -> const double* { return r >= 0 && r < nz ? f.RowData(r) : zeros; };
  return {row(k - 2), row(k - 1), row(k), row(k + 1), row(k + 2), k >= 2 && k <= nz - 3};
}

inline double BehindZ(const Rows& r, int i) {
  return r.fourth ? kC1 * (r.c[i] - r.m1[i]) - kC2 * (r.p1[i] - r.m2[i]) : r.c[i] - r.m1[i];
}
inline double AheadZ(const Rows& r, int i) {
  return r.fourth ? kC1 * (r.p1[i] - r.c[i]) - kC2 * (r.p2[i] - r.m1[i]) : r.p1[i] - r.c[i];
}

// Runs body(i, interior) over a row: the interior columns 2 .. nx - 3, where the horizontal
// fourth-order operator fits, then the two columns at either edge.
template <class Body>
inline void ForColumns(int nx, Body&& body) {
  // The flag is passed as a type, so the choice of operator is made at compile time and this long
  // loop carries no range test.
  for (int i = 2; i < nx - 2; ++i) body(i, std::true_type{});
  for (int i = 0; i < std::min(2, nx); ++i) body(i, std::false_type{});
  // Starting no lower than 2 keeps narrow grids from updating a column twice: with nx = 3 the loop
  // above does columns 0 and 1, and this one only column 2.
  for (int i = std::max(nx - 2, 2); i < nx; ++i) body(i, std::false_type{});
}

template <bool interior>
inline double BehindX(const double* f, int i, int nx) {
  if constexpr (interior) return kC1 * (f[i] - f[i - 1]) - kC2 * (f[i + 1] - f[i - 2]);
  return Behind(f, i, nx, 1);
}
template <bool interior>
inline double AheadX(const double* f, int i, int nx) {
  if constexpr (interior) return kC1 * (f[i + 1] - f[i]) - kC2 * (f[i + 2] - f[i - 1]);
  return Ahead(f, i, nx, 1);
}

}  // namespace

void FdSimulation::StressPsv() {
  const int nx = run_.nx, nz = run_.nz;
  const double* zeros = zeros_.data();
#pragma omp parallel for schedule(static) num_threads(threads_)
  for (int k = 0; k < nz; ++k) {
    double* txx = a_.RowData(k);
    double* tzz = b_.RowData(k);
    double* txz = shear_.RowData(k);
    const double* vx = u_.RowData(k);
    const double* vz = w_.RowData(k);
    const Rows vxRows = Around(u_, k, nz, zeros), vzRows = Around(w_, k, nz, zeros);
    const double* l = lambda_.RowData(k);
    const double* m = mu_.RowData(k);
    const double* g = damping_.RowData(k);
    const double* surface = surfaceModulus_.RowData(0);
    ForColumns(nx, [&](int i, auto interior) {
      constexpr bool in = decltype(interior)::value;
      // With tzz = 0 the vertical strain follows from the horizontal one and is already part of
      // the surface modulus, so vz is not needed for txx here.
      if (k == 0) {
        // Free surface: tzz vanishes, txx takes the plane-stress modulus.
        txx[i] = (txx[i] + surface[i] * (vx[i] - (i >= 1 ? vx[i - 1] : 0.0))) * g[i];
        tzz[i] = 0.0;
      } else {
        // The directions of the differences fix the staggering: vx lies half a cell to the right
        // of the normal stresses, vz half a cell below them, and txz half a cell along both.
        // Swapping Ahead and Behind in one update would break the match with the other.
        const double dvx = BehindX<in>(vx, i, nx), dvz = BehindZ(vzRows, i);
        txx[i] = (txx[i] + (l[i] + 2.0 * m[i]) * dvx + l[i] * dvz) * g[i];
        tzz[i] = (tzz[i] + l[i] * dvx + (l[i] + 2.0 * m[i]) * dvz) * g[i];
      }
      txz[i] = (txz[i] + m[i] * (AheadZ(vxRows, i) + AheadX<in>(vz, i, nx))) * g[i];
    });
  }
}

void FdSimulation::VelocityPsv() {
  const int nx = run_.nx, nz = run_.nz;
  const double* zeros = zeros_.data();
#pragma omp parallel for schedule(static) num_threads(threads_)
  for (int k = 0; k < nz; ++k) {
    double* vx = u_.RowData(k);
    double* vz = w_.RowData(k);
    const double* txx = a_.RowData(k);
    const double* txz = shear_.RowData(k);
    const Rows tzzRows = Around(b_, k, nz, zeros), txzRows = Around(shear_, k, nz, zeros);
    const double* bu = buoyancy_.RowData(k);
    const double* g = damping_.RowData(k);
    ForColumns(nx, [&](int i, auto interior) {
      constexpr bool in = decltype(interior)::value;
      double fx, fz;
      // The top row uses two-point differences in both directions. Subtracting the mirrored -txz
      // from txz gives the factor 2.
      if (k == 0) {
        // Above the free surface txz is the mirror image of the row below, -txz.
        fx = (i + 1 < nx ? txx[i + 1] : 0.0) - txx[i] + 2.0 * txz[i];
        fz = tzzRows.p1[i] - tzzRows.c[i] + txz[i] - (i >= 1 ? txz[i - 1] : 0.0);
      } else {
        fx = AheadX<in>(txx, i, nx) + BehindZ(txzRows, i);
        fz = BehindX<in>(txz, i, nx) + AheadZ(tzzRows, i);
      }
      // Velocities are damped as well as stresses, so the edge strips act twice in each step.
      vx[i] = (vx[i] + bu[i] * fx) * g[i];
      vz[i] = (vz[i] + bu[i] * fz) * g[i];
    });
  }
}

void FdSimulation::StressSh() {
  const int nx = run_.nx, nz = run_.nz;
  const double* zeros = zeros_.data();
#pragma omp parallel for schedule(static) num_threads(threads_)
  for (int k = 0; k < nz; ++k) {
    double* txy = a_.RowData(k);
    double* tzy = b_.RowData(k);
    const double* vy = w_.RowData(k);
    const Rows vyRows = Around(w_, k, nz, zeros);
    const double* m = mu_.RowData(k);
    const double* g = damping_.RowData(k);
    ForColumns(nx, [&](int i, auto interior) {
      constexpr bool in = decltype(interior)::value;
      // No surface case is needed here, as the vertical difference looks down from the row. In the
      // bottom row the vy below reads as 0. For SH, u_ and shear_ take no part.
      txy[i] = (txy[i] + m[i] * AheadX<in>(vy, i, nx)) * g[i];
      tzy[i] = (tzy[i] + m[i] * AheadZ(vyRows, i)) * g[i];
    });
  }
}

void FdSimulation::VelocitySh() {
  const int nx = run_.nx, nz = run_.nz;
  const double* zeros = zeros_.data();
#pragma omp parallel for schedule(static) num_threads(threads_)
  for (int k = 0; k < nz; ++k) {
    double* vy = w_.RowData(k);
    const double* txy = a_.RowData(k);
    const double* tzy = b_.RowData(k);
    const Rows tzyRows = Around(b_, k, nz, zeros);
    const double* bu = buoyancy_.RowData(k);
    const double* g = damping_.RowData(k);
    // Here vy sits on the nodes, with txy half a cell to its right and tzy half a cell below, so
    // both differences look back where StressSh looks ahead.
    ForColumns(nx, [&](int i, auto interior) {
      constexpr bool in = decltype(interior)::value;
      // The free surface lies on the vy nodes of the top row: tzy above it is -tzy below.
      const double dz = k == 0 ? 2.0 * tzy[i] : BehindZ(tzyRows, i);
      vy[i] = (vy[i] + bu[i] * (BehindX<in>(txy, i, nx) + dz)) * g[i];
    });
  }
}

// Reads w_ for both wave types: the vertical velocity for P-SV, the transverse one for SH. A
// receiver without a valid place on the grid reads as 0.
double FdSimulation::Recorded(int r) const {
  if (r < 0 || r >= run_.receiverCount || r >= kFdReceiverCapacity) return 0.0;
  const FdReceiver& p = run_.receivers[r];
  if (p.row < 0 || p.row >= run_.nz || p.column < 0 || p.column >= run_.nx) return 0.0;
  return w_[p.row][p.column];
}

// Sums density times squared velocity without the factor 1/2 or the cell area, so values compare
// only between runs on the same grid size. For SH, u_ is left out.
double FdSimulation::KineticEnergy() const {
  double sum = 0.0;
  for (int k = 0; k < run_.nz; ++k)
    for (int i = 0; i < run_.nx; ++i) {
      const double v2 = w_[k][i] * w_[k][i] + (run_.waveType == 1 ? 0.0 : u_[k][i] * u_[k][i]);
      sum += run_.density[k][i] * v2;
    }
  return sum;
}

int RunFd(const FdRun& run, std::span<const double> wavelet, float* traces, int stride, int maxSamples,
          const std::function<void(int)>& onStep) {
  const int samples = FdSampleCount(run.nt);
  // Checked before the first write, so a refused run leaves the traces buffer untouched. Both
  // limits count floats per receiver.
  if (run.nt < 0 || samples > maxSamples || samples > stride) return -1;
  const int receivers = std::clamp(run.receiverCount, 0, kFdReceiverCapacity);
  FdSimulation sim(run);
  // Step nt is included: nt = 2000 makes 2001 steps and 201 samples, from s = 0 to s = 2000.
  // Sample 0 is taken after the first step, so it already contains the source's first value.
  for (int s = 0; s <= run.nt; ++s) {
    if (onStep) onStep(s);
    sim.Step(s, wavelet);
    if (s % kFdRecordEvery == 0)
      for (int r = 0; r < receivers; ++r)
        traces[static_cast<std::size_t>(r) * stride + s / kFdRecordEvery] = static_cast<float>(sim.Recorded(r));
  }
  return samples;
}

}  // namespace tavrin
