#include "forward/tracked_root_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "forward/forward_texts.h"

namespace tavrin {
namespace {

constexpr int kFallBack = -2;  // an exact zero was met: only the reference scan counts it right
constexpr int kNoChange = -3;  // no sign change up to the last step
constexpr int kScan = -4;      // the prediction does not serve: scan
constexpr double kWalkLimit = 0.01;    // km/s a root may lie from its prediction
constexpr double kSecantLimit = 0.05;  // km/s secant or Newton steps may correct a prediction
constexpr double kCoarseStride = 0.008;  // km/s between samples of the coarse scan
constexpr double kRegularStride = 0.05;  // the same where no slow layer is buried
constexpr double kPredictionReach = 1.5;  // largest frequency ratio a prediction spans
// Relative Newton step, times the scale on which group velocity and amplitude change with c
// (see Refine), under which one evaluation near the root serves as the final one: its group
// velocity and amplitude then stay well within 1e-5 of their values at the root.
constexpr double kFinalStep = 1.0e-7;
// The narrow bracket around a prediction: half its width is this many times the larger relative
// error of the two predictions before (at least kBracketFloor), and it is tried only while that
// half width stays within kBracketReach of c, where the secant of its ends lies close enough to
// the root for the final evaluation.
constexpr double kBracketMargin = 4.0;
constexpr double kBracketFloor = 2.0e-6;
constexpr double kBracketReach = 5.0e-5;
// The scan: the relative offset of the paired evaluation that gives a sample's slope; the width
// (in scan steps) below which an interval is not halved further; the golden-section passes that
// look for a dip below zero (they narrow it to 1e-5 of its width).
constexpr double kSlopeStep = 1.0e-6;
constexpr double kNarrowCells = 1.0;
constexpr int kDipPasses = 24;
// Point-by-point stretches: points at a sixth of the guided modes' spacing (see kPointShare),
// between kPointShare x kFinestStep and 1 scan steps apart, kPointRun of them at a time.
constexpr double kFinestStep = 0.002;
// Their share of the scan's finest stride: two points to a third of the modes' spacing, since
// modes of two guides almost uncoupled from each other may lie closer than their own spacing.
constexpr double kPointShare = 0.5;
constexpr double kPointRun = 32.0;
// Refinement tolerance of the roots the scan finds (the results must agree with the exact
// roots within 1e-6).
constexpr double kTightEps = 1.0e-8;

inline int Sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// A smooth companion of the scanned value with its sign: d5 / |X|, bounded by 1 (the rescalings
// and evanescent factors scale X as a whole), where d5 / |d3| jumps as d3 passes zero.
inline double Companion(const SecularState& st) {
  double xx = 0.0;
  for (int k = 0; k < 5; ++k) xx += st.x[k] * st.x[k];
  return st.x[4] / std::sqrt(xx);
}

// The scan counts a sign change where the product of neighbours is not positive: an exact zero
// counts twice and a NaN never. Only the reference scan follows those through.
inline bool Unusable(double v) { return v == 0.0 || std::isnan(v); }

// Largest scan step whose velocity does not exceed the half-space S velocity, at most `steps`.
int LastStep(double c0, double h, int steps, double betaN) {
  const double q = (betaN - c0) / h;
  if (!(q >= 0.0)) return 0;
  int j = q > 2.0e9 ? 2000000000 : static_cast<int>(q);
  if (j > steps) j = steps;
  while (j < steps && c0 + (j + 1) * h <= betaN) ++j;
  while (j > 0 && c0 + j * h > betaN) --j;
  return j;
}

}  // namespace

// The scan grid c_j = c0 + j h of one frequency with the values already computed.
struct TrackedRootSearch::Grid {
  const SolverModel& model;
  double omega;
  double c0;
  double h;
  int last;
  std::array<int, 64> key;
  std::array<double, 64> value{};
  std::array<double, 64> companion{};  // NaN where only the value is known

