#include "support/exact_rayleigh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin::test {
namespace {

using Real = long double;

// g(t) = cosh sqrt t, s(t) = sinh sqrt t / sqrt t and their divided differences between ta and
// tb, by their power series (|t| <= 4: the terms fall below rounding within 30).
struct Series {
  Real g, s, dg, ds;
};

Series SeriesAt(Real ta, Real tb) {
  Series r{1, 1, 0, 0};
  Real even = 1;  // 1/(2n)!
  Real odd = 1;   // 1/(2n+1)!
  Real tbn = 1;   // tb^n
  Real e = 0;     // sum_{j<n} ta^j tb^(n-1-j)
  for (int n = 1; n <= 40 && (n < 4 || std::fabs(e * even) > 1e-22L * std::fabs(r.dg) || std::fabs(tbn * even) > 1e-22L); ++n) {
    even /= (2.0L * n - 1) * (2.0L * n);
    odd /= (2.0L * n) * (2.0L * n + 1);
    e = ta * e + tbn;
    tbn *= tb;
    r.g += tbn * even;
    r.s += tbn * odd;
    r.dg += e * even;
    r.ds += e * odd;
  }
  return r;
}

bool Valid(const LayeredModel& m) {
  if (m.layers.size() < 1 || m.vp.size() < m.layers.size() || m.density.size() < m.layers.size())
    return false;
  for (size_t i = 0; i < m.layers.size(); ++i)
    if (!(m.layers[i].vs > 0 && m.vp[i] > m.layers[i].vs && m.density[i] > 0 &&
          (i + 1 == m.layers.size() || m.layers[i].thickness >= 0)))
      return false;
  return true;
}

}  // namespace

long double ExactSecular(const LayeredModel& m, long double omega, long double c) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  if (!Valid(m) || !(omega > 0) || !(c > 0)) return nan;
  const size_t n = m.layers.size();
  const Real betaN = m.layers[n - 1].vs, alphaN = m.vp[n - 1];
  if (!(c < betaN)) return nan;
  const Real k = omega / c;
  const Real muRef = static_cast<Real>(m.density[n - 1]) * betaN * betaN;

  // The two solutions decaying downwards into the half-space (eigenvectors of A for -k ra and
  // -k rb); tractions are scaled by 1/(k muRef) throughout.
  const Real ra = std::sqrt((1 - c / alphaN) * (1 + c / alphaN));
  const Real rb = std::sqrt((1 - c / betaN) * (1 + c / betaN));
  const Real q = 2 - (c / betaN) * (c / betaN);
  Real y[4][2] = {{1, rb}, {-ra, -1}, {-2 * ra, -q}, {q, 2 * rb}};

  auto orthonormalise = [&] {
    Real n0 = 0;
    for (auto& r : y) n0 += r[0] * r[0];
    n0 = std::sqrt(n0);
    for (auto& r : y) r[0] /= n0;
    Real dot = 0;
    for (auto& r : y) dot += r[0] * r[1];
    for (auto& r : y) r[1] -= dot * r[0];
    Real n1 = 0;
    for (auto& r : y) n1 += r[1] * r[1];
    n1 = std::sqrt(n1);
    for (auto& r : y) r[1] /= n1;
  };
  orthonormalise();

  for (size_t layer = n - 1; layer-- > 0;) {
    const Real rho = m.density[layer], beta = m.layers[layer].vs, alpha = m.vp[layer];
    const Real h = m.layers[layer].thickness;
    const Real mu = rho * beta * beta, m2 = rho * alpha * alpha, lambda = m2 - 2 * mu;
    const Real rc2 = rho * c * c;
    // y' = k B y with the dimensionless B
    //   | 0            -1          muRef/mu   0          |
    //   | lambda/m2     0          0          muRef/m2   |
    //   | b20           0          0          -lambda/m2 |
    //   | 0            -rc2/muRef  1          0          |,  b20 = (4 mu (lambda + mu)/m2 - rc2)/muRef.
    const Real b02 = muRef / mu, b10 = lambda / m2, b13 = muRef / m2;
    const Real b20 = (4 * mu * (lambda + mu) / m2 - rc2) / muRef, b23 = -lambda / m2;
    const Real b31 = -rc2 / muRef;
    const Real ra2 = (1 - c / alpha) * (1 + c / alpha);
    const Real rb2 = (1 - c / beta) * (1 + c / beta);
    const Real kh = k * h;
    const Real reach = kh * std::sqrt(std::max(std::fabs(ra2), std::fabs(rb2)));
    const long long parts = std::max(1LL, static_cast<long long>(std::ceil(reach / 2)));
    if (parts > 2000000) return nan;
    const Real kappa = kh / parts;
    const Real ta = kappa * kappa * ra2, tb = kappa * kappa * rb2;
    const Series sr = SeriesAt(ta, tb);
    // Z = kappa B, Z^2 has the eigenvalues ta, tb:
    // exp(-Z) y = (g - dg tb) y + dg Z^2 y - Z ((s - ds tb) y + ds Z^2 y).
    auto applyZ = [&](const Real (&in)[4][2], Real (&out)[4][2]) {
      for (int j = 0; j < 2; ++j) {
        out[0][j] = kappa * (-in[1][j] + b02 * in[2][j]);
        out[1][j] = kappa * (b10 * in[0][j] + b13 * in[3][j]);
        out[2][j] = kappa * (b20 * in[0][j] + b23 * in[3][j]);
        out[3][j] = kappa * (b31 * in[1][j] + in[2][j]);
      }
    };
    const Real g0 = sr.g - sr.dg * tb, s0 = sr.s - sr.ds * tb;
    for (long long part = 0; part < parts; ++part) {
      Real zy[4][2], zzy[4][2], w[4][2], zw[4][2];
      applyZ(y, zy);
      applyZ(zy, zzy);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) w[i][j] = s0 * y[i][j] + sr.ds * zzy[i][j];
      applyZ(w, zw);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) y[i][j] = g0 * y[i][j] + sr.dg * zzy[i][j] - zw[i][j];
      orthonormalise();
    }
  }
  return y[2][0] * y[3][1] - y[3][0] * y[2][1];
}

