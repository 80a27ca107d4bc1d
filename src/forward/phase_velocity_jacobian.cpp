#include "forward/phase_velocity_jacobian.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "forward/secular.h"
#include "forward/secular_lanes.h"

namespace tavrin {
namespace {

// A value with its derivatives with respect to the layer's S velocity (b) and the phase
// velocity (c), enough arithmetic for the layer matrix.
struct Dual {
  double v = 0.0, b = 0.0, c = 0.0;
};
inline Dual operator+(const Dual& x, const Dual& y) { return {x.v + y.v, x.b + y.b, x.c + y.c}; }
inline Dual operator-(const Dual& x, const Dual& y) { return {x.v - y.v, x.b - y.b, x.c - y.c}; }
inline Dual operator-(const Dual& x) { return {-x.v, -x.b, -x.c}; }
inline Dual operator*(const Dual& x, const Dual& y) {
  return {x.v * y.v, x.v * y.b + x.b * y.v, x.v * y.c + x.c * y.v};
}
inline Dual operator*(double a, const Dual& y) { return {a * y.v, a * y.b, a * y.c}; }
inline Dual operator*(const Dual& x, double a) { return a * x; }
inline Dual operator-(const Dual& x, double a) { return {x.v - a, x.b, x.c}; }
inline Dual operator+(const Dual& x, double a) { return {x.v + a, x.b, x.c}; }
inline Dual operator-(double a, const Dual& y) { return {a - y.v, -y.b, -y.c}; }
inline Dual operator+(double a, const Dual& y) { return y + a; }

// r2 = 1 - (c/v)^2 and its derivatives; `own` when v is the S velocity being varied.
inline Dual R2(double c, double v, bool own) {
  const double q = c / v, r2 = (1.0 - q) * (1.0 + q);
  return {r2, own ? 2.0 * q * q / v : 0.0, -2.0 * q / v};
}

// Half-space start of the compound vector (unscaled), derivatives with respect to the
// half-space S velocity and c.
void HalfSpace(const SolverModel& m, double c, Dual* x) {
  const int n = m.n;
  const Dual ra2 = R2(c, m.alpha[n], false), rb2 = R2(c, m.beta[n], true);
  const double rav = std::sqrt(std::fmax(std::fabs(ra2.v), 1.0e-300));
  const double rbv = std::sqrt(std::fmax(std::fabs(rb2.v), 1.0e-300));
  const Dual ra{rav, 0.0, ra2.c / (2.0 * rav)}, rb{rbv, rb2.b / (2.0 * rbv), rb2.c / (2.0 * rbv)};
  const double q = m.beta[n] / c;
  const Dual g{2.0 * q * q, 4.0 * q / c, -4.0 * q * q / c};
  const double rho = m.density[n];
  x[1] = ra * rb - 1.0;
  x[0] = rho * (1.0 + g * x[1]);
  x[2] = -rho * ra;
  x[3] = -rho * rb;
  x[4] = -rho * (rho * (g - 1.0) + g * x[0]);
}

// The matrix terms of layer i at (omega, c) as duals (derivatives by its S velocity and c).
struct LayerTerms {
  Dual ca, sa, cb, sb, s, ra2, rb2, g;
  double rho, invRho;
};
LayerTerms Terms(const SolverModel& m, int i, double omega, double c) {
  LayerTerms t;
  const double h = m.thickness[i];
  const double kh = omega / c * h;
  // kh depends on c: fold d(kh)/dc = -kh/c into the x2 and S derivatives through a scaled r2.
  t.ra2 = R2(c, m.alpha[i], false);
  t.rb2 = R2(c, m.beta[i], true);
  auto wave = [&](const Dual& r2, Dual& cw, Dual& sw, Dual& fw) {
    const double x2 = kh * kh * r2.v;
    const Wave w = WaveTerms<true>(x2);
    const double yb = kh * kh * r2.b;
    const double yc = kh * kh * r2.c - 2.0 * x2 / c;  // d(x2)/dc with kh = omega h / c
    cw = {w.c, w.cp * yb, w.cp * yc};
    fw = {w.f, w.fp * yb, w.fp * yc};
    sw = {kh * w.sh, kh * w.shp * yb, kh * w.shp * yc - kh / c * w.sh};
  };
  Dual fa, fb;
  wave(t.ra2, t.ca, t.sa, fa);
  wave(t.rb2, t.cb, t.sb, fb);
  t.s = fa * fb;
  const double q = m.beta[i] / c;
  t.g = {2.0 * q * q, 4.0 * q / c, -4.0 * q * q / c};
  t.rho = m.density[i];
  t.invRho = m.invDensity[i];
  return t;
}

// x <- L x with the values of the terms only.
void ApplyValues(const LayerTerms& t, double* x) {
  ApplyLayer(t.ca.v, t.sa.v, t.cb.v, t.sb.v, t.s.v, t.ra2.v, t.rb2.v, t.g.v, t.rho, t.invRho, x);
}

inline double MaxAbs(const double* x) {
  double a = 0.0;
  for (int k = 0; k < 5; ++k) a = std::max(a, std::fabs(x[k]));
  return a;
}

constexpr double kScale = 1.0e-10;

}  // namespace

int PhaseVelocityJacobian(std::span<const SolverLayer> layers, std::span<const double> vp,
                          std::span<const double> density, std::span<const float> frequency,
                          std::span<const float> velocity, std::span<double> derivative) {
  const int n = static_cast<int>(layers.size());
  const std::size_t points = frequency.size();
  if (n < 1 || velocity.size() < points || derivative.size() < points * static_cast<std::size_t>(n)) return -1;
  SolverModel m;
  if (!BuildSolverModel(layers, vp, density, nullptr, m) || !m.layersValid) return -1;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kTwoPi = 6.283185307179586;

  // Per layer i (1-based): the vector entering it from below (v), its scale count, and the
  // terms of its matrix.
  std::array<std::array<double, 5>, kSolverLayerCapacity + 2> below{};
  std::array<int, kSolverLayerCapacity + 2> belowScale{};
  std::array<double, kSolverLayerCapacity + 2> dFdb{};
  std::array<int, kSolverLayerCapacity + 2> termScale{};
  std::array<LayerTerms, kSolverLayerCapacity + 1> terms;

  for (std::size_t p = 0; p < points; ++p) {
    const double c = velocity[p], omega = kTwoPi * frequency[p];
    auto fail = [&]() {
      for (int j = 0; j < n; ++j) derivative[static_cast<std::size_t>(j) * points + p] = kNaN;
    };
    if (!std::isfinite(c) || !(c > 0.0) || !(omega > 0.0)) {
      fail();
      continue;
    }
    // Up: the half-space vector and every layer's input.
    Dual hs[5];
    HalfSpace(m, c, hs);
    double x[5];
    for (int k = 0; k < 5; ++k) x[k] = hs[k].v;
    int scale = 0;
    for (int i = n - 1; i >= 1; --i) {
      terms[i] = Terms(m, i, omega, c);
      for (int k = 0; k < 5; ++k) below[i + 1][k] = x[k];
      belowScale[i + 1] = scale;
      ApplyValues(terms[i], x);
      if (MaxAbs(x) >= 1.0e10) {
        for (double& v : x) v *= kScale;
        ++scale;
      }
    }
    // Down: u is the row that turns a layer's output into F (e5 at the top); for layer i
    // dF/dp = u_i (dL_i/dp) v_{i+1}, and u_{i+1} = u_i L_i.
    double u[5] = {0, 0, 0, 0, 1};
    int uScale = 0;
    double dFdc = 0.0;
    int cScale = std::numeric_limits<int>::min();
    // dF/dc gathers terms of several scales: each is kept with its own and summed at the end.
    std::array<double, kSolverLayerCapacity + 2> cTerm{};
    for (int i = 1; i <= n; ++i) {
      double db = 0.0, dc = 0.0;
      if (i < n) {
        const LayerTerms& t = terms[i];
        Dual xd[5];
        for (int k = 0; k < 5; ++k) xd[k] = {below[i + 1][k], 0.0, 0.0};
        ApplyLayer(t.ca, t.sa, t.cb, t.sb, t.s, t.ra2, t.rb2, t.g, t.rho, t.invRho, xd);
        for (int k = 0; k < 5; ++k) {
          db += u[k] * xd[k].b;
          dc += u[k] * xd[k].c;
        }
        termScale[i] = uScale + belowScale[i + 1];
      } else {
        for (int k = 0; k < 5; ++k) {
          db += u[k] * hs[k].b;
          dc += u[k] * hs[k].c;
        }
        termScale[i] = uScale;
      }
      dFdb[i] = db;
      cTerm[i] = dc;
      cScale = std::max(cScale, termScale[i]);
      if (i < n) {
        // u L: component q is u . (L e_q).
        double next[5];
        for (int q = 0; q < 5; ++q) {
          double e[5] = {0, 0, 0, 0, 0};
          e[q] = 1.0;
          ApplyValues(terms[i], e);
          next[q] = u[0] * e[0] + u[1] * e[1] + u[2] * e[2] + u[3] * e[3] + u[4] * e[4];
        }
        for (int q = 0; q < 5; ++q) u[q] = next[q];
        if (MaxAbs(u) >= 1.0e10) {
          for (double& v : u) v *= kScale;
          ++uScale;
        }
      }
    }
    // Stored terms are the true ones times 1e-10 per scaling: bring all to the largest count.
    auto rescale = [&](double v, int s) { return v * std::pow(1.0e10, s - cScale); };
    for (int i = 1; i <= n; ++i) dFdc += rescale(cTerm[i], termScale[i]);
    if (!(std::fabs(dFdc) > 0.0) || !std::isfinite(dFdc)) {
      fail();
      continue;
    }
    for (int i = 1; i <= n; ++i)
      derivative[static_cast<std::size_t>(i - 1) * points + p] = -rescale(dFdb[i], termScale[i]) / dFdc;
  }
  return 0;
}

}  // namespace tavrin