  Grid(const SolverModel& m, double w, double start, double step, int lastStep)
      : model(m), omega(w), c0(start), h(step), last(lastStep) {
    key.fill(-1);
  }
  double C(int j) const { return c0 + j * h; }
  bool Known(int j) const { return key[j & 63] == j; }
  // The step j whose cell (j - 1, j] holds velocity c; -1 outside steps 0..last (or for NaN).
  int CellAt(double c) const {
    const double q = std::ceil((c - c0) / h);
    return q >= 0.0 && q <= last ? static_cast<int>(q) : -1;
  }
  void Put(int j, double v, double n = std::numeric_limits<double>::quiet_NaN()) {
    key[j & 63] = j;
    value[j & 63] = v;
    companion[j & 63] = n;
  }
  void Put(int j, const SecularState& st) { Put(j, ScannedValue(st), Companion(st)); }
  // The scanned value at step j, as the reference scan computes it.
  double V(int j) {
    if (Known(j)) return value[j & 63];
    SecularState st;
    SecularFunction(model, omega, C(j), 0, st);
    Put(j, st);
    return value[j & 63];
  }
  // Computes the values at steps j1 and j2 in one pass when neither is known yet.
  void Prefetch(int j1, int j2) {
    if (j1 < 0 || j2 > last || Known(j1) || Known(j2)) return;
    SecularState s1, s2;
    SecularValues(model, omega, C(j1), C(j2), s1, s2);
    Put(j1, s1);
    Put(j2, s2);
  }
  // The values at steps j to j + 3 in one pass when none of them is known yet.
  void Prefetch4(int j) {
    if (j < 0 || j + 3 > last) return;
    for (int l = 0; l < 4; ++l)
      if (Known(j + l)) return;
    std::array<SecularState, 4> s;
    SecularValues4(model, omega, {C(j), C(j + 1), C(j + 2), C(j + 3)}, s);
    for (int l = 0; l < 4; ++l) Put(j + l, s[l]);
  }
  // The scanned value at step j and a smooth companion of the same sign, n = d5 / |X|, with
  // its slope in c (per km/s) from the next grid point: one paired evaluation (unless both are
  // known), which also leaves the value at step j + 1 known.
  double VS(int j, double& n, double& dn) {
    const int j2 = j < last ? j + 1 : j - 1;
    const bool known = Known(j) && Known(j2) && !std::isnan(companion[j & 63]) &&
                       !std::isnan(companion[j2 & 63]);
    if (!known) {
      SecularState s1, s2;
      SecularValues(model, omega, C(j), C(j2), s1, s2);
      Put(j, s1);
      Put(j2, s2);
    }
    n = companion[j & 63];
    dn = (companion[j2 & 63] - n) / (C(j2) - C(j));
    return value[j & 63];
  }
};

TrackedRootSearch::TrackedRootSearch(const SolverModel& model, SolverMessageSink* messages)
    : model_(model), messages_(messages) {
  regular_ = true;
  for (int i = 1; i < model.n; ++i) depth_ += model.thickness[i];
  double fastestAbove = model.beta[1];
  for (int i = 2; i <= model.n; ++i) {
    if (model.beta[i] < model.beta[i - 1]) regular_ = false;
    if (model.beta[i] < fastestAbove) {
      shieldedLow_[shieldedCount_] = 0.75 * model.beta[i];
      shieldedHigh_[shieldedCount_] = fastestAbove;
      ++shieldedCount_;
    }
    fastestAbove = std::max(fastestAbove, model.beta[i]);
  }
}

bool TrackedRootSearch::Shielded(double lo, double hi) const {
  for (int k = 0; k < shieldedCount_; ++k)
    if (hi >= shieldedLow_[k] && lo <= shieldedHigh_[k]) return true;
  return false;
}

double TrackedRootSearch::Predict(double f, double logF) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!regular_ || !history_.trusted || history_.count == 0) return nan;
  const double c1 = history_.c[0], f1 = history_.f[0], u1 = history_.u[0];
  if (!(u1 > 0.0) || !std::isfinite(u1)) return nan;
  // Over a long stretch of frequency the fundamental may have passed to another branch (a
  // slow top layer takes it over): no prediction, the coarse scan looks from the start.
  if (f > kPredictionReach * f1) return nan;
  // dc/df from the group velocity: U = c / (1 - (f/c) dc/df).
  const double s1 = c1 / f1 * (1.0 - c1 / u1);
  const double d = f - f1;
  if (history_.count == 1) return c1 + s1 * d;
  const double d2 = history_.f[1] - f1;
  const double u2 = history_.u[1];
  if (u2 > 0.0 && std::isfinite(u2)) {
    // Cubic in log c over log f (the steep low-frequency branch is closer to a power law than
    // to a polynomial), with the values and slopes d ln c / d ln f = 1 - c/U at both
    // frequencies.
    const double c2 = history_.c[1];
    const double h = history_.logF[1] - history_.logF[0], x = logF - history_.logF[0];
    const double t1 = 1.0 - c1 / u1, t2 = 1.0 - c2 / u2;
    const double q = (history_.logC[1] - history_.logC[0]) / h;
    const double a = (3.0 * q - 2.0 * t1 - t2) / h;
    const double b = (t1 + t2 - 2.0 * q) / (h * h);
    return c1 * std::exp(t1 * x + a * x * x + b * x * x * x);
  }
  const double a = (history_.c[1] - c1 - s1 * d2) / (d2 * d2);
  return c1 + s1 * d + a * d * d;
}

// The quintic in log c over log f through the three latest roots with their slopes
// d ln c / d ln f = 1 - c/U (Hermite interpolation by divided differences): on a smooth stretch
// of the curve far closer than the cubic, which it only serves to bracket. NaN without three
// trusted roots.
double TrackedRootSearch::PredictFromThree(double logF) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!regular_ || !history_.trusted || history_.count < 3) return nan;
  if (!(logF - history_.logF[0] <= std::log(kPredictionReach))) return nan;
  double z[6], q[6][6];
  for (int k = 0; k < 3; ++k) {
    const double u = history_.u[k];
    if (!(u > 0.0 && std::isfinite(u) && history_.f[k] > 0.0 && history_.c[k] > 0.0)) return nan;
    z[2 * k] = z[2 * k + 1] = history_.logF[k] - history_.logF[0];
    q[2 * k][0] = q[2 * k + 1][0] = history_.logC[k] - history_.logC[0];
    q[2 * k + 1][1] = 1.0 - history_.c[k] / u;
  }
  for (int i = 2; i < 6; i += 2) {
    if (!(z[i] != z[i - 1])) return nan;
    q[i][1] = (q[i][0] - q[i - 1][0]) / (z[i] - z[i - 1]);
  }
  for (int j = 2; j < 6; ++j)
    for (int i = j; i < 6; ++i) q[i][j] = (q[i][j - 1] - q[i - 1][j - 1]) / (z[i] - z[i - j]);
  const double x = logF - history_.logF[0];
  double y = q[5][5];
  for (int j = 4; j >= 0; --j) y = q[j][j] + (x - z[j]) * y;
  const double c = history_.c[0] * std::exp(y);
  return std::isfinite(c) ? c : nan;
}

bool TrackedRootSearch::ContinuesTheCurve(double f, const RootResult& root) const {
  if (history_.count == 0 || !(root.groupVelocity > 0.0)) return false;
  const double c1 = history_.c[0], f1 = history_.f[0], u1 = history_.u[0];
  const double s1 = c1 / f1 * (1.0 - c1 / u1);
  const double s2 = root.c / f * (1.0 - root.c / root.groupVelocity);
  const double df = f - f1;
  // The step in c must agree with the trapezoid of the slopes at both ends (exact for a
  // quadratic curve) within the change of slope, or a tenth of the step where the curve turns
  // (steep low-frequency branches); a jump to another mode adds the distance between modes.
  const double mismatch = std::fabs(root.c - c1 - 0.5 * (s1 + s2) * df);
  return mismatch <= std::max({0.002, std::fabs((s2 - s1) * df), 0.1 * std::fabs(root.c - c1)});
}