std::vector<double> ExactRoots(const LayeredModel& m, double f, double cLow, double cHigh,
                               double step, int maxRoots) {
  std::vector<double> roots;
  const Real omega = 2 * 3.14159265358979323846264338327950288L * f;
  auto F = [&](Real c) { return ExactSecular(m, omega, c); };
  auto sign = [](Real v) { return v < 0 ? -1 : 1; };
  auto bisect = [&](Real a, Real fa, Real b) {
    for (int it = 0; it < 200 && b - a > 1e-14L * b; ++it) {
      const Real mid = 0.5L * (a + b), fm = F(mid);
      if (sign(fm) == sign(fa)) {
        a = mid;
        fa = fm;
      } else {
        b = mid;
      }
    }
    return static_cast<double>(0.5L * (a + b));
  };
  // Smallest value of s F on [a, b] (golden section; s the sign of the samples there) and where.
  auto dip = [&](Real a, Real b, int s, Real& at) {
    const Real r = 0.6180339887498948482L;
    Real x1 = b - r * (b - a), x2 = a + r * (b - a);
    Real f1 = s * F(x1), f2 = s * F(x2);
    for (int it = 0; it < 200 && b - a > 1e-13L * b; ++it) {
      if (f1 < 0 || f2 < 0) break;
      if (f1 < f2) {
        b = x2;
        x2 = x1;
        f2 = f1;
        x1 = b - r * (b - a);
        f1 = s * F(x1);
      } else {
        a = x1;
        x1 = x2;
        f1 = f2;
        x2 = a + r * (b - a);
        f2 = s * F(x2);
      }
    }
    at = f1 < f2 ? x1 : x2;
    return std::min(f1, f2);
  };

  // Samples from cLow up to cHigh (cHigh itself the last), `step` apart or closer where a
  // layer guides modes closer: a layer of velocity v (S or P) below c guides them at vertical
  // wavenumbers m pi / h, spaced by about (v^2/c) pi sqrt(c^2/v^2 - 1) / (k h), and by
  // v pi^2 / (k h)^2 near c = v; a quarter of that (an eighth in the case below), at least
  // `floor`.
  // Below a buried slow layer the modes it traps are almost uncoupled from those nearer the
  // surface (so are interface waves on a half-space under a stiffer layer): F there is a
  // staircase of nearly vertical sign changes with |F| flat between, and modes of two such
  // guides may pass each other as closely as they like. There the samples also resolve the
  // spacing that a layer just above c (less than kBarrierReach faster) guides near its
  // velocity, and that of the stack as one guide.
  bool buried = false;
  for (size_t i = 1; i < m.layers.size(); ++i)
    for (size_t j = 0; j < i; ++j) buried = buried || m.layers[i].vs < m.layers[j].vs;
  const Real pi = 3.14159265358979323846264338327950288L;
  auto stackPhase = [&](Real c) {
    Real sum = 0;
    for (size_t i = 0; i + 1 < m.layers.size(); ++i)
      for (const Real v : {static_cast<Real>(m.layers[i].vs), static_cast<Real>(m.vp[i])})
        if (c > v) sum += m.layers[i].thickness * std::sqrt((c / v - 1) * (c / v + 1));
    return omega / c * sum;
  };
  // Closest samples: step / 2000 (modes crowd to ~1e-6 km/s near the velocity of a layer a
  // hundred wavelengths thick).
  const Real floor = static_cast<Real>(step) / 2000;
  auto spacing = [&](Real c) {
    const Real k = omega / c;
    constexpr Real kBarrierReach = 0.012L;
    // A quarter step at most where a slow layer is buried: its sign changes give no sign
    // between samples.
    Real d = buried ? static_cast<Real>(step) / 4 : static_cast<Real>(step);
    for (size_t i = 0; i + 1 < m.layers.size(); ++i) {
      const Real kh = k * m.layers[i].thickness;
      for (const Real v : {static_cast<Real>(m.layers[i].vs), static_cast<Real>(m.vp[i])}) {
        if (v > c + (buried ? std::max<Real>(step, kBarrierReach) : step) || !(kh > 0)) continue;
        const Real q = c * c / (v * v) - 1;
        const Real s1 = std::max(v * pi * pi / (kh * kh), v * v / c * pi * std::sqrt(std::max(q, Real(0))) / kh);
        d = std::min(d, s1 / (buried ? 8 : 4));
      }
    }
    if (buried) {
      // The step over which the stack's vertical phase grows by pi / 8.
      const Real p0 = stackPhase(c);
      Real e = d;
      while (e > floor && stackPhase(c + e) - p0 > pi / 8) e *= 0.5L;
      d = std::min(d, e);
    }
    return std::max(d, floor);
  };
  // The points c_j = cLow + j step (those of an upward scan with that step), each cell cut into
  // equal parts no wider than the spacing there.
  std::vector<Real> cs{static_cast<Real>(cLow)}, fs;
  long long cell = 0;
  auto C = [&](long long j) {
    while (static_cast<long long>(cs.size()) <= j) {
      if (cs.back() >= cHigh) {
        cs.push_back(cs.back());
        continue;
      }
      const Real a = cLow + cell * static_cast<Real>(step);
      const long long parts = static_cast<long long>(std::ceil(step / spacing(a) - 1e-9));
      ++cell;
      for (long long p = 1; p <= parts; ++p) {
        const Real c = p == parts ? cLow + cell * static_cast<Real>(step) : a + p * (step / parts);
        cs.push_back(std::min<Real>(c, cHigh));
        if (c >= cHigh) break;
      }
    }
    return cs[j];
  };
  auto V = [&](long long j) {
    while (static_cast<long long>(fs.size()) <= j) fs.push_back(F(C(static_cast<long long>(fs.size()))));
    return fs[j];
  };
  auto isLast = [&](long long j) { return C(j) >= cHigh; };
  auto full = [&] { return static_cast<int>(roots.size()) >= maxRoots; };
  // A pair of roots inside [a, b] (samples of sign s) where |F| dips: both, or none.
  auto pair = [&](Real a, Real b, int s) {
    Real at;
    if (dip(a, b, s, at) < 0) {
      roots.push_back(bisect(a, F(a), at));
      roots.push_back(bisect(at, F(at), b));
    }
  };
  if (!(cHigh > cLow) || std::isnan(V(0))) return roots;
  for (long long j = 1; !full(); ++j) {
    const Real fp = V(j - 1), fj = V(j);
    if (std::isnan(fj)) break;
    const int s = sign(fp);
    const bool last = isLast(j);
    if (sign(fj) != s) {
      roots.push_back(bisect(C(j - 1), fp, C(j)));
    } else {
      if (j == 1 && std::fabs(fp) < std::fabs(fj)) pair(C(0), C(1), s);
      const bool lowest = std::fabs(fj) <= std::fabs(fp);
      if (!full() && last && lowest) pair(C(j - 1), C(j), s);
      else if (!full() && !last && lowest && sign(V(j + 1)) == s && std::fabs(fj) <= std::fabs(V(j + 1)))
        pair(C(j - 1), C(j + 1), s);
    }
    if (last) break;
  }
  std::sort(roots.begin(), roots.end());
  if (static_cast<int>(roots.size()) > maxRoots) roots.resize(maxRoots);
  return roots;
}

}  // namespace tavrin::test
