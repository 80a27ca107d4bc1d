/*
 * Evaluates the Rayleigh secular function by starting a five-component vector in the half-space
 * and multiplying it by each layer's matrix up to layer 1; its last component is F. One template
 * serves all modes: it runs on plain doubles for values alone and on jets when derivatives by
 * velocity and frequency are wanted. BuildSolverModel must fill the model first, since the
 * evaluations read its reciprocals and its validity flag. SecularFunction checks, counts and
 * dispatches single evaluations, while SecularValues and SecularValues4 send two or four
 * velocities through SIMD lanes.
 */
#include "forward/secular.h"

#include "forward/secular_lanes.h"

#include <cmath>
#include <type_traits>

namespace tavrin {
namespace {

// A value with its first derivatives: d[0] = c d/dc, d[1] = omega d/domega. Propagating jets
// through the layer matrix gives L D + (c dL/dc) X (and the same for W) without writing the
// derivative of every entry by hand. Two derivatives travel as one SSE pair.

template <int N>
struct Derivatives {
  using type = double[N];
};
template <>
struct Derivatives<2> {
  using type = DoublePair;
};

// Plain numbers enter the arithmetic through the overloads taking a double, which treat them as
// constants: adding one leaves d alone, multiplying by one scales it.
template <int N>
struct Jet {
  double v;
  typename Derivatives<N>::type d;
};

template <int N>
inline Jet<N> operator+(const Jet<N>& a, const Jet<N>& b) {
  Jet<N> r{a.v + b.v, {}};
  if constexpr (N == 2) {
    r.d = a.d + b.d;
  } else {
    for (int i = 0; i < N; ++i) r.d[i] = a.d[i] + b.d[i];
  }
  return r;
}
template <int N>
inline Jet<N> operator-(const Jet<N>& a, const Jet<N>& b) {
  Jet<N> r{a.v - b.v, {}};
  if constexpr (N == 2) {
    r.d = a.d - b.d;
  } else {
    for (int i = 0; i < N; ++i) r.d[i] = a.d[i] - b.d[i];
  }
  return r;
}
template <int N>
inline Jet<N> operator-(const Jet<N>& a) {
  Jet<N> r{-a.v, {}};
  if constexpr (N == 2) {
    r.d = -a.d;
  } else {
    for (int i = 0; i < N; ++i) r.d[i] = -a.d[i];
  }
  return r;
}
// Product rule: value 2 with derivative 3 times value 5 with derivative 7 gives value 10 and
// derivative 2 * 7 + 3 * 5 = 29.
template <int N>
inline Jet<N> operator*(const Jet<N>& a, const Jet<N>& b) {
  Jet<N> r{a.v * b.v, {}};
  if constexpr (N == 2) {
    r.d = a.v * b.d + a.d * b.v;
  } else {
    for (int i = 0; i < N; ++i) r.d[i] = a.v * b.d[i] + a.d[i] * b.v;
  }
  return r;
}
template <int N>
inline Jet<N> operator*(double a, const Jet<N>& b) {
  Jet<N> r{a * b.v, {}};
  if constexpr (N == 2) {
    r.d = a * b.d;
  } else {
    for (int i = 0; i < N; ++i) r.d[i] = a * b.d[i];
  }
  return r;
}
template <int N>
inline Jet<N> operator*(const Jet<N>& a, double b) {
  return b * a;
}
template <int N>
inline Jet<N> operator-(double a, const Jet<N>& b) {
  Jet<N> r{a - b.v, {}};
  if constexpr (N == 2) {
    r.d = -b.d;
  } else {
    for (int i = 0; i < N; ++i) r.d[i] = -b.d[i];
  }
  return r;
}
template <int N>
inline Jet<N> operator+(double a, const Jet<N>& b) {
  Jet<N> r = b;
  r.v += a;
  return r;
}
template <int N>
inline Jet<N> operator-(const Jet<N>& a, double b) {
  Jet<N> r = a;
  r.v -= b;
  return r;
}

inline double Value(double x) { return x; }
template <int N>
inline double Value(const Jet<N>& x) {
  return x.v;
}

// Value and derivatives take the same factor, so ratios such as D/X or W/D survive a rescaling.
inline void Scale(double& v, double f) { v *= f; }
template <int N>
inline void Scale(Jet<N>& v, double f) {
  v.v *= f;
  for (int i = 0; i < N; ++i) v.d[i] *= f;
}

// A wave type's C, S (= k h sinh(x)/x) and factor with their c and omega derivatives:
// c d/dc (k h) = -k h, c d/dc x2 = -2 (k h)^2, omega d/domega (k h) = k h, omega d/domega x2 = 2 x2.
template <int N>
inline void WaveJets(const Wave& w, double kh, double kh2, double x2, Jet<N>& c, Jet<N>& s,
                     Jet<N>& f) {
  // x2 is (omega h)^2 (1/c^2 - 1/v^2), and only the first part depends on c, hence -2 kh2 and not
  // -2 x2. With kh = 2 and r2 = 0.75, x2 is 3, dy is -8 and the omega derivative is 6.
  const double dy = -2.0 * kh2;
  const double sv = kh * w.sh;
  if constexpr (N == 1) {
    c = {w.c, {w.cp * dy}};
    s = {sv, {-sv + kh * w.shp * dy}};
    f = {w.f, {w.fp * dy}};
  } else {
    const double wy = 2.0 * x2;
    c = {w.c, DoublePair{w.cp * dy, w.cp * wy}};
    s = {sv, DoublePair{-sv + kh * w.shp * dy, sv + kh * w.shp * wy}};
    f = {w.f, DoublePair{w.fp * dy, w.fp * wy}};
  }
}

// WaveTerms<true> of two arguments (a layer's P and S terms), on the pair where both take the
// same branch, again operation for operation as the single form.
inline void WaveTermsWithDerivativesPair(DoublePair x2, Wave& w0, Wave& w1) {
  // Three ranges of x2 have their own formulas: above 1 hyperbolic, below -1 circular, a series
  // between. Arguments in different ranges, such as 4 and -0.5, fall through to the single form at
  // the end, as do hyperbolic pairs with an x above 100.
  const bool exp0 = x2[0] > 1.0, exp1 = x2[1] > 1.0;
  auto split = [&](DoublePair c, DoublePair sh, DoublePair f, DoublePair cp, DoublePair shp,
                   DoublePair fp) {
    w0 = {c[0], sh[0], f[0], cp[0], shp[0], fp[0]};
    w1 = {c[1], sh[1], f[1], cp[1], shp[1], fp[1]};
  };
  const DoublePair one{1.0, 1.0}, zero{0.0, 0.0};
  if (exp0 && exp1) {
    const DoublePair x = SqrtV(x2);
    if (x[0] <= 100.0 && x[1] <= 100.0) {
      // C, S and the factor are all divided by cosh x here, which avoids growing exponentials: C
      // becomes 1 (so its derivative is zero), sh becomes tanh(x)/x and f becomes 1/cosh x. The
      // common divisor is positive and so does not move the roots.
      const DoublePair e{std::exp(-x[0]), std::exp(-x[1])};
      const DoublePair e2 = e * e;
      const DoublePair inv = 1.0 / (1.0 + e2);
      const DoublePair th = (1.0 - e2) * inv;
      const DoublePair f = 2.0 * e * inv;
      const DoublePair sh = th / x;
      split(one, sh, f, zero, 0.5 * (x * f * f - th) / (x * x2), -0.5 * f * sh);
      return;
    }
  } else if (!exp0 && !exp1) {
    const bool circ0 = x2[0] < -1.0, circ1 = x2[1] < -1.0;
    if (circ0 && circ1) {
      const DoublePair x = SqrtV(-x2);
      const DoublePair sn{std::sin(x[0]), std::sin(x[1])};
      const DoublePair cs{std::cos(x[0]), std::cos(x[1])};
      const DoublePair sh = sn / x;
      split(cs, sh, one, 0.5 * sh, 0.5 * (sn - x * cs) / (x * -x2), zero);
      return;
    }
    if (!circ0 && !circ1) {
      // Near x2 = 0, where c equals the layer's velocity, sin(x)/x would be 0/0 and its derivative
      // would lose digits, so series are used. C follows from cosh x = 1 + 2 sinh^2(x/2), with h =
      // sinh(x/2)/(x/2); at x2 = 0 both C and sh are 1.
      const DoublePair h = SerV(0.25 * x2);
      const DoublePair sh = SerV(x2);
      split(1.0 + 0.5 * x2 * h * h, sh, one, 0.5 * sh, 0.5 * TserV(x2), zero);
      return;
    }
  }
  w0 = WaveTerms<true>(x2[0]);
  w1 = WaveTerms<true>(x2[1]);
}

// N = 0: values only (T = double); N = 1: with D; N = 2: with D and W.
template <int N>
using Scalar = std::conditional_t<N == 0, double, Jet<N == 0 ? 1 : N>>;

template <int N>
inline Scalar<N> Constant(double v) {
  if constexpr (N == 0) {
    return v;
  } else {
    // The empty braces zero the derivatives. Callers then set d[0] where the quantity varies with
    // c; the omega slot stays zero, which is right for r2 and g.
    Scalar<N> r{v, {}};
    return r;
  }
}

// r2 = (1 - c/v)(1 + c/v); c d/dc r2 = 2 (r2 - 1).
template <int N>
inline Scalar<N> R2(double c, double invV) {
  const double q = c * invV;
  // The factored form keeps its digits when c is close to v, where 1 - q * q would cancel. For q =
  // 0.5 it gives 0.75, with a derivative of -0.5.
  const double r2 = (1.0 - q) * (1.0 + q);
  Scalar<N> r = Constant<N>(r2);
  if constexpr (N > 0) r.d[0] = 2.0 * (r2 - 1.0);
  return r;
}

// Only the parts of st belonging to N are written: with N = 0 the old d, w, group velocity and
// amplitude stay in place, so a reused state must not be read for them.
template <int N>
int Evaluate(const SolverModel& m, double omega, double c, SecularState& st) {
  using T = Scalar<N>;
  const int n = m.n;
  const double k = omega / c;
  const double invC = 1.0 / c;

  // Half-space start.
  const T ra2 = R2<N>(c, m.invAlpha[n]);
  const T rb2 = R2<N>(c, m.invBeta[n]);
  // At and above the half-space velocities no surface wave exists and the scan never asks for
  // a value; the continuation may, so a finite stand-in is given there (sqrt of |r2|).
  T ra = Constant<N>(std::sqrt(std::fmax(std::fabs(Value(ra2)), 1.0e-300)));
  T rb = Constant<N>(std::sqrt(std::fmax(std::fabs(Value(rb2)), 1.0e-300)));
  const double cbn = c * m.invBeta[n];
  T g = Constant<N>(2.0 / (cbn * cbn));
  if constexpr (N > 0) {
    // c d/dc of sqrt(r2) is (r2 - 1) / sqrt(r2): r2 = 0.64 gives -0.36 / 0.8 = -0.45. The 1e-300
    // floor above keeps this division finite when c equals the half-space velocity.
    ra.d[0] = (Value(ra2) - 1.0) / ra.v;
    rb.d[0] = (Value(rb2) - 1.0) / rb.v;
    g.d[0] = -2.0 * g.v;
  }
  const double rho = m.density[n];
  T x[5];
  // x[1] comes first because x[0] uses it, and x[4] in turn uses x[0].
  x[1] = ra * rb - 1.0;
  x[0] = rho * (1.0 + g * x[1]);
  x[2] = -rho * ra;
  x[3] = -rho * rb;
  x[4] = -rho * (rho * (g - 1.0) + g * x[0]);
  for (auto& v : x) Scale(v, 1.0e-10);

  if constexpr (N == 0) {
    for (int i = n - 1; i >= 1; --i) {
      const double kh = k * m.thickness[i];
      const double kh2 = kh * kh;
      const double la2 = R2<0>(c, m.invAlpha[i]);
      const double lb2 = R2<0>(c, m.invBeta[i]);
      const Wave wa = WaveTerms<false>(kh2 * la2);
      const Wave wb = WaveTerms<false>(kh2 * lb2);
      const double bc = m.beta[i] * invC;
      const double gl = 2.0 * bc * bc;
      ApplyLayer(wa.c, kh * wa.sh, wb.c, kh * wb.sh, wa.f * wb.f, la2, lb2, gl, m.density[i],
                 m.invDensity[i], x);
      // Only x[4] is tested but all five components are scaled, so the vector keeps its direction
      // and ScannedValue, a ratio of two of them, is unaffected but for rounding. An x[4] of 3e10
      // becomes 3.
      if (std::fabs(x[4]) >= 1.0e10)
        for (auto& v : x) v *= 1.0e-10;
    }
    st.x = {x[0], x[1], x[2], x[3], x[4]};
    return 0;
  } else {
    for (int i = n - 1; i >= 1; --i) {
      const double kh = k * m.thickness[i];
      const double kh2 = kh * kh;
      const T la2 = R2<N>(c, m.invAlpha[i]);
      const T lb2 = R2<N>(c, m.invBeta[i]);
      const double x2a = kh2 * Value(la2);
      const double x2b = kh2 * Value(lb2);
      Wave wa, wb;
      // The pair holds the layer's P argument in lane 0 and its S argument in lane 1, so one pass
      // fills both wa and wb.
      WaveTermsWithDerivativesPair(DoublePair{x2a, x2b}, wa, wb);
      const double bc = m.beta[i] * invC;
      T gl = Constant<N>(2.0 * bc * bc);
      gl.d[0] = -2.0 * gl.v;
      T ca{}, sa{}, cb{}, sb{}, fa{}, fb{};
      WaveJets(wa, kh, kh2, x2a, ca, sa, fa);
      WaveJets(wb, kh, kh2, x2b, cb, sb, fb);
      ApplyLayer(ca, sa, cb, sb, fa * fb, la2, lb2, gl, m.density[i], m.invDensity[i], x);
      if (std::fabs(x[4].v) >= 1.0e10)
        for (auto& v : x) Scale(v, 1.0e-10);
    }
    for (int j = 0; j < 5; ++j) {
      st.x[j] = x[j].v;
      st.d[j] = x[j].d[0];
      if constexpr (N > 1) st.w[j] = x[j].d[1];
    }
    if constexpr (N > 1) {
      // Along F(omega, c) = 0 the slope dc/domega is -(c / omega) W5/D5, which turns U = c / (1 -
      // (omega / c) dc/domega) into this form. W5/D5 = 0.25 at c = 0.5 gives 0.4 km/s. The
      // relation holds only at a root, so RefineRoot asks for mode 2 last.
      st.groupVelocity = c / (1.0 + st.w[4] / st.d[4]);
      st.amplitude = -st.x[2] / (c * omega * st.d[4]);
    }
    return 0;
  }
}

inline bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

bool BuildSolverModel(std::span<const SolverLayer> layers, std::span<const double> vp,
                      std::span<const double> density, SolverCounters* counters,
                      SolverModel& model) {
  const int n = static_cast<int>(layers.size());
  if (n < 1 || n > kSolverLayerCapacity || vp.size() < layers.size() ||
      density.size() < layers.size())
    return false;
  model.n = n;
  model.counters = counters;
  model.layersValid = true;
  for (int i = 1; i <= n; ++i) {
    const SolverLayer& l = layers[i - 1];
    // The model passes through m and m/s on its way in; the half-space is 10 km thick.
    const double hM = i == n ? 10000.0 : l.thickness * 1000.0;
    // The trip through m/s can change the last bit, so beta need not equal the caller's vs
    // exactly; minBeta, maxBeta and the scan limits all use the converted value.
    const double vsM = l.vs * 1000.0;
    const double vpM = vp[i - 1] * 1000.0;
    model.thickness[i] = hM * 0.001;
    model.beta[i] = vsM * 0.001;
    model.alpha[i] = vpM * 0.001;
    model.density[i] = density[i - 1];
    // A bad layer only clears the flag: the function still returns true, and SecularFunction later
    // answers -1. That refusal also keeps an infinite reciprocal, left by a zero velocity or
    // density, out of the evaluation.
    if (!Positive(model.beta[i]) || !Positive(model.alpha[i]) || !Positive(model.density[i]))
      model.layersValid = false;
    model.invBeta[i] = 1.0 / model.beta[i];
    model.invAlpha[i] = 1.0 / model.alpha[i];
    model.invDensity[i] = 1.0 / model.density[i];
  }
  model.minBeta = model.maxBeta = model.beta[1];
  for (int i = 2; i <= n; ++i) {
    if (model.beta[i] < model.minBeta) model.minBeta = model.beta[i];
    if (model.beta[i] > model.maxBeta) model.maxBeta = model.beta[i];
  }
  return true;
}

int SecularFunction(const SolverModel& model, double omega, double c, int mode, SecularState& st) {
  // Counted before the checks, so refused calls are included. The negated comparisons below also
  // reject NaN.
  if (model.counters) ++model.counters->secularEvaluations;
  if (!(omega > 0.0) || !(c > 0.0) || !model.layersValid || model.n < 1) return -1;
  switch (mode) {
    case 0:
      return Evaluate<0>(model, omega, c, st);
    case 1:
      return Evaluate<1>(model, omega, c, st);
    default:
      return Evaluate<2>(model, omega, c, st);
  }
}

int SecularValues(const SolverModel& model, double omega, double c1, double c2, SecularState& s1,
                  SecularState& s2) {
  if (!(c1 > 0.0) || !(c2 > 0.0) || !(omega > 0.0) || !model.layersValid || model.n < 1) {
    // Invalid input goes through the single form, so a good velocity still gets its values beside
    // a bad one: c1 = -1 and c2 = 0.5 fill s2 and return -1, with two evaluations counted as
    // usual.
    const int r1 = SecularFunction(model, omega, c1, 0, s1);
    const int r2 = SecularFunction(model, omega, c2, 0, s2);
    return r1 != 0 ? r1 : r2;
  }
  if (model.counters) model.counters->secularEvaluations += 2;
  const double c[2] = {c1, c2};
  SecularState* const lanes[2] = {&s1, &s2};
  EvaluateLanes<DoublePair, 2>(model, omega, c, lanes);
  return 0;
}

namespace {

bool HasQuadLanes() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  // The processor is asked once; later calls read the stored answer. Other compilers or processors
  // take the branch without the builtin and use pairs.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

}  // namespace

int SecularValues4(const SolverModel& model, double omega, const std::array<double, 4>& c,
                   std::array<SecularState, 4>& s) {
  bool valid = omega > 0.0 && model.layersValid && model.n >= 1;
  for (const double v : c) valid = valid && v > 0.0;
  if (!valid) {
    int r = 0;
    for (int l = 0; l < 4; ++l) {
      const int rl = SecularFunction(model, omega, c[l], 0, s[l]);
      // Keeps the first failing code but goes on, so the remaining velocities are still evaluated.
      if (r == 0) r = rl;
    }
    return r;
  }
  if (model.counters) model.counters->secularEvaluations += 4;
  if (HasQuadLanes()) {
    EvaluateQuadAvx2(model, omega, c.data(), s.data());
  } else {
    SecularState* const low[2] = {&s[0], &s[1]};
    SecularState* const high[2] = {&s[2], &s[3]};
    EvaluateLanes<DoublePair, 2>(model, omega, c.data(), low);
    EvaluateLanes<DoublePair, 2>(model, omega, c.data() + 2, high);
  }
  return 0;
}

}  // namespace tavrin