void TrackedRootSearch::Remember(int i, double f, double logF, int mode, const RootResult& root,
                                 bool predicted) {
  History& h = history_;
  const bool hadPrediction = h.mode == mode && h.trusted && h.count > 0;
  if (h.mode != mode || h.lastIndex != i - 1) h.count = 0;
  h.mode = mode;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (predicted) {
    for (int k = 2; k > 0; --k) {
      h.f[k] = h.f[k - 1];
      h.c[k] = h.c[k - 1];
      h.u[k] = h.u[k - 1];
      h.logF[k] = h.logF[k - 1];
      h.logC[k] = h.logC[k - 1];
    }
    h.error[1] = h.count > 0 ? h.error[0] : nan;
    h.error[0] = std::fabs(prediction_ - root.c) / root.c;
    h.errorQ[1] = h.count > 0 ? h.errorQ[0] : nan;
    h.errorQ[0] = std::fabs(predictionQ_ - root.c) / root.c;
    h.count = h.count > 0 ? std::min(h.count + 1, 3) : 1;
    h.trusted = true;
  } else {
    h.error[0] = h.error[1] = h.errorQ[0] = h.errorQ[1] = nan;
    // Found by the coarse scan: start the history afresh. When a prediction existed and the root
    // was not near it, the mode may have jumped (a root pair inside one cell, or just parted):
    // the next frequency scans again before predictions are trusted.
    h.count = 1;
    h.trusted = !hadPrediction;
  }
  h.f[0] = f;
  h.c[0] = root.c;
  h.u[0] = root.groupVelocity;
  h.logF[0] = logF;
  h.logC[0] = std::log(root.c);
  h.lastIndex = i;
}

// The scan's stride at velocity c (km/s): a third of the smallest spacing between the modes
// the layers can guide there, at most span.
double TrackedRootSearch::Stride(double omega, double c, double span) const {
  // A stack of thin layers guides modes as one thick layer does: they lie about where the
  // vertical phase through all layers, sum of k h sqrt(c^2/v^2 - 1), grows by pi. The step over
  // which it grows by a third of that.
  const double third = 3.14159265358979323846 / 3.0, phase = Phase(omega, c);
  double d = span;
  double grow = Phase(omega, c + d) - phase;
  if (grow > third) {
    d *= third / grow;
    for (int k = 0; k < 30 && Phase(omega, c + d) - phase > third; ++k) d *= 0.5;
  }
  return std::min(LayerStride(omega, c, span), d);
}

// The same for each layer on its own. A layer whose S (or P) velocity v is below c guides modes
// at vertical wavenumbers m pi / h, that is at c_m = v sqrt(1 + (m pi / (k h))^2), spaced by
// about (v^2 / c) pi sqrt(c^2/v^2 - 1) / (k h), and by v pi^2 / (k h)^2 near c = v. Layers
// whose velocities lie beyond c + span guide none within the stride.
double TrackedRootSearch::LayerStride(double omega, double c, double span) const {
  const double reach = c + span;
  const double k = omega / c;
  const double pi = 3.14159265358979323846;
  double spacing = 3.0 * span;
  for (int i = 1; i < model_.n; ++i) {
    const double kh = k * model_.thickness[i];
    for (const double v : {model_.beta[i], model_.alpha[i]}) {
      if (v >= reach) continue;
      const double q = c * c / (v * v) - 1.0;
      const double s = std::max(v * pi * pi / (kh * kh), v * v / c * pi * std::sqrt(std::max(q, 0.0)) / kh);
      spacing = std::min(spacing, s);
    }
  }
  return spacing / 3.0;
}

double TrackedRootSearch::Phase(double omega, double c) const {
  double sum = 0.0;
  for (int i = 1; i < model_.n; ++i) {
    for (const double inv : {model_.invBeta[i], model_.invAlpha[i]}) {
      const double q = c * inv;
      if (q > 1.0) sum += model_.thickness[i] * std::sqrt((q - 1.0) * (q + 1.0));
    }
  }
  return omega / c * sum;
}

namespace {

// The cubic with values ga, gb and slopes sa, sb (per unit t) at t = 0 and 1, at t.
inline double Hermite(double t, double ga, double sa, double gb, double sb) {
  const double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * ga + (t3 - 2 * t2 + t) * sa + (-2 * t3 + 3 * t2) * gb +
         (t3 - t2) * sb;
}

// Where (km/s) the Hermite interpolant of the companion between a and b first reaches zero,
// a of sign sf; b.c when it stays clear.
double HermiteZero(const TrackedRootSearch::Point& a, const TrackedRootSearch::Point& b, int sf) {
  const double dc = b.c - a.c;
  const double ga = sf * a.n, gb = sf * b.n, sa = sf * a.dn * dc, sb = sf * b.dn * dc;
  double tPrev = 0.0, pPrev = ga;
  for (int k = 1; k <= 16; ++k) {
    const double t = k / 16.0, p = Hermite(t, ga, sa, gb, sb);
    if (p <= 0.0) return a.c + dc * (tPrev + (t - tPrev) * pPrev / (pPrev - p));
    tPrev = t;
    pPrev = p;
  }
  return b.c;
}

// Whether the interval between a and b (a of sign sf; b of sign sf, or of the other sign) may
// hold more sign changes than its ends show: the companion turns back towards zero (a minimum
// of |n|), its Hermite interpolant comes close to zero, or a linear step from either end
// reaches zero within `reach` of the interval.
bool Suspicious(const TrackedRootSearch::Point& a, const TrackedRootSearch::Point& b, int sf,
                double reach, bool& turnsBack) {
  const double dc = b.c - a.c;
  const double ga = sf * a.n, gb = sf * b.n, sa = sf * a.dn * dc, sb = sf * b.dn * dc;
  // Towards zero at a and away at b, or both ends moving the same way while the values went
  // the other: |n| has a minimum inside.
  turnsBack = (sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb > 0.0 && gb < ga) ||
              (sa < 0.0 && sb < 0.0 && gb > ga);
  if (!std::isfinite(ga + gb + sa + sb)) return true;
  if (turnsBack || (reach > 0.0 && (-sa * reach > ga || sb * reach > gb))) return true;
  const double least = std::min(ga, gb);
  for (int k = 1; k < 10; ++k) {
    const double p = Hermite(0.1 * k, ga, sa, gb, sb);
    if (p < 0.25 * least) return true;
  }
  return false;
}

}  // namespace

