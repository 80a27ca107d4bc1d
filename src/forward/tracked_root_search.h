#pragma once

// The root search that follows each mode over the frequencies of one computation. It returns
// what the upward scans of FindRoot / FindModeRoot return - the same grid cell, hence the same
// codes, skipped frequencies and mode numbering, and the same roots within far less than the
// refinement tolerance (refined from a closer start, see Refine) - while evaluating the secular
// function mostly near the root:
// - For models whose S velocity never decreases with depth, the cell is looked for at the
//   root predicted from the frequencies before (slopes from the group velocities, a cubic in
//   log c over log f through the two roots before), corrected by secant steps through the
//   missed cell (Newton steps if those fail), then point by point outwards (in pairs of
//   evaluations). The cell's lower end must have the sign of the scan's start (c0, or the cell
//   of the mode below), which excludes an odd number of sign changes below it; a root that
//   does not continue the curve smoothly (it may belong to another mode) sends the search to
//   the coarse scan. Where the latest predictions came close (a cubic through two roots, a
//   quintic through three), two values a few prediction errors either side of the root, inside
//   one cell, stand for the cell's ends, and their secant starts the final evaluation.
// - Otherwise (first frequency of a mode, after a skipped frequency or a jump, and always for
//   models with a buried slow layer or a half-space under a stiffer layer, where modes crowd,
//   osculate and trade places between frequencies) the coarse scan runs from the start: samples
//   with value and slope, at most a third of the spacing of the modes a layer can guide; every
//   interval whose ends, slopes or Hermite interpolant hint at a sign change is halved until
//   clear or scanned point by point, and so is every velocity range where a buried slow layer
//   can trap a mode (its root pairs may be narrower than one scan step).
// - An exact zero of the scanned value, or a mode search whose lower mode was not found by a
//   scan that ended lower, goes to the reference scan.
// The exact scans stay in root_search.h as the reference; the equivalence test compares both on
// thousands of random models.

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
    int count = 0;       // roots remembered (0..3), the latest first
    bool trusted = false;  // the latest root was found where it was predicted
    int lastIndex = -1;  // frequency index of the latest root
    double f[3]{};
    double c[3]{};
    double u[3]{};
    double logF[3]{};  // their logarithms, for the predictions in log c over log f
    double logC[3]{};
    // Relative distance of the latest roots from their predictions from two roots before
    // (error) and from three (errorQ), NaN where there was none; latest first.
    double error[2]{};
    double errorQ[2]{};
  };
  // Two velocities inside one scan cell that enclose the first sign change, with their
  // scanned values: found around a close prediction, they stand for the cell's ends.
  struct Bracket {
    bool valid = false;
    double lo = 0.0, vlo = 0.0, hi = 0.0, vhi = 0.0;
  };

  int Search(int i, double omega, double step, int lastStep, int mode, double eps, RootResult& out);
  int FirstChange(Grid& g, int floorStep, double floorValue, double cPred, bool& predicted);
  int CoarseScan(Grid& g, int floorStep);
  int Refine(Grid& g, int j, double eps, RootResult& out);
  int RefineInside(Grid& g, const Bracket& b, int j, double eps, RootResult& out);
  bool FinalNear(Grid& g, double c, double lo, double hi, double eps, RootResult& out);
  int NarrowBracket(Grid& g, int floorStep, int sf, double cPred);
  double Predict(double f, double logF) const;
  double PredictFromThree(double logF) const;
  bool Shielded(double lo, double hi) const;
  double Stride(double omega, double c, double span) const;
  bool ContinuesTheCurve(double f, const RootResult& root) const;
  void Remember(int i, double f, double logF, int mode, const RootResult& root, bool predicted);

  const SolverModel& model_;
  SolverMessageSink* messages_;
  // S velocity never decreasing with depth: modes stay apart and move continuously, so a root
  // found where it was predicted is the one the scan finds. Otherwise (low-velocity layers,
  // stiff layers over softer ones) modes crowd, osculate and change places between
  // frequencies, and every frequency gets the coarse scan from its start.
  bool regular_ = false;
  double depth_ = 0.0;  // km down to the half-space
  // Velocity ranges (km/s) where a buried slow layer (or a half-space under a stiffer layer) may
  // hold modes or interface waves only weakly coupled to the surface: there the secular function
  // can change sign twice within one scan step (a needle), and the coarse scan looks at every
  // point. From 0.75 of the layer's S velocity (below any interface wave) to the largest S
  // velocity above it (above that nothing shields the layer from the surface).
  int shieldedCount_ = 0;
  std::array<double, kSolverLayerCapacity> shieldedLow_{};
  std::array<double, kSolverLayerCapacity> shieldedHigh_{};
  History history_;
  Bracket bracket_;
  double prediction_ = 0.0;   // of the current search, from two roots before
  double predictionQ_ = 0.0;  // the same from three (NaN when there are not three)
  int c0Sign_ = 0;  // sign of the scanned value at c0, once known
  // Per frequency: the sign-change step and the value there of the latest mode searched.
  std::array<int, kMaxSolverFrequencies> modeOf_{};
  std::array<int, kMaxSolverFrequencies> changeStep_{};
  std::array<double, kMaxSolverFrequencies> changeValue_{};  // NaN: not evaluated
  std::array<int, kMaxSolverFrequencies> noChangeUpTo_{};  // when changeStep_ is -1
};

}  // namespace tavrin
