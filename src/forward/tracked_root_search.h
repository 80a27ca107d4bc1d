#pragma once

// The fast root search of the drivers. It returns the roots of every sign change of the
// secular function from half the slowest S velocity up to the bound of the defined scan (the
// half-space S velocity, or the step bound u + 1 km/s), in order, with the same codes and
// skipped frequencies as FindRoot / FindModeRoot, counting the root pairs that their steps pass
// over:
// - Each frequency keeps what its searches found: the bracket of the latest mode, a pending
//   bracket when a pair was found, and how far nothing more lies; the search for mode k goes on
//   from there.
// - The scan samples the scanned value with the companion d5 / |X| and its slope, at most a
//   third of the spacing of the modes the layers can guide apart (each layer on its own and the
//   stack as one guide); an interval whose ends, slopes or Hermite interpolant hint at a change
//   is halved until clear or narrow; a narrow one where the companion turns back towards zero
//   is searched for a dip below zero (a root pair); a crossing is narrowed around the Hermite
//   zero until both sides are clear. Where a buried slow layer (or a half-space under a stiffer
//   layer) may trap modes weakly coupled to the surface, it looks at every point, closer than
//   the scan step where those modes crowd.
// - For models whose S velocity never decreases with depth the fundamental is followed from
//   the root predicted from the frequencies before (slopes from the group velocities, a cubic
//   in log c over log f) where its cell's lower end has the sign of the start, the scan's
//   checks find nothing between the start and that end (one interval up to the slowest S
//   velocity, where nothing oscillates, ending on the bracket's own values) and the root
//   continues the curve smoothly; otherwise the scan runs.
// - Roots are converged by Newton steps on F kept inside their bracket (bisection where a step
//   leaves it or does not shrink), never by secant steps on the scanned value alone, which
//   jumps where d3 passes zero.
// - An exact zero of the scanned value goes to the reference scan.
// The exact reference of the tests (a second formulation) checks both on many model families.

#include <array>
#include <limits>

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

  // A velocity (km/s) with its scanned value, the companion n = d5 / |X| of the same sign and,
  // when `slope`, the companion's derivative in c.
  struct Point {
    double c = 0.0, v = 0.0, n = 0.0, dn = 0.0;
    bool slope = false;
  };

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
  // Velocities lo < hi with scanned values of opposite signs enclosing one root.
  // The companions at lo and hi where known.
  struct Bracket {
    bool valid = false;
    double lo = 0.0, vlo = 0.0, hi = 0.0, vhi = 0.0;
    double nlo = std::numeric_limits<double>::quiet_NaN();
    double nhi = std::numeric_limits<double>::quiet_NaN();
  };
  // What the searches of one frequency know: `count` roots from the start, the latest's bracket
  // ending at floorC (scanned value floorV), the next root's bracket when a pair was found, and
  // whether nothing lies above the latest up to exhaustedC.
  struct FrequencyState {
    int mode = 0;
    int count = 0;
    double floorC = 0.0, floorV = 0.0;
    Bracket pending;
    bool exhausted = false;
    double exhaustedC = 0.0, exhaustedV = 0.0;
  };

  int Search(int i, double omega, double step, int lastStep, int mode, double eps, RootResult& out);
  int FirstChange(Grid& g, int floorStep, double floorValue, double cPred, bool& predicted);
  int Scan(double omega, double h, Point from, double cEnd, Bracket* found,
           const Point* end = nullptr);
  int NothingBelow(double omega, double step, const Bracket& b);
  int Dip(double omega, const Point& a, const Point& b, int s, Bracket* found);
  Point At(double omega, double c) const;
  Point WithSlope(double omega, double c) const;
  int RefineBracket(double omega, Bracket b, double eps, RootResult& out);
  int Converge(double omega, double ca, double oa, double cb, double ob, double eps,
               RootResult& out);
  bool FinalNear(double omega, double c, double lo, double hi, double eps, RootResult& out);
  int NarrowBracket(Grid& g, int floorStep, int sf, double cPred);
  double Predict(double f, double logF) const;
  double PredictFromThree(double logF) const;
  bool Shielded(double lo, double hi) const;
  double Stride(double omega, double c, double span) const;
  double LayerStride(double omega, double c, double span) const;
  double Phase(double omega, double c) const;
  bool ContinuesTheCurve(double f, const RootResult& root) const;
  void Remember(int i, double f, double logF, int mode, const RootResult& root, bool predicted);

  const SolverModel& model_;
  SolverMessageSink* messages_;
  // S velocity never decreasing with depth: modes stay apart and move continuously, so the
  // fundamental found where it was predicted, continuing the curve, is the lowest root.
  // Otherwise (low-velocity layers, stiff layers over softer ones) modes crowd, osculate and
  // change places between frequencies, and every frequency is scanned from its start.
  bool regular_ = false;
  double depth_ = 0.0;  // km down to the half-space
  // Velocity ranges (km/s) where a buried slow layer (or a half-space under a stiffer layer) may
  // hold modes or interface waves only weakly coupled to the surface: there the secular function
  // can change sign twice within one scan step (a needle), and the scan looks at every point.
  // From 0.75 of the layer's S velocity (below any interface wave) to the largest S velocity
  // above it (above that nothing shields the layer from the surface).
  int shieldedCount_ = 0;
  std::array<double, kSolverLayerCapacity> shieldedLow_{};
  std::array<double, kSolverLayerCapacity> shieldedHigh_{};
  History history_;
  Bracket bracket_;
  double prediction_ = 0.0;   // of the current search, from two roots before
  double predictionQ_ = 0.0;  // the same from three (NaN when there are not three)
  int c0Sign_ = 0;  // sign of the scanned value at c0, once known
  // The start c0 with value and slope, computed along with a prediction's first values, and
  // the angular frequency it belongs to (0: none).
  Point start_{};
  double startOmega_ = 0.0;
  std::array<FrequencyState, kMaxSolverFrequencies> state_{};
};

}  // namespace tavrin