TrackedRootSearch::Point TrackedRootSearch::At(double omega, double c) const {
  SecularState st;
  Point p{c, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, false};
  if (SecularFunction(model_, omega, c, 0, st) == 0) {
    p.v = ScannedValue(st);
    p.n = Companion(st);
  }
  return p;
}

TrackedRootSearch::Point TrackedRootSearch::WithSlope(double omega, double c) const {
  SecularState s1, s2;
  const double d = kSlopeStep * c;
  Point p{c, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, true};
  if (SecularValues(model_, omega, c, c + d, s1, s2) == 0) {
    p.v = ScannedValue(s1);
    p.n = Companion(s1);
    p.dn = (Companion(s2) - p.n) / d;
  }
  return p;
}

// Whether s F dips below zero between a and b (both of sign s): the smallest value of the
// companion there by golden-section search. On a dip, the two brackets either side of it.
int TrackedRootSearch::Dip(double omega, const Point& a, const Point& b, int s, Bracket* found) {
  const double r = 0.6180339887498949;
  double lo = a.c, hi = b.c;
  double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
  Point p1 = At(omega, x1), p2 = At(omega, x2);
  for (int it = 0; it < kDipPasses; ++it) {
    if (Unusable(p1.v) || Unusable(p2.v)) return kFallBack;
    for (const Point* p : {&p1, &p2})
      if (Sign(p->v) != s) {
        found[0] = {true, a.c, a.v, p->c, p->v};
        found[1] = {true, p->c, p->v, b.c, b.v};
        return 2;
      }
    if (s * p1.n < s * p2.n) {
      hi = x2;
      x2 = x1;
      p2 = p1;
      x1 = hi - r * (hi - lo);
      p1 = At(omega, x1);
    } else {
      lo = x1;
      x1 = x2;
      p1 = p2;
      x2 = lo + r * (hi - lo);
      p2 = At(omega, x2);
    }
  }
  return 0;
}

// The first sign changes above `from` (sign s) up to cEnd, with nothing missed in between:
// samples with value and slope at most a third of the spacing of the modes a layer can guide
// apart; an interval whose ends, slopes or Hermite interpolant hint at a change is halved until
// clear or narrow, a narrow one where the companion turns back towards zero is searched for a
// dip below zero (a root pair inside it), and a crossing is narrowed around the Hermite zero
// until both sides are clear. Velocity ranges where a buried slow layer can trap a mode weakly
// coupled to the surface are looked at point by point (step h), every local minimum of |F|
// searched for a dip. Returns the number of brackets (1, or 2 for a pair), kNoChange or
// kFallBack.
int TrackedRootSearch::Scan(double omega, double step, Point from, double cEnd, Bracket* found,
                            const Point* end) {
  if (Unusable(from.v)) return kFallBack;
  const int s = Sign(from.v);
  if (!from.slope) from = WithSlope(omega, from.c);
  if (Unusable(from.v) || Sign(from.v) != s) return kFallBack;
  // Where a slow layer lies under a faster one, modes of different branches may come within a
  // few metres per second of each other (near crossings), with no hint in the samples of a
  // longer stride. In a regular model the guided modes' spacing bounds the stride alone.
  const double coarse = regular_ ? kRegularStride : kCoarseStride;
  const double reach = regular_ ? 0.5 : 1.0;
  Point a = from;
  // The last two points of a point-by-point stretch, for its minima of |F|.
  bool pointRun = false;
  Point q1{}, q2{};
  while (a.c < cEnd) {
    double h = step;
    const double guided = Stride(omega, a.c, coarse);
    // Thick layers guide modes closer than the scan step at high frequency.
    const double finest = std::clamp(guided, kFinestStep * step, step);
    const double narrow = finest * kNarrowCells;
    double stride = std::max(finest, std::min(coarse, guided));
    // Below the slowest S velocity every layer of a regular model is evanescent and its
    // secular function does not oscillate: from the start, one interval covers that range and
    // the stride beyond it.
    if (regular_ && a.c == from.c && from.c == 0.5 * model_.minBeta)
      stride = std::max(stride, model_.minBeta - a.c + Stride(omega, model_.minBeta, coarse));
    double bc = std::min(a.c + stride, cEnd);
    if (!regular_ && Shielded(a.c, bc)) {
      // Point by point, closer than the scan step where the slow layer's modes crowd closer:
      // their sign changes are steep, with |F| flat in between, so no minimum shows them.
      // The points lie on the defined scan's grid (cut into equal parts where modes crowd), so
      // that no sign change it sees is missed.
      const double c0 = 0.5 * model_.minBeta;
      const double hp = step / std::ceil(step / (kPointShare * finest) - 1e-9);
      // Runs short enough that the spacing is looked at again before a slow layer's velocity.
      bc = std::min({a.c + kPointRun * hp, a.c + 0.5 * coarse, cEnd});
      h = hp;
      if (!pointRun) {
        q1 = a;
        pointRun = true;
        q2.c = -1.0;
      }
      const double first = std::floor((a.c - c0) / h + 1e-9);
      auto point = [&](int j) { return std::min(c0 + (first + j) * h, bc); };
      int steps = std::max(1, static_cast<int>(std::ceil((bc - c0) / h - first - 1e-9)));
      while (steps > 1 && point(steps - 1) >= bc) --steps;
      if (point(1) <= a.c) return kFallBack;
      Point last = a;
      for (int j = 1; j <= steps; j += 4) {
        std::array<double, 4> cs;
        std::array<SecularState, 4> st;
        for (int l = 0; l < 4; ++l) cs[l] = point(j + l);
        SecularValues4(model_, omega, cs, st);
        for (int l = 0; l < 4 && j + l <= steps; ++l) {
          const Point p{cs[l], ScannedValue(st[l]), Companion(st[l]), 0.0, false};
          if (Unusable(p.v)) return kFallBack;
          if (Sign(p.v) != s) {
            found[0] = {true, q1.c, q1.v, p.c, p.v};
            return 1;
          }
          // q1 (the previous point) is the least of |F| between q2 and p: a pair may hide there.
          if (q2.c >= 0.0 && s * q1.n < s * q2.n && s * q1.n <= s * p.n) {
            const int r = Dip(omega, q2, p, s, found);
            if (r != 0) return r;
          }
          q2 = q1;
          q1 = p;
          last = p;
          if (p.c >= bc) break;
        }
      }
      a = last;
      a.slope = false;
      continue;
    }
    if (pointRun) {
      pointRun = false;
      a = WithSlope(omega, a.c);
      if (Unusable(a.v)) return kFallBack;
    }
    const Point b = end && bc == cEnd ? *end : WithSlope(omega, bc);
    if (Unusable(b.v)) return kFallBack;
    // Intervals still to look at, the lowest on top.
    Point left[64], right[64];
    int top = 0;
    left[top] = a;
    right[top] = b;
    ++top;
    while (top > 0) {
      --top;
      const Point l = left[top], r = right[top];
      const bool change = Sign(r.v) != s;
      bool turnsBack = false;
      const bool suspect = Suspicious(l, r, s, reach, turnsBack);
      if (!change && !suspect) continue;
      const double width = r.c - l.c;
      if (width <= narrow) {
        if (change) {
          found[0] = {true, l.c, l.v, r.c, r.v};
          return 1;
        }
        if (turnsBack) {
          const int d = Dip(omega, l, r, s, found);
          if (d != 0) return d;
        }
        continue;
      }
      if (change && !turnsBack) {
        // One crossing: two close values around the Hermite zero, their difference the slope
        // there; when both sides of them are clear, they bracket the root.
        const double g = HermiteZero(l, r, s);
        const double w = std::max(kSlopeStep * g, 1e-3 * width);
        if (g - w > l.c && g + w < r.c) {
          SecularState s1, s2;
          if (SecularValues(model_, omega, g - w, g + w, s1, s2) != 0) return kFallBack;
          const double n1 = Companion(s1), n2 = Companion(s2), dn = (n2 - n1) / (2.0 * w);
          const Point m1{g - w, ScannedValue(s1), n1, dn, true};
          const Point m2{g + w, ScannedValue(s2), n2, dn, true};
          if (Unusable(m1.v) || Unusable(m2.v)) return kFallBack;
          if (Sign(m1.v) == s && Sign(m2.v) != s) {
            bool b1 = false, b2 = false;
            const bool below = Suspicious(l, m1, s, reach, b1);
            const bool above = Suspicious(m2, r, -s, reach, b2);
            if (!below && !above) {
              found[0] = {true, m1.c, m1.v, m2.c, m2.v};
              return 1;
            }
            if (top + 3 > 64) return kFallBack;
            left[top] = m2;
            right[top] = r;
            ++top;
            left[top] = m1;
            right[top] = m2;
            ++top;
            left[top] = l;
            right[top] = m1;
            ++top;
            continue;
          }
        }
      }
      const Point m = WithSlope(omega, 0.5 * (l.c + r.c));
      if (Unusable(m.v)) return kFallBack;
      if (top + 2 > 64) return kFallBack;
      left[top] = m;
      right[top] = r;
      ++top;
      left[top] = l;
      right[top] = m;
      ++top;
    }
    a = b;
  }
  return kNoChange;
}

