#pragma once

// The value-only secular function on several velocities at once, one per lane of a vector
// (two lanes with SSE2, four with AVX2 in secular_quad.cpp), and the wave terms and layer
// matrix it shares with the single evaluation. Every lane performs the operations of a single
// evaluation in the same order, so its values equal those of SecularFunction bit for bit
// (no fused multiply-add: the four-lane file is built without it).
//
// Everything here has internal linkage: the file is compiled for two instruction sets, and
// one translation unit must never call the other's copy of an inline function.

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX__)
#include <immintrin.h>
#endif

#include "forward/secular.h"

namespace tavrin {

// Four lanes, AVX2 (defined in secular_quad.cpp; call only where the processor has AVX2).
void EvaluateQuadAvx2(const SolverModel& m, double omega, const double* c, SecularState* out);

namespace {

typedef double DoublePair __attribute__((vector_size(16)));
typedef double DoubleQuad __attribute__((vector_size(32)));

// Series of sinh(sqrt y)/sqrt y (terms 1/(2n+1)!) and of
// (sqrt y cosh sqrt y - sinh sqrt y)/(sqrt y)^3 (terms (2n+2)/(2n+3)!) for |y| <= 1, negative y
// giving the circular functions. Their Taylor coefficients to degree 8: the rest lies below
// 1e-17 of the value over the whole range. Shorter series with rounded coefficients err by
// ~3e-7, which the layer matrix multiplies by g^2 = (2 beta^2/c^2)^2 under a stiff layer: enough
// to invent root pairs and to move roots by tenths of a percent.
inline constexpr double kSer[9] = {1.0,
                                   1.0 / 6.0,
                                   1.0 / 120.0,
                                   1.0 / 5040.0,
                                   1.0 / 362880.0,
                                   1.0 / 39916800.0,
                                   1.0 / 6227020800.0,
                                   1.0 / 1307674368000.0,
                                   1.0 / 355687428096000.0};
inline constexpr double kTser[9] = {2.0 / 6.0,
                                    4.0 / 120.0,
                                    6.0 / 5040.0,
                                    8.0 / 362880.0,
                                    10.0 / 39916800.0,
                                    12.0 / 6227020800.0,
                                    14.0 / 1307674368000.0,
                                    16.0 / 355687428096000.0,
                                    18.0 / 121645100408832000.0};
// Horner's scheme, operation for operation the same in the single and the vector forms.
template <class V>
inline V Horner(const double (&a)[9], V y) {
  return a[0] + y * (a[1] + y * (a[2] + y * (a[3] + y * (a[4] + y * (a[5] + y * (a[6] + y * (a[7] + y * a[8])))))));
}
inline double Ser(double y) { return Horner(kSer, y); }
inline double Tser(double y) { return Horner(kTser, y); }

// The hyperbolic or circular terms of one wave type as functions of y = x2 = (k h)^2 r2:
// c = cosh x (cos x) and sh = sinh(x)/x (sin(x)/x), each multiplied by the factor f that keeps an
// evanescent wave from overflowing (f = 1/cosh x, so c = 1 and sh = tanh(x)/x there), and for the
// derivatives cp, shp, fp = their y-derivatives. The factor is differentiated too, so D and W are
// the derivatives of the very X that is computed.
struct Wave {
  double c;
  double sh;
  double f;
  double cp;
  double shp;
  double fp;
};

template <bool kDerivatives>
inline Wave WaveTerms(double x2) {
  Wave w{};
  if (x2 > 1.0) {
    const double x = std::sqrt(x2);
    w.c = 1.0;
    if (x > 100.0) {
      w.f = 0.0;
      w.sh = 1.0 / x;
      if constexpr (kDerivatives) w.shp = -0.5 / (x * x2);
    } else {
      // One exponential gives tanh x and 1/cosh x.
      const double e = std::exp(-x);
      const double e2 = e * e;
      const double inv = 1.0 / (1.0 + e2);
      const double th = (1.0 - e2) * inv;
      w.f = 2.0 * e * inv;
      w.sh = th / x;
      if constexpr (kDerivatives) {
        w.shp = 0.5 * (x * w.f * w.f - th) / (x * x2);
        w.fp = -0.5 * w.f * w.sh;
      }
    }
  } else if (x2 < -1.0) {
    const double x = std::sqrt(-x2);
    const double sn = std::sin(x);
    const double cs = std::cos(x);
    w.c = cs;
    w.sh = sn / x;
    w.f = 1.0;
    if constexpr (kDerivatives) {
      w.cp = 0.5 * w.sh;
      w.shp = 0.5 * (sn - x * cs) / (x * -x2);
    }
  } else {
    const double h = Ser(0.25 * x2);
    w.c = 1.0 + 0.5 * x2 * h * h;
    w.sh = Ser(x2);
    w.f = 1.0;
    if constexpr (kDerivatives) {
      w.cp = 0.5 * w.sh;
      w.shp = 0.5 * Tser(x2);
    }
  }
  return w;
}

// x becomes L x for one layer (the layer matrix of the compound vector).
template <class T>
inline void ApplyLayer(const T& ca, const T& sa, const T& cb, const T& sb, const T& s, const T& ra2,
                       const T& rb2, const T& g, double rho, double invRho, T* x) {
  const T cc = ca * cb;
  const T ss = sa * sb;
  const T cs = cb * sa;
  const T sc = sb * ca;
  const T iI = rho * g;
  const T jJ = iI - rho;
  const T p1 = cc - s - ss;
  const T m = ss + g * p1;
  const T av = -((cc - s - ra2 * rb2 * ss) + p1) * (invRho * invRho);
  const T aw = p1 * invRho + iI * av;
  const T df2 = -(iI * aw) - m;
  const T ay = iI * df2 - jJ * m;
  const T az = iI * m + jJ * ss;
  const T e5 = jJ * az - iI * ay;
  const T aA = (cs - rb2 * sc) * invRho;
  const T b3 = iI * aA - cs;
  const T b4 = jJ * cs - iI * b3;
  const T dD = (sc - ra2 * cs) * invRho;
  const T c3 = iI * dD - sc;
  const T c4 = jJ * sc - iI * c3;
  const T b5 = cc - iI * aw - m;
  const T ra2ss = ra2 * ss;
  const T rb2ss = rb2 * ss;
  const T x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4];
  const T x0d = 2.0 * x0;
  x[0] = (s - 2.0 * df2) * x0 + ay * x1 + b3 * x2 + c3 * x3 + aw * x4;
  x[1] = aw * x0d + b5 * x1 + aA * x2 + dD * x3 + av * x4;
  x[2] = c3 * x0d + c4 * x1 + cc * x2 + ra2ss * x3 + dD * x4;
  x[3] = b3 * x0d + b4 * x1 + rb2ss * x2 + cc * x3 + aA * x4;
  x[4] = ay * x0d + e5 * x1 + b4 * x2 + c4 * x3 + b5 * x4;
}

// Square roots of all lanes in one instruction where the instruction set has it (the same
// correctly rounded results as std::sqrt).
inline DoublePair SqrtV(DoublePair v) {
#if defined(__SSE2__)
  return reinterpret_cast<DoublePair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
  return DoublePair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}
#if defined(TAVRIN_QUAD_LANES)
// Only the four-lane file uses this one (built there without AVX in a Debug build).
inline DoubleQuad SqrtV(DoubleQuad v) {
#if defined(__AVX__)
  return reinterpret_cast<DoubleQuad>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(v)));
