#pragma once

// Root search of the secular function in phase velocity at one frequency: an upward scan from
// half the slowest S velocity to the first (or k-th) sign change, refined by Newton / secant /
// regula falsi steps.

#include "forward/dispersion.h"
#include "forward/secular.h"

namespace tavrin {

// A refined root: phase velocity c and group velocity (km/s), relative amplitude, the by-product
// -d1/d3 and d5 of D of the final evaluation at the root.
struct RootResult {
  double c = 0.0;
  double groupVelocity = 0.0;
  double amplitude = 0.0;
  double byProduct = 0.0;
  double d5 = 0.0;
};

// Scan steps (km/s) of the fundamental-mode and the mode search.
inline constexpr double kRootScanStep = 0.001;
inline constexpr double kModeScanStep = 0.0002;

// Fundamental mode at angular frequency omega (rad/s). The scan starts at half the slowest S
// velocity whatever `start` is; `cap` (increment > 0) or `start` (increment < 0) only bound the
// number of steps. Returns 0 with `out` set, 2 when no sign change lies below the half-space S
// velocity, -1 on invalid input, or the failing code of the first evaluation.
int FindRoot(const SolverModel& model, double omega, double start, double cap, double increment,
             double eps, RootResult& out);

// The k-th sign change (mode k, 1-based) on the finer scan; the step bound comes from the
// largest S velocity when increment > 0, else from the smallest. Messages go to `messages`.
// Returns as FindRoot; 2 (with `out` zeroed) when the k-th sign change does not exist.
int FindModeRoot(const SolverModel& model, double omega, double increment, double eps, int mode,
                 RootResult& out, SolverMessageSink* messages);

// The refinement of a bracket [ca, cb] with scanned values oa, ob and the final evaluation with
// group velocity and amplitude. Returns the final evaluation's code.
int RefineRoot(const SolverModel& model, double omega, double ca, double oa, double cb, double ob,
               double eps, RootResult& out);

// The root c from the final evaluation st (mode 2, code r) there.
inline void FinalRoot(const SolverModel& model, const SecularState& st, double c, int r,
                      RootResult& out) {
  out.c = c;
  out.groupVelocity = st.groupVelocity;
  out.amplitude = st.amplitude;
  out.byProduct = -st.x[0] / st.x[2];
  out.d5 = st.d[4];
  if (r == 0 && model.counters) ++model.counters->rootsFound;
}

// trunc(span x stepsPerKm + 0.5) without overflow; 0 for anything below 1 (and for NaN).
int ScanStepCount(double span, double stepsPerKm);

// The increment for the next frequency from the Newton step dc (km/s) at the predicted velocity
// cPred: a step smaller than eps x cPred becomes cPred with the step's sign, and a zero step
// becomes +cPred, since a zero increment would make the next search refuse to run.
inline double NextIncrement(double dc, double cPred, double eps) {
  if (dc < 0.0 ? -dc < eps * cPred : dc < eps * cPred) return dc < 0.0 ? -cPred : cPred;
  return dc;
}

}  // namespace tavrin