// Where the latest predictions were close, the root lies within a few times their error of this
// one: two evaluations that close enclose it, and their secant is near enough to the root for
// the final evaluation. Inside one scan cell they stand for its ends: the modes of a regular
// model lie many cells apart, so the cell holds no other root. Returns the cell, or -1 (the
// bracket missed or is not worth trying).
int TrackedRootSearch::NarrowBracket(Grid& g, int floorStep, int sf, double cPred) {
  // The prediction whose latest two errors were the smaller, on which the bracket centres.
  const double inf = std::numeric_limits<double>::infinity();
  auto worse = [&](const double* e) { return e[0] >= 0.0 && e[1] >= 0.0 ? std::max(e[0], e[1]) : inf; };
  const double e2 = history_.count >= 2 ? worse(history_.error) : inf;
  const double e3 = std::isfinite(predictionQ_) ? worse(history_.errorQ) : inf;
  const double centre = e3 < e2 ? predictionQ_ : cPred;
  const double e = std::min(e2, e3);
  if (!(e < inf)) return -1;
  const double half = std::max(kBracketMargin * e, kBracketFloor) * centre;
  if (!(half <= kBracketReach * centre)) return -1;
  const double lo = centre - half, hi = centre + half;
  const int j = g.CellAt(hi);
  if (j <= floorStep || g.CellAt(lo) != j) return -1;
  // The start's value and slope for the certificate (see NothingBelow) in the same pass.
  const double c0 = 0.5 * model_.minBeta, d = kSlopeStep * c0;
  std::array<SecularState, 4> st;
  if (SecularValues4(model_, g.omega, {c0, c0 + d, lo, hi}, st) != 0) return -1;
  start_ = {c0, ScannedValue(st[0]), Companion(st[0]), (Companion(st[1]) - Companion(st[0])) / d, true};
  startOmega_ = g.omega;
  const double vlo = ScannedValue(st[2]), vhi = ScannedValue(st[3]);
  if (Unusable(vlo) || Unusable(vhi) || Sign(vlo) != sf || Sign(vhi) == sf) return -1;
  bracket_ = {true, lo, vlo, hi, vhi, Companion(st[2]), Companion(st[3])};
  return j;
}

