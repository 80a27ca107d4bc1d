#include "forward/tracked_root_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "forward/forward_texts.h"

namespace tavrin {
namespace {

constexpr int kFallBack = -2;  // an exact zero was met: only the reference scan counts it right
constexpr int kNoChange = -3;  // no sign change up to the last step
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

inline int Sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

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
  static double Companion(const SecularState& st) {
    double xx = 0.0;
    for (int k = 0; k < 5; ++k) xx += st.x[k] * st.x[k];
    return st.x[4] / std::sqrt(xx);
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

// The coarse scan's stride at velocity c (km/s): a third of the smallest spacing between the
// modes a layer can guide there. A layer whose S (or P) velocity v is below c guides modes at
// vertical wavenumbers m pi / h, that is at c_m = v sqrt(1 + (m pi / (k h))^2), spaced by
// about (v^2 / c) pi sqrt(c^2/v^2 - 1) / (k h), and by v pi^2 / (k h)^2 near c = v. Layers
// whose velocities lie beyond c + span guide none within the stride; at most span.
double TrackedRootSearch::Stride(double omega, double c, double span) const {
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

namespace {

// A coarse-scan sample: step j, the companion n and its derivative.
struct Sample {
  int j;
  double n;
  double dn;
};

// The cubic with values ga, gb and slopes sa, sb (per unit t) at t = 0 and 1, at t.
inline double Hermite(double t, double ga, double sa, double gb, double sb) {
  const double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * ga + (t3 - 2 * t2 + t) * sa + (-2 * t3 + 3 * t2) * gb +
         (t3 - t2) * sb;
}

// Where (km/s) the Hermite interpolant of the companion between samples a at ca and b at cb
// first reaches zero, a of sign sf; cb when it stays clear.
double HermiteZero(const Sample& a, const Sample& b, double ca, double cb, int sf) {
  const double dc = cb - ca;
  const double ga = sf * a.n, gb = sf * b.n, sa = sf * a.dn * dc, sb = sf * b.dn * dc;
  double tPrev = 0.0, pPrev = ga;
  for (int k = 1; k <= 16; ++k) {
    const double t = k / 16.0, p = Hermite(t, ga, sa, gb, sb);
    if (p <= 0.0) return ca + dc * (tPrev + (t - tPrev) * pPrev / (pPrev - p));
    tPrev = t;
    pPrev = p;
  }
  return cb;
}

// Whether the interval between samples a and b (both of sign sf, or b of the other sign) may
// hold more sign changes than its ends show: the companion turns back towards zero (a minimum
// of |n|), its Hermite interpolant comes close to zero, or a linear step from either end
// reaches zero within `reach` of the interval (0: not looked at).
bool Suspicious(const Sample& a, const Sample& b, double dc, int sf, double reach,
                bool& turnsBack) {
  const double ga = sf * a.n, gb = sf * b.n, sa = sf * a.dn * dc, sb = sf * b.dn * dc;
  turnsBack = sa < 0.0 && sb > 0.0;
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

int TrackedRootSearch::CoarseScan(Grid& g, int floorStep) {
  Sample a{floorStep, 0.0, 0.0};
  const double va = g.VS(a.j, a.n, a.dn);
  if (Unusable(va)) return kFallBack;
  const int sf = Sign(va);
  if (a.j == 0) c0Sign_ = sf;
  auto pointScan = [&](int from, int to) {
    for (int j = from + 1; j <= to; ++j) {
      if (j + 3 <= to) g.Prefetch4(j);
      else if (j < to) g.Prefetch(j, j + 1);
      const double v = g.V(j);
      if (Unusable(v)) return kFallBack;
      if (Sign(v) != sf) return j;
    }
    return kNoChange;
  };
  bool sampled = true;  // a.n and a.dn hold the companion at a
  while (a.j < g.last) {
    const double coarse = regular_ ? kRegularStride : kCoarseStride;
    const double stride = std::min(coarse, Stride(g.omega, g.C(a.j), coarse));
    Sample b{std::min(a.j + std::max(1, static_cast<int>(stride / g.h)), g.last), 0.0, 0.0};
    if (!regular_ && Shielded(g.C(a.j), g.C(b.j))) {
      // Looked at point by point whatever the samples show: no companion needed.
      const int r = pointScan(a.j, b.j);
      if (r != kNoChange) return r;
      a = b;
      sampled = false;
      continue;
    }
    if (!sampled && Unusable(g.VS(a.j, a.n, a.dn))) return kFallBack;
    sampled = true;
    const double vb = g.VS(b.j, b.n, b.dn);
    if (Unusable(vb)) return kFallBack;
    if (!regular_) {
      bool turnsBack;
      const bool change = Sign(vb) != sf;
      if (change || Suspicious(a, b, g.C(b.j) - g.C(a.j), sf, 1.0, turnsBack)) {
        const int r = pointScan(a.j, b.j);
        if (r != kNoChange) return r;
      }
      a = b;
      continue;
    }
    // Without buried slow layers: halve suspicious intervals (left half first) until they are
    // clear or a few steps wide, and bisect one that holds a single change.
    Sample left[64], right[64];
    int top = 0;
    left[top] = a;
    right[top] = b;
    ++top;
    while (top > 0) {
      --top;
      const Sample l = left[top], r = right[top];
      const bool change = Sign(g.V(r.j)) != sf;
      bool turnsBack = false;
      // Where no slow layer is buried, a companion heading for zero within the first half of an
      // interval whose far end turns away hides a root pair (a thin slow top layer taking
      // the fundamental over); one that gets there only later is its root's approach.
      const bool suspect = Suspicious(l, r, g.C(r.j) - g.C(l.j), sf, 0.5, turnsBack);
      if (!change && !suspect) continue;
      if (r.j - l.j <= 4) {
        const int k = pointScan(l.j, r.j);
        if (k != kNoChange) return k;
        continue;
      }
      if (change && turnsBack) {
        // The companion crosses zero and turns back before the upper end: try the cell of the
        // Hermite zero first. Its lower end becomes a sample (slope from the same paired
        // evaluation); when the interval below that sample is clear, the cell holds the first
        // change, whatever lies above it.
        const int m = g.CellAt(HermiteZero(l, r, g.C(l.j), g.C(r.j), sf));
        if (m - 1 > l.j && m <= r.j) {
          Sample s{m - 1, 0.0, 0.0};
          const double vs = g.VS(s.j, s.n, s.dn);
          const double vm = g.V(m);
          if (Unusable(vs) || Unusable(vm)) return kFallBack;
          bool back = false;
          if (Sign(vs) == sf && Sign(vm) != sf &&
              !Suspicious(l, s, g.C(s.j) - g.C(l.j), sf, 0.0, back))
            return m;
        }
      }
      if (change && !turnsBack) {
        // One sign change: its cell is looked for where the Hermite interpolant of the
        // companion crosses zero, then by secant steps through the scanned values of each
        // missed cell, every cell checked with one paired evaluation; a step that leaves the
        // bracket halves it instead.
        int lo = l.j, hi = r.j;
        int guess = g.CellAt(HermiteZero(l, r, g.C(l.j), g.C(r.j), sf));
        while (hi - lo > 1) {
          const int m = guess > lo && guess <= hi ? guess : (lo + hi + 1) / 2;
          g.Prefetch(m - 1, m);
          const double vl = g.V(m - 1), vh = g.V(m);
          if (Unusable(vl) || Unusable(vh)) return kFallBack;
          if (Sign(vl) == sf && Sign(vh) != sf) return m;
          if (Sign(vl) == sf)
            lo = m;
          else
            hi = m - 1;
          guess = g.CellAt(g.C(m) - vh * g.h / (vh - vl));
        }
        return hi;
      }
      Sample m{(l.j + r.j) / 2, 0.0, 0.0};
      if (Unusable(g.VS(m.j, m.n, m.dn))) return kFallBack;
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
  SecularState s1, s2;
  if (SecularValues(model_, g.omega, lo, hi, s1, s2) != 0) return -1;
  const double vlo = ScannedValue(s1), vhi = ScannedValue(s2);
  if (Unusable(vlo) || Unusable(vhi) || Sign(vlo) != sf || Sign(vhi) == sf) return -1;
  bracket_ = {true, lo, vlo, hi, vhi};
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
  if (!std::isfinite(cPred) || Stride(g.omega, cPred, kRegularStride) < 10.0 * g.h)
    return CoarseScan(g, floorStep);
  // A prediction outside the scanned range (a mode running into the half-space S velocity, or
  // below the mode under it) tells nothing of where the change lies.
  if (!(cPred > g.C(floorStep) && cPred < g.C(g.last))) return CoarseScan(g, floorStep);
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
  return CoarseScan(g, floorStep);
}

// The root in the cell (j - 1, j). The reference refinement evaluates X and D at the cell's
// secant, then X, D and W at the Newton step from there. Here a plain value at the secant and
// inverse quadratic interpolation through it and the cell's ends start the refinement so close
// to the root that the evaluation there, with group velocity and amplitude, is the final one
// (see FinalNear); otherwise the reference refinement runs.
int TrackedRootSearch::Refine(Grid& g, int j, double eps, RootResult& out) {
  const double ca = g.C(j - 1), cb = g.C(j), oa = g.V(j - 1), ob = g.V(j);
  if (oa != 0.0 && ob != 0.0 && eps > 0.0) {
    const double cs = (ca * ob - cb * oa) / (ob - oa);
    SecularState st;
    if (ca < cs && cs < cb && SecularFunction(model_, g.omega, cs, 0, st) == 0) {
      const double os = ScannedValue(st);
      // c as a quadratic in the scanned value, at value 0.
      const double c2 = ca * os * ob / ((oa - os) * (oa - ob)) +
                        cs * oa * ob / ((os - oa) * (os - ob)) +
                        cb * oa * os / ((ob - oa) * (ob - os));
      const double lo = os * oa > 0.0 ? cs : ca, hi = os * oa > 0.0 ? cb : cs;
      if (std::isfinite(os) && os != 0.0 && lo < c2 && c2 < hi &&
          FinalNear(g, c2, lo, hi, eps, out))
        return 0;
    }
  }
  return RefineRoot(model_, g.omega, ca, oa, cb, ob, eps, out);
}

// The root between two close velocities of a narrow bracket inside cell j: their secant is the
// start. Where that does not serve (d3 passing zero next to the root bends the scanned value, and
// group velocity and amplitude become that sensitive to c), the cell's own refinement runs, which
// ends as the reference's does from the same cell.
int TrackedRootSearch::RefineInside(Grid& g, const Bracket& b, int j, double eps,
                                    RootResult& out) {
  const double cs = (b.lo * b.vhi - b.hi * b.vlo) / (b.vhi - b.vlo);
  if (eps > 0.0 && b.lo < cs && cs < b.hi && FinalNear(g, cs, b.lo, b.hi, eps, out)) return 0;
  return Refine(g, j, eps, out);
}

// The evaluation with group velocity and amplitude at c, close to the root in (lo, hi), serves
// as the final one when its Newton step is negligible; when the step is not that small, one more
// such evaluation follows at the Newton step. False when that one's is not either, or a step
// leaves the bracket: the reference refinement runs then.
bool TrackedRootSearch::FinalNear(Grid& g, double c, double lo, double hi, double eps,
                                  RootResult& out) {
  const double betaN = model_.beta[model_.n];
  SecularState st;
  for (int pass = 0; pass < 2; ++pass) {
    if (SecularFunction(model_, g.omega, c, 2, st) != 0 ||
        !(std::fabs(st.d[4]) > std::fabs(st.x[4])))
      return false;
    const double p = -st.x[4] / st.d[4];
    const double root = c * (1.0 + p);
    if (!(std::fabs(p) <= eps && lo < root && root < hi)) return false;
    // Group velocity and amplitude change with c on the scale of the layers' depth in
    // wavelengths, of the distance to the half-space S velocity and of the change of d3
    // (the amplitude's numerator; D holds c dX/dc).
    const double scale = 1.0 + g.omega / c * depth_ + c / std::fabs(betaN - c) +
                         std::fabs(st.d[2] / st.x[2]);
    if (std::fabs(p) * scale <= kFinalStep) {
      FinalRoot(model_, st, root, 0, out);
      return true;
    }
    c = root;
  }
  return false;
}

int TrackedRootSearch::Search(int i, double omega, double step, int steps, int mode, double eps,
                              RootResult& out) {
  const double c0 = 0.5 * model_.minBeta;
  const int last = LastStep(c0, step, steps, model_.beta[model_.n]);
  Grid g(model_, omega, c0, step, last);
  const double f = omega / (2.0 * 3.14159265358979323846);

  int floorStep = 0;
  double floorValue;
  if (mode == 1) {
    if (c0Sign_ != 0) {
      floorValue = c0Sign_;  // only its sign is used; the value is evaluated where needed
    } else {
      g.Prefetch(0, 1);  // the coarse scan starts with both
      floorValue = g.V(0);
      c0Sign_ = Sign(floorValue);
    }
  } else {
    if (modeOf_[i] != mode - 1) return kFallBack;
    if (changeStep_[i] < 0) {
      // The mode below was not found up to step noChangeUpTo_: a scan that ends there or
      // earlier finds no more; one that reaches further must count from the start.
      if (last > noChangeUpTo_[i]) return kFallBack;
      modeOf_[i] = mode;
      return kNoChange;
    }
    floorStep = changeStep_[i];
    if (floorStep >= last) {
      modeOf_[i] = mode;
      changeStep_[i] = -1;
      noChangeUpTo_[i] = last;
      return kNoChange;
    }
    // A narrow bracket left the value at the cell's end unevaluated.
    floorValue = std::isnan(changeValue_[i]) ? g.V(floorStep) : changeValue_[i];
    g.Put(floorStep, floorValue);
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const bool follows = history_.mode == mode && history_.count > 0;
  const double logF = std::log(f);
  const double cPred = follows ? Predict(f, logF) : nan;
  prediction_ = cPred;
  predictionQ_ = follows ? PredictFromThree(logF) : nan;
  bool predicted = false;
  int j = FirstChange(g, floorStep, floorValue, cPred, predicted);
  if (j == kFallBack) return kFallBack;
  modeOf_[i] = mode;
  if (j == kNoChange) {
    changeStep_[i] = -1;
    noChangeUpTo_[i] = last;
    history_.mode = mode;
    history_.trusted = false;
    history_.count = 0;
    return kNoChange;
  }
  int r = bracket_.valid ? RefineInside(g, bracket_, j, eps, out) : Refine(g, j, eps, out);
  if (r == 0 && predicted && !ContinuesTheCurve(f, out)) {
    // The root near the prediction does not continue the curve smoothly: the prediction may
    // have landed on another mode. Scan from the start instead.
    predicted = false;
    const int k = CoarseScan(g, floorStep);
    if (k == kFallBack) return kFallBack;
    if (k == kNoChange) {
      changeStep_[i] = -1;
      noChangeUpTo_[i] = last;
      history_.trusted = false;
      history_.count = 0;
      return kNoChange;
    }
    if (k != j) r = Refine(g, k, eps, out);
    predicted = k == j;  // the prediction was right after all: keep following the curve
    j = k;
  }
  changeStep_[i] = j;
  changeValue_[i] = g.Known(j) ? g.V(j) : std::numeric_limits<double>::quiet_NaN();
  if (r == 0) Remember(i, f, logF, mode, out, predicted);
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
    modeOf_[i] = -1;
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
    modeOf_[i] = -1;
    return FindModeRoot(model_, omega, increment, eps, mode, out, messages_);
  }
  if (r == kNoChange) {
    out = RootResult{};
    return 2;
  }
  if (r != 0 && messages_) messages_->Message(texts::kSolverFinalEvaluationError.en);
  return r;
}

}  // namespace tavrin
