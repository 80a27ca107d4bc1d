#pragma once

// The root search that follows each mode over the frequencies of one computation. It returns
// what the upward scan of FindRoot / FindModeRoot returns (the same grid cell, hence the same
// refined root, codes and mode numbering) while evaluating the secular function only near the
// root the continuation predicts:
// - the sign-change cell is looked for around the prediction, on the scan's own grid points;
// - its lower end must have the sign of the scan's start (c0, or the cell of the mode below),
//   so an odd number of sign changes below it is excluded; an even number (a pair of roots
//   appearing below the followed one) cannot happen while modes move continuously and is caught
//   where they do not (see below);
// - without a trusted prediction (first frequency of a mode, after a skipped frequency, when
//   the root found was not where it was predicted, and always for models whose S velocity
//   decreases somewhere with depth) the scan runs coarsely from its start with value and slope
//   at every sample, and every interval whose ends, slopes or Hermite interpolant hint at a sign
//   change is scanned point by point, as is every velocity range where a buried slow layer can
//   trap a mode (whose root pairs may be narrower than a scan step).
// The exact scans stay in root_search.h as the reference.

#include <array>

#include "forward/root_search.h"

namespace tavrin {

class TrackedRootSearch {
 public:
  TrackedRootSearch(const SolverModel& model, SolverMessageSink* messages);

  // Same contract as FindRoot; i is the frequency's index in the computation (0-based).
  int Fundamental(int i, double omega, double start, double cap, double increment, double eps,
                  RootResult& out);
  // Same contract as FindModeRoot. Modes must come in the drivers' order: every frequency for
  // mode 1, then for mode 2, ...
  int Mode(int i, double omega, double increment, double eps, int mode, RootResult& out);

 private:
  struct Grid;
  struct History {
    int mode = 0;
    int count = 0;       // roots remembered (0..2), the latest first
    bool trusted = false;  // the latest root was found where it was predicted
    int lastIndex = -1;  // frequency index of the latest root
    double f[2]{};
    double c[2]{};
    double u[2]{};
  };

  int Search(int i, double omega, double step, int lastStep, int mode, double eps, RootResult& out);
  int FirstChange(Grid& g, int floorStep, double floorValue, double cPred, bool& predicted);
  int CoarseScan(Grid& g, int floorStep);
  double Predict(double f) const;
  bool Shielded(double lo, double hi) const;
  double Stride(double omega, double c) const;
  bool ContinuesTheCurve(double f, const RootResult& root) const;
  void Remember(int i, double f, int mode, const RootResult& root, bool predicted);

  const SolverModel& model_;
  SolverMessageSink* messages_;
  // S velocity never decreasing with depth: modes stay apart and move continuously, so a root
  // found where it was predicted is the one the scan finds. Otherwise (low-velocity layers,
  // stiff layers over softer ones) modes crowd, osculate and change places between
  // frequencies, and every frequency gets the coarse scan from its start.
  bool regular_ = false;
  // Velocity ranges (km/s) where a buried slow layer (or a half-space under a stiffer layer) may
  // hold modes or interface waves only weakly coupled to the surface: there the secular function
  // can change sign twice within one scan step (a needle), and the coarse scan looks at every
  // point. From 0.75 of the layer's S velocity (below any interface wave) to the largest S
  // velocity above it (above that nothing shields the layer from the surface).
  int shieldedCount_ = 0;
  std::array<double, kSolverLayerCapacity> shieldedLow_{};
  std::array<double, kSolverLayerCapacity> shieldedHigh_{};
  History history_;
  int c0Sign_ = 0;  // sign of the scanned value at c0, once known
  // Per frequency: the sign-change step and the value there of the latest mode searched.
  std::array<int, kMaxSolverFrequencies> modeOf_{};
  std::array<int, kMaxSolverFrequencies> changeStep_{};
  std::array<double, kMaxSolverFrequencies> changeValue_{};
};

}  // namespace tavrin