int TrackedRootSearch::FirstChange(Grid& g, int floorStep, double floorValue, double cPred,
                                   bool& predicted) {
  predicted = false;
  bracket_.valid = false;
  const int sf = Sign(floorValue);
  if (sf == 0) return kFallBack;
  if (g.last <= floorStep) return kNoChange;
  // Where a thick layer guides modes closer together than a few scan steps, which root the scan
  // meets first is a matter of the grid, not of continuity: scan.
  if (!std::isfinite(cPred) || LayerStride(g.omega, cPred, kRegularStride) < 10.0 * g.h)
    return kScan;
  // A prediction outside the scanned range (a mode running into the half-space S velocity, or
  // below the mode under it) tells nothing of where the change lies.
  if (!(cPred > g.C(floorStep) && cPred < g.C(g.last))) return kScan;
  const int narrow = NarrowBracket(g, floorStep, sf, cPred);
  if (narrow > 0) {
    predicted = true;
    return narrow;
  }

  const int limit = static_cast<int>(kWalkLimit / g.h + 0.5);
  auto cellOf = [&](double c) {
    const double q = std::ceil((c - g.c0) / g.h);
    return q < floorStep + 1 ? floorStep + 1 : (q > g.last ? g.last : static_cast<int>(q));
  };
  // The cell's ends: 1 when the first change lies there, 0 when not, kFallBack on a zero.
  auto holdsChange = [&](int hi) {
    if (hi - 1 != floorStep) g.Prefetch(hi - 1, hi);
    const double vl = hi - 1 == floorStep ? floorValue : g.V(hi - 1), vh = g.V(hi);
    if (Unusable(vl) || Unusable(vh)) return kFallBack;
    return Sign(vl) == sf && Sign(vh) != sf ? 1 : 0;
  };
  int hi = cellOf(cPred);
  int lo = hi - 1;
  if (startOmega_ != g.omega && hi - 1 > floorStep && !g.Known(hi - 1) && !g.Known(hi)) {
    // The predicted cell's ends with the start's value and slope (for the certificate).
    const double c0 = 0.5 * model_.minBeta, d = kSlopeStep * c0;
    std::array<SecularState, 4> st;
    if (SecularValues4(model_, g.omega, {c0, c0 + d, g.C(hi - 1), g.C(hi)}, st) == 0) {
      start_ = {c0, ScannedValue(st[0]), Companion(st[0]),
                (Companion(st[1]) - Companion(st[0])) / d, true};
      startOmega_ = g.omega;
      g.Put(hi - 1, st[2]);
      g.Put(hi, st[3]);
    }
  }
  const int atPrediction = holdsChange(hi);
  if (atPrediction == kFallBack) return kFallBack;
  if (atPrediction == 1) {
    predicted = true;
    return hi;
  }
  const double vhi = g.V(hi);
  // The predicted cell's ends both have the start's sign (the first change lies above, an even
  // number of changes below excluded) or both not (it lies below): a step to the other side
  // may have passed over a root pair, the first change among them.
  const bool above = Sign(vhi) == sf;
  auto onItsSide = [&](int cell) { return above ? cell > hi : cell < hi; };
  // Where the curve bends, predictions from the frequencies before miss by a few cells. The
  // two values of the missed cell already give the local slope: secant steps towards the zero
  // cost plain evaluations only.
  for (int k = 0, at = hi; k < 3; ++k) {
    const double vl = g.V(at - 1), vh = g.V(at);
    const double cS = g.C(at) - vh * g.h / (vh - vl);
    if (!(std::fabs(cS - cPred) <= kSecantLimit)) break;
    const int next = cellOf(cS);
    if (next == at || !onItsSide(next)) break;
    const int r = holdsChange(next);
    if (r == kFallBack) return kFallBack;
    if (r == 1) {
      predicted = true;
      return next;
    }
    at = next;
  }
  // Far from the zero the scanned value is not linear enough (d3 may pass zero on the way):
  // Newton steps on F itself (D5 = c dF/dc).
  double cN = cPred;
  for (int k = 0; k < 3; ++k) {
    SecularState st;
    if (SecularFunction(model_, g.omega, cN, 1, st) != 0 || !(st.d[4] != 0.0)) break;
    const double step = -st.x[4] / st.d[4] * cN;
    if (!(std::fabs(step) <= kSecantLimit)) break;
    cN += step;
    if (std::fabs(step) < g.h) break;
  }
  if (cN != cPred && cellOf(cN) != hi && onItsSide(cellOf(cN))) {
    const int r = holdsChange(cellOf(cN));
    if (r != 0) {
      predicted = r == 1;
      return r == 1 ? cellOf(cN) : kFallBack;
    }
  }
  // Step point by point: where modes crowd (a slow layer at high frequency) roots lie about one
  // grid step apart, and any jump could pass over the first sign change.
  if (above) {
    for (int j = hi + 1; j <= g.last && j - hi <= limit; ++j) {
      if (j < g.last && j + 1 - hi <= limit) g.Prefetch(j, j + 1);
      const double v = g.V(j);
      if (Unusable(v)) return kFallBack;
      if (Sign(v) != sf) {
        predicted = true;
        return j;
      }
    }
  } else {
    for (int j = lo - 1; j >= floorStep && lo - j <= limit; --j) {
      if (j - 1 > floorStep && lo - j + 1 <= limit) g.Prefetch(j - 1, j);
      const double v = j == floorStep ? floorValue : g.V(j);
      if (Unusable(v)) return kFallBack;
      if (Sign(v) == sf) {
        predicted = true;
        return j + 1;
      }
    }
  }
  return kScan;
}