#else
  return DoubleQuad{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}
#endif

template <class V>
inline V SerV(V y) {
  return Horner(kSer, y);
}
template <class V>
inline V TserV(V y) {
  return Horner(kTser, y);
}

template <class V>
struct WaveLanes {
  V c, sh, f;
};

// The wave terms of every lane. Where all lanes take the same branch (the usual case: the
// velocities lie close) the square roots, divisions and series run on the vector.
template <class V, int L>
inline WaveLanes<V> WaveTermsLanes(V x2) {
  int exps = 0, circs = 0;
  for (int l = 0; l < L; ++l) {
    exps += x2[l] > 1.0;
    circs += x2[l] < -1.0;
  }
  V one{};
  for (int l = 0; l < L; ++l) one[l] = 1.0;
  if (exps == L) {
    const V x = SqrtV(x2);
    bool within = true;
    for (int l = 0; l < L; ++l) within = within && x[l] <= 100.0;
    if (within) {
      V e{};
      for (int l = 0; l < L; ++l) e[l] = std::exp(-x[l]);
      const V e2 = e * e;
      const V inv = 1.0 / (1.0 + e2);
      const V th = (1.0 - e2) * inv;
      return {one, th / x, 2.0 * e * inv};
    }
  } else if (exps == 0 && circs == L) {
    const V x = SqrtV(-x2);
    V sn{}, cs{};
    for (int l = 0; l < L; ++l) {
      sn[l] = std::sin(x[l]);
      cs[l] = std::cos(x[l]);
    }
    return {cs, sn / x, one};
  } else if (exps == 0 && circs == 0) {
    const V h = SerV(0.25 * x2);
    return {1.0 + 0.5 * x2 * h * h, SerV(x2), one};
  }
  WaveLanes<V> r{};
  for (int l = 0; l < L; ++l) {
    const Wave w = WaveTerms<false>(x2[l]);
    r.c[l] = w.c;
    r.sh[l] = w.sh;
    r.f[l] = w.f;
  }
  return r;
}

