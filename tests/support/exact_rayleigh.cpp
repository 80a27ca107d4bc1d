#include "support/exact_rayleigh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin::test {
namespace {

using Real = long double;
using Matrix = Real[4][4];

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
  for (int n = 1; n <= 30; ++n) {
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
    // y' = k B y, B dimensionless.
    const Matrix b = {{0, -1, muRef / mu, 0},
                      {lambda / m2, 0, 0, muRef / m2},
                      {(4 * mu * (lambda + mu) / m2 - rc2) / muRef, 0, 0, -lambda / m2},
                      {0, -rc2 / muRef, 1, 0}};
    const Real ra2 = (1 - c / alpha) * (1 + c / alpha);
    const Real rb2 = (1 - c / beta) * (1 + c / beta);
    const Real kh = k * h;
    const Real reach = kh * std::sqrt(std::max(std::fabs(ra2), std::fabs(rb2)));
    const long long parts = std::max(1LL, static_cast<long long>(std::ceil(reach / 2)));
    if (parts > 2000000) return nan;
    const Real kappa = kh / parts;
    const Real ta = kappa * kappa * ra2, tb = kappa * kappa * rb2;
    const Series sr = SeriesAt(ta, tb);
    // Z = kappa B, N = Z^2; exp(-Z) = g(tb) I + g[ta,tb] (N - tb I) - Z (s(tb) I + s[ta,tb] (N - tb I)).
    Matrix z, nz, p;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) z[i][j] = kappa * b[i][j];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        Real v = 0;
        for (int l = 0; l < 4; ++l) v += z[i][l] * z[l][j];
        nz[i][j] = v - (i == j ? tb : 0);
      }
    Matrix gm, sm;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        gm[i][j] = (i == j ? sr.g : 0) + sr.dg * nz[i][j];
        sm[i][j] = (i == j ? sr.s : 0) + sr.ds * nz[i][j];
      }
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        Real v = 0;
        for (int l = 0; l < 4; ++l) v += z[i][l] * sm[l][j];
        p[i][j] = gm[i][j] - v;
      }
    for (long long part = 0; part < parts; ++part) {
      Real next[4][2];
      for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 2; ++s) {
          Real v = 0;
          for (int l = 0; l < 4; ++l) v += p[i][l] * y[l][s];
          next[i][s] = v;
        }
      for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 2; ++s) y[i][s] = next[i][s];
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

  // Samples c_j = cLow + j step up to cHigh (cHigh itself the last), computed as the walk
  // needs them.
  const long long count = static_cast<long long>(std::floor((cHigh - cLow) / step));
  const bool extra = cLow + count * static_cast<Real>(step) < cHigh;
  const long long last = count + (extra ? 1 : 0);
  auto C = [&](long long j) { return j > count ? static_cast<Real>(cHigh) : cLow + j * static_cast<Real>(step); };
  std::vector<Real> fs;
  auto V = [&](long long j) {
    while (static_cast<long long>(fs.size()) <= j) fs.push_back(F(C(static_cast<long long>(fs.size()))));
    return fs[j];
  };
  auto full = [&] { return static_cast<int>(roots.size()) >= maxRoots; };
  // A pair of roots inside [a, b] (samples of sign s) where |F| dips: both, or none.
  auto pair = [&](Real a, Real b, int s) {
    Real at;
    if (dip(a, b, s, at) < 0) {
      roots.push_back(bisect(a, F(a), at));
      roots.push_back(bisect(at, F(at), b));
    }
  };
  if (last < 1 || std::isnan(V(0))) return roots;
  for (long long j = 1; j <= last && !full(); ++j) {
    const Real fp = V(j - 1), fj = V(j);
    if (std::isnan(fj)) break;
    const int s = sign(fp);
    if (sign(fj) != s) {
      roots.push_back(bisect(C(j - 1), fp, C(j)));
      continue;
    }
    if (j == 1 && std::fabs(fp) < std::fabs(fj)) pair(C(0), C(1), s);
    if (full()) break;
    const bool lowest = std::fabs(fj) <= std::fabs(fp);
    if (j == last) {
      if (lowest) pair(C(j - 1), C(j), s);
    } else if (lowest && sign(V(j + 1)) == s && std::fabs(fj) <= std::fabs(V(j + 1))) {
      pair(C(j - 1), C(j + 1), s);
    }
  }
  std::sort(roots.begin(), roots.end());
  if (static_cast<int>(roots.size()) > maxRoots) roots.resize(maxRoots);
  return roots;
}

}  // namespace tavrin::test