// The evaluation with group velocity and amplitude at c, close to the root in (lo, hi), serves
// as the final one when its Newton step is negligible; when the step is not that small, one more
// such evaluation follows at the Newton step. False when that one's is not either, or a step
// leaves the bracket: the reference refinement runs then.
bool TrackedRootSearch::FinalNear(double omega, double c, double lo, double hi, double eps,
                                  RootResult& out) {
  const double betaN = model_.beta[model_.n];
  SecularState st;
  for (int pass = 0; pass < 2; ++pass) {
    if (SecularFunction(model_, omega, c, 2, st) != 0 ||
        !(std::fabs(st.d[4]) > std::fabs(st.x[4])))
      return false;
    const double p = -st.x[4] / st.d[4];
    const double root = c * (1.0 + p);
    if (!(std::fabs(p) <= eps && lo < root && root < hi)) return false;
    // Group velocity and amplitude change with c on the scale of the layers' depth in
    // wavelengths, of the distance to the half-space S velocity and of the change of d3
    // (the amplitude's numerator; D holds c dX/dc).
    const double scale = 1.0 + omega / c * depth_ + c / std::fabs(betaN - c) +
                         std::fabs(st.d[2] / st.x[2]);
    if (std::fabs(p) * scale <= kFinalStep) {
      FinalRoot(model_, st, root, 0, out);
      return true;
    }
    c = root;
  }
  return false;
}

// The root in the bracket b (lo of the sign below, hi of the other). A plain value at the
// secant and inverse quadratic interpolation through it and the bracket's ends start the
// refinement so close to the root that the evaluation there, with group velocity and
// amplitude, is the final one (see FinalNear); otherwise Newton and secant steps converge the
// root well inside the root tolerance of the results.
int TrackedRootSearch::RefineBracket(double omega, Bracket b, double eps, RootResult& out) {
  double ca = b.lo, cb = b.hi, oa = b.vlo, ob = b.vhi;
  if (oa != 0.0 && ob != 0.0 && eps > 0.0) {
    const double cs = (ca * ob - cb * oa) / (ob - oa);
    SecularState st;
    if (ca < cs && cs < cb && SecularFunction(model_, omega, cs, 0, st) == 0) {
      const double os = ScannedValue(st);
      const double c2 = ca * os * ob / ((oa - os) * (oa - ob)) +
                        cs * oa * ob / ((os - oa) * (os - ob)) +
                        cb * oa * os / ((ob - oa) * (ob - os));
      if (std::isfinite(os) && os != 0.0) {
        if (os * oa > 0.0) {
          ca = cs;
          oa = os;
        } else {
          cb = cs;
          ob = os;
        }
        if (ca < c2 && c2 < cb && FinalNear(omega, c2, ca, cb, eps, out)) return 0;
      }
    }
  }
  return Converge(omega, ca, oa, cb, ob, std::min(eps, kTightEps), out);
}

// Newton steps on F inside the bracket [ca, cb] (scanned values oa, ob), each value narrowing
// the bracket; a step that leaves it, or is not half the step before, is replaced by bisection,
// so the root converges to eps whatever the scanned value does (it jumps where d3 passes zero,
// which stalls secant steps on it). kFallBack when a value is unusable.
int TrackedRootSearch::Converge(double omega, double ca, double oa, double cb, double ob,
                                double eps, RootResult& out) {
  const int sa = Sign(oa);
  if (sa == 0 || !(ca < cb)) return kFallBack;
  double c = (ca * ob - cb * oa) / (ob - oa);
  if (!(ca < c && c < cb)) c = 0.5 * (ca + cb);
  double root = c, pPrev = std::numeric_limits<double>::infinity();
  bool converged = false;
  for (int pass = 0; pass < 200 && !converged; ++pass) {
    SecularState st;
    if (SecularFunction(model_, omega, c, 1, st) != 0) return kFallBack;
    const double v = st.x[4];
    if (std::isnan(v)) return kFallBack;
    if (v == 0.0) {
      root = c;
      converged = true;
      break;
    }
    if (Sign(v) == sa) ca = c;
    else cb = c;
    const double p = st.d[4] != 0.0 ? -v / st.d[4] : std::numeric_limits<double>::infinity();
    double next = c * (1.0 + p);
    if (std::fabs(p) <= eps && ca <= next && next <= cb) {
      root = next;
      converged = true;
    } else if (cb - ca <= 0.25 * eps * cb) {
      root = 0.5 * (ca + cb);
      converged = true;
    } else if (!(ca < next && next < cb) || !(std::fabs(p) <= 0.5 * pPrev)) {
      next = 0.5 * (ca + cb);
      pPrev = std::numeric_limits<double>::infinity();
    } else {
      pPrev = std::fabs(p);
    }
    c = next;
  }
  if (!converged) return kFallBack;
  SecularState st;
  const int r = SecularFunction(model_, omega, root, 2, st);
  FinalRoot(model_, st, root, r, out);
  return r;
}

// kNoChange when the scan finds no sign change from the start up to the bracket's lower end
// (its last interval ends on the bracket's values, the slope there from its two ends), the
// number of brackets it found otherwise, or kFallBack.
int TrackedRootSearch::NothingBelow(double omega, double step, const Bracket& b) {
  const Point from = startOmega_ == omega ? start_ : WithSlope(omega, 0.5 * model_.minBeta);
  if (Unusable(from.v)) return kFallBack;
  if (Sign(from.v) != Sign(b.vlo)) return 1;
  const Point end{b.lo, b.vlo, b.nlo, (b.nhi - b.nlo) / (b.hi - b.lo), true};
  Bracket found[2];
  return Scan(omega, step, from, b.lo, found, std::isfinite(end.n + end.dn) ? &end : nullptr);
}