// Mode 0 at L velocities at once, one in each lane: the same operations as the single
// evaluation. The half-space start runs per lane; the wave terms branch per lane where the
// lanes differ; the layer matrix and its product run on all lanes together.
template <class V, int L>
inline void EvaluateLanes(const SolverModel& m, double omega, const double* c,
                          SecularState* const* out) {
  const int n = m.n;
  V cv{}, om{};
  for (int l = 0; l < L; ++l) {
    cv[l] = c[l];
    om[l] = omega;
  }
  const V k = om / cv;
  const V invC = 1.0 / cv;
  V x[5];
  for (int lane = 0; lane < L; ++lane) {
    const double cl = cv[lane];
    const double qa = cl * m.invAlpha[n], qb = cl * m.invBeta[n];
    const double ra2 = (1.0 - qa) * (1.0 + qa);
    const double rb2 = (1.0 - qb) * (1.0 + qb);
    const double ra = std::sqrt(std::fmax(std::fabs(ra2), 1.0e-300));
    const double rb = std::sqrt(std::fmax(std::fabs(rb2), 1.0e-300));
    const double cbn = cl * m.invBeta[n];
    const double g = 2.0 / (cbn * cbn);
    const double rho = m.density[n];
    const double x1 = ra * rb - 1.0;
    const double x0 = rho * (1.0 + g * x1);
    const double x2 = -rho * ra;
    const double x3 = -rho * rb;
    const double x4 = -rho * (rho * (g - 1.0) + g * x0);
    x[0][lane] = x0 * 1.0e-10;
    x[1][lane] = x1 * 1.0e-10;
    x[2][lane] = x2 * 1.0e-10;
    x[3][lane] = x3 * 1.0e-10;
    x[4][lane] = x4 * 1.0e-10;
  }
  for (int i = n - 1; i >= 1; --i) {
    const V kh = k * m.thickness[i];
    const V kh2 = kh * kh;
    const V qa = cv * m.invAlpha[i];
    const V la2 = (1.0 - qa) * (1.0 + qa);
    const V qb = cv * m.invBeta[i];
    const V lb2 = (1.0 - qb) * (1.0 + qb);
    const WaveLanes<V> wa = WaveTermsLanes<V, L>(kh2 * la2), wb = WaveTermsLanes<V, L>(kh2 * lb2);
    const V bc = m.beta[i] * invC;
    const V gl = 2.0 * bc * bc;
    ApplyLayer<V>(wa.c, kh * wa.sh, wb.c, kh * wb.sh, wa.f * wb.f, la2, lb2, gl, m.density[i],
                  m.invDensity[i], x);
    bool big = false;
    V f{};
    for (int l = 0; l < L; ++l) {
      const bool b = std::fabs(x[4][l]) >= 1.0e10;
      big = big || b;
      f[l] = b ? 1.0e-10 : 1.0;  // multiplying by 1 leaves the other lanes exact
    }
    if (big)
      for (auto& v : x) v *= f;
  }
  for (int l = 0; l < L; ++l)
    for (int j = 0; j < 5; ++j) out[l]->x[j] = x[j][l];
}

}  // namespace
}  // namespace tavrin
