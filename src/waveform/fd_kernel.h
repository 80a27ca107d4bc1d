#pragma once

// Velocity-stress time stepping on the staggered grid of an FdRun (P-SV or SH), with a free
// surface on the top row and damping zones on the other three edges.
//
// Staggering ([row][column] = [k][i], spacing dx): P-SV normal stresses txx, tzz at (i, k),
// vx at (i + 1/2, k), vz at (i, k + 1/2), txz at (i + 1/2, k + 1/2); SH vy at (i, k), the shear
// stress txy at (i + 1/2, k) and tzy at (i, k + 1/2). Every node of one update depends only on
// the fields of the previous half step, so rows run in parallel with identical results for any
// thread count.
#include <functional>
#include <span>
#include <vector>

#include "inversion/arrays.h"
#include "waveform/fd_grid.h"

namespace tavrin {

class FdSimulation {
 public:
  explicit FdSimulation(const FdRun& run);

  // Time step s: the wavelet sample s (while s is inside it) is added at the source node, then
  // the stresses and the velocities are updated.
  void Step(int s, std::span<const double> wavelet);

  // The recorded component (vz, or vy for SH) at receiver r of the run.
  double Recorded(int r) const;
  // Sum over the grid of density x squared particle velocity (twice the kinetic energy per unit
  // length of a unit-thickness grid, up to the cell area).
  double KineticEnergy() const;

 private:
  void StressPsv();
  void VelocityPsv();
  void StressSh();
  void VelocitySh();

  const FdRun& run_;
  double c_;  // dt / dx
  int threads_;
  DMatrix damping_;  // per node: 1 inside, exp(-(0.015 (20 - d))^2) within 20 nodes of an edge
  DMatrix lambda_, mu_, buoyancy_;  // lambda and mu times dt/dx, dt / (density dx)
  DMatrix surfaceModulus_;  // top row: 4 mu (lambda + mu) / (lambda + 2 mu) times dt/dx
  // P-SV: a = txx, b = tzz, c = txz, u = vx, w = vz. SH: a = txy, b = tzy, w = vy.
  DMatrix a_, b_, shear_, u_, w_;
  std::vector<double> zeros_;  // a row of zeros: the neighbours beyond the top and bottom
};

// Runs steps 0 .. run.nt and records every kFdRecordEvery-th step: sample j of receiver r goes
// to traces[r * stride + j], j < maxSamples. onStep (may be empty) is called before each step.
// Returns the number of samples per trace, or -1 when nt is negative or the traces would not
// fit in maxSamples.
int RunFd(const FdRun& run, std::span<const double> wavelet, float* traces, int stride,
          int maxSamples, const std::function<void(int)>& onStep = {});

// Samples per trace of a run of nt steps.
inline int FdSampleCount(int nt) { return nt < 0 ? 0 : nt / kFdRecordEvery + 1; }

}  // namespace tavrin
