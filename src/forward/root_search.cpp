/*
 * Finds phase velocities at which the secular function vanishes for one angular frequency.
 * FindRoot and FindModeRoot walk up a fixed velocity grid with value-only evaluations and pass the
 * first, or the requested, sign change to RefineRoot as a bracket. RefineRoot narrows it using
 * derivatives, then makes one full evaluation at the root, from which FinalRoot fills the result.
 * Neither search looks above the half-space S velocity.
 */
#include "forward/root_search.h"

#include <cmath>

#include "forward/forward_texts.h"

namespace tavrin {
namespace {

void Tell(SolverMessageSink* sink, const Text& t) {
  if (sink) sink->Message(t.en);
}

}  // namespace

int ScanStepCount(double span, double stepsPerKm) {
  const double v = span * stepsPerKm + 0.5;
  if (!(v >= 1.0)) return 0;
  if (v >= 2.0e9) return 2000000000;
  return static_cast<int>(v);
}

int RefineRoot(const SolverModel& model, double omega, double ca, double oa, double cb, double ob,
               double eps, RootResult& out) {
  SecularState st;
  double root = cb;
  if (ob != 0.0) {
    // The scanned values differ in sign or oa is 0, so the divisor cannot vanish: ca = 1.000, oa =
    // 2, cb = 1.001, ob = -2 give 1.0005. With ob = 0 the root is cb itself.
    double cs = (ca * ob - cb * oa) / (ob - oa);
    root = cs;
    for (int pass = 0; pass < 500; ++pass) {
      if (SecularFunction(model, omega, cs, 1, st) != 0) break;
      const double f = st.x[4];
      const double os = ScannedValue(st);
      // Newton is used only when it would move c by less than c itself; otherwise the step is the
      // secant through cs and cb, also relative to cs, so one eps test serves both.
      const double d5 = st.d[4];
      // d5 = c dF/dc, so -F/d5 is a relative Newton step.
      const double p = std::fabs(d5) > std::fabs(f) ? -f / d5 : -os * (cs - cb) / (cs * (os - ob));
      double cNew = cs * (1.0 + p);
      if (std::fabs(p) <= eps) {
        root = cNew;
        break;
      }
      if (os * oa > 0.0) {
        ca = cs;
        oa = os;
      } else {
        cb = cs;
        ob = os;
      }
      // cs is already one end of the bracket here; a step leaving it is replaced by the regula
      // falsi point.
      if (!(ca < cNew && cNew < cb)) cNew = (ca * ob - cb * oa) / (ob - oa);
      cs = cNew;
      root = cs;
    }
  }
  const int r = SecularFunction(model, omega, root, 2, st);
  FinalRoot(model, st, root, r, out);
  return r;
}

int FindRoot(const SolverModel& model, double omega, double start, double cap, double increment,
             double eps, RootResult& out) {
  out = RootResult{};
  if (model.n <= 0 || !(omega > 0.0) || increment == 0.0) return -1;
  const double c0 = 0.5 * model.minBeta;
  const double u = increment > 0.0 ? cap : start;
  // The factor 1000 is the inverse of kRootScanStep, so the two must change together. minBeta 0.2
  // and cap 3.0 give c0 = 0.1 and 3900 steps, up to 4.0 km/s.
  const int steps = ScanStepCount(u + 1.0 - c0, 1000.0);
  if (steps < 1) return -1;
  const double betaN = model.beta[model.n];
  SecularState st;
  int r = SecularFunction(model, omega, c0, 0, st);
  if (r != 0) return r;
  double cPrev = c0;
  double vPrev = ScannedValue(st);
  for (int j = 1; j <= steps; ++j) {
    // Grid points by index, so that any search can name the same velocities.
    const double c = c0 + j * kRootScanStep;
    if (c > betaN) return 2;
    r = SecularFunction(model, omega, c, 0, st);
    if (r != 0) return r;
    const double v = ScannedValue(st);
    if (eps >= 0.0 && vPrev * v <= 0.0) return RefineRoot(model, omega, cPrev, vPrev, c, v, eps, out);
    cPrev = c;
    vPrev = v;
  }
  return 2;
}

int FindModeRoot(const SolverModel& model, double omega, double increment, double eps, int mode,
                 RootResult& out, SolverMessageSink* messages) {
  out = RootResult{};
  if (model.n <= 0 || !(omega > 0.0) || increment == 0.0) {
    Tell(messages, forward_texts::kSolverParameterError);
    return -1;
  }
  const double c0 = 0.5 * model.minBeta;
  const double u = increment > 0.0 ? model.maxBeta : model.minBeta;
  const int steps = ScanStepCount(u + 1.0 - c0, 5000.0);
  if (steps < 1) {
    Tell(messages, forward_texts::kSolverStepCountError);
    return -1;
  }
  const double betaN = model.beta[model.n];
  SecularState st;
  int r = SecularFunction(model, omega, c0, 0, st);
  if (r != 0) return r;
  double cPrev = c0;
  double vPrev = ScannedValue(st);
  int changes = 0;
  for (int j = 1; j <= steps; ++j) {
    const double c = c0 + j * kModeScanStep;
    if (c > betaN) break;
    r = SecularFunction(model, omega, c, 0, st);
    if (r != 0) return r;
    const double v = ScannedValue(st);
    if (vPrev * v <= 0.0) {
      if (eps < 0.0) {
        Tell(messages, forward_texts::kSolverNegativeEps);
        break;
      }
      // Counting before comparing makes mode 1-based; a mode below 1 never matches and ends in
      // code 2.
      if (++changes == mode) {
        r = RefineRoot(model, omega, cPrev, vPrev, c, v, eps, out);
        if (r != 0) Tell(messages, forward_texts::kSolverFinalEvaluationError);
        return r;
      }
    }
    cPrev = c;
    vPrev = v;
  }
  out = RootResult{};
  return 2;
}

}  // namespace tavrin