int TrackedRootSearch::Search(int i, double omega, double step, int steps, int mode, double eps,
                              RootResult& out) {
  const double c0 = 0.5 * model_.minBeta;
  const int last = LastStep(c0, step, steps, model_.beta[model_.n]);
  const double cEnd = c0 + last * step;
  const double f = omega / (2.0 * 3.14159265358979323846);
  const double logF = std::log(f);
  FrequencyState& fs = state_[i];
  if (mode == 1 || fs.mode != mode - 1) fs = FrequencyState{};
  fs.mode = mode;
  if (last < 1) {
    fs.count = mode;  // nothing lies in the range; no later mode either
    fs.exhausted = true;
    fs.exhaustedC = cEnd;
    return kNoChange;
  }

  bool predicted = false;
  Bracket root{};
  if (mode == 1 && regular_ && c0Sign_ != 0) {
    // Following the fundamental of a regular model: where it was predicted.
    const bool follows = history_.mode == 1 && history_.count > 0;
    const double cPred = follows ? Predict(f, logF) : std::numeric_limits<double>::quiet_NaN();
    prediction_ = cPred;
    predictionQ_ = follows ? PredictFromThree(logF) : std::numeric_limits<double>::quiet_NaN();
    if (std::isfinite(cPred)) {
      Grid g(model_, omega, c0, step, last);
      const int j = FirstChange(g, 0, c0Sign_, cPred, predicted);
      if (j == kFallBack) return kFallBack;
      if (j == kNoChange) predicted = false;
      if (j > 0) {
        if (bracket_.valid) {
          root = bracket_;
        } else {
          const double vlo = g.V(j - 1), vhi = g.V(j);
          root = Bracket{true, g.C(j - 1), vlo, g.C(j), vhi, g.companion[(j - 1) & 63],
                         g.companion[j & 63]};
        }
      }
    }
    if (root.valid) {
      // The certificate that the root found is the lowest: the scan's look at everything from
      // the start up to the bracket, ending on the bracket's own values.
      const int r = NothingBelow(omega, step, root);
      if (r == kFallBack) return kFallBack;
      if (r != kNoChange) root.valid = false;
    }
  }
  if (root.valid) {
    int r = 1;
    const double cs = (root.lo * root.vhi - root.hi * root.vlo) / (root.vhi - root.vlo);
    if (bracket_.valid && eps > 0.0 && root.lo < cs && cs < root.hi &&
        FinalNear(omega, cs, root.lo, root.hi, eps, out))
      r = 0;
    else
      r = RefineBracket(omega, root, eps, out);
    if (r == 0 && predicted && ContinuesTheCurve(f, out)) {
      fs.count = 1;
      fs.floorC = root.hi;
      fs.floorV = root.vhi;
      Remember(i, f, logF, mode, out, true);
      return 0;
    }
    // The root near the prediction does not continue the curve smoothly (it may be another
    // mode's): scan from the start.
    root.valid = false;
  }

  // Certified scan: every sign change from the start (or the bracket of the mode below) up.
  Bracket found[2];
  while (fs.count < mode) {
    if (fs.pending.valid) {
      root = fs.pending;
      fs.pending.valid = false;
    } else {
      Point from{};
      if (fs.count == 0 && !fs.exhausted) {
        from = WithSlope(omega, c0);
        if (Unusable(from.v)) return kFallBack;
        c0Sign_ = Sign(from.v);
      } else if (fs.exhausted) {
        if (cEnd <= fs.exhaustedC) return kNoChange;
        // A longer range than the scan that found nothing more: on from its end.
        from = Point{fs.exhaustedC, fs.exhaustedV, 0.0, 0.0, false};
        fs.exhausted = false;
      } else {
        from = Point{fs.floorC, fs.floorV, 0.0, 0.0, false};
      }
      if (from.c >= cEnd) return kNoChange;
      const int r = Scan(omega, step, from, cEnd, found);
      if (r == kFallBack) return kFallBack;
      if (r == kNoChange) {
        fs.exhausted = true;
        fs.exhaustedC = cEnd;
        fs.exhaustedV = At(omega, cEnd).v;
        if (history_.mode == mode) {
          history_.trusted = false;
          history_.count = 0;
        }
        return kNoChange;
      }
      root = found[0];
      if (r == 2) fs.pending = found[1];
    }
    if (root.hi > cEnd) {
      // Found when the range reached further: beyond this one.
      fs.pending = root;
      return kNoChange;
    }
    ++fs.count;
    fs.floorC = root.hi;
    fs.floorV = root.vhi;
  }
  const int r = RefineBracket(omega, root, eps, out);
  if (r == 0) Remember(i, f, logF, mode, out, false);
  return r;
}

int TrackedRootSearch::Fundamental(int i, double omega, double start, double cap,
                                   double increment, double eps, RootResult& out) {
  out = RootResult{};
  if (model_.n <= 0 || !(omega > 0.0) || increment == 0.0) return -1;
  const double c0 = 0.5 * model_.minBeta;
  const double u = increment > 0.0 ? cap : start;
  const int steps = ScanStepCount(u + 1.0 - c0, 1000.0);
  if (steps < 1 || !model_.layersValid) return -1;
  if (eps < 0.0 || i < 0 || i >= kMaxSolverFrequencies)
    return FindRoot(model_, omega, start, cap, increment, eps, out);
  const int r = Search(i, omega, kRootScanStep, steps, 1, eps, out);
  if (r == kFallBack) {
    state_[i] = FrequencyState{};
    return FindRoot(model_, omega, start, cap, increment, eps, out);
  }
  if (r == kNoChange) {
    out = RootResult{};
    return 2;
  }
  return r;
}

int TrackedRootSearch::Mode(int i, double omega, double increment, double eps, int mode,
                            RootResult& out) {
  out = RootResult{};
  if (model_.n <= 0 || !(omega > 0.0) || increment == 0.0 || eps < 0.0 || i < 0 ||
      i >= kMaxSolverFrequencies || mode < 1 || !model_.layersValid)
    return FindModeRoot(model_, omega, increment, eps, mode, out, messages_);
  const double c0 = 0.5 * model_.minBeta;
  const double u = increment > 0.0 ? model_.maxBeta : model_.minBeta;
  const int steps = ScanStepCount(u + 1.0 - c0, 5000.0);
  if (steps < 1) return FindModeRoot(model_, omega, increment, eps, mode, out, messages_);
  const int r = Search(i, omega, kModeScanStep, steps, mode, eps, out);
  if (r == kFallBack) {
    state_[i] = FrequencyState{};
    return FindModeRoot(model_, omega, increment, eps, mode, out, messages_);
  }
  if (r == kNoChange) {
    out = RootResult{};
    return 2;
  }
  if (r != 0 && messages_) messages_->Message(forward_texts::kSolverFinalEvaluationError.en);
  return r;
}

}  // namespace tavrin
