/*
 * Estimates how firmly the data fix the S velocity of each layer. It linearises the dispersion
 * curve about the current model by shifting one layer at a time, builds the damped and smoothed
 * normal matrix, and inverts it to get a standard deviation and a resolution per layer. The
 * analysis data are only read. Only the last step sets ok, so callers must test it before using
 * the lists: too few layers or points, a failed forward calculation or a matrix that cannot be
 * inverted returns early.
 */
#include "inversion/linearized_band.h"

#include <algorithm>
#include <cmath>

#include "forward/dispersion.h"

namespace tavrin {

namespace {

// In place: the inverse of a symmetric positive definite matrix (n x n, row-major) by Cholesky.
bool InvertSpd(std::vector<double>& a, int n) {
  std::vector<double> l(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j) {
    double diag = a[j * n + j];
    for (int k = 0; k < j; ++k) diag -= l[j * n + k] * l[j * n + k];
    // A zero, negative or NaN value here means the matrix is not positive definite, and the square
    // root and divisions below would fail. The input is still unchanged at this point.
    if (!(diag > 0.0)) return false;
    l[j * n + j] = std::sqrt(diag);
    for (int i = j + 1; i < n; ++i) {
      double v = a[i * n + j];
      for (int k = 0; k < j; ++k) v -= l[i * n + k] * l[j * n + k];
      l[i * n + j] = v / l[j * n + j];
    }
  }
  // inv(L) then inv(A) = inv(L)' inv(L).
  std::vector<double> li(static_cast<std::size_t>(n) * n, 0.0);
  // Forward substitution on the columns of the identity; the inverse of a lower triangle is again
  // lower triangular.
  for (int j = 0; j < n; ++j) {
    li[j * n + j] = 1.0 / l[j * n + j];
    for (int i = j + 1; i < n; ++i) {
      double v = 0.0;
      for (int k = j; k < i; ++k) v -= l[i * n + k] * li[k * n + j];
      li[i * n + j] = v / l[i * n + i];
    }
  }
  // The sum starts at i because the entries above the diagonal are zero. For A = (4 2; 2 2), L is
  // (2 0; 1 1), its inverse (0.5 0; -0.5 1), and the result (0.5 -0.5; -0.5 1).
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = 0.0;
      for (int k = i; k < n; ++k) v += li[k * n + i] * li[k * n + j];
      a[i * n + j] = a[j * n + i] = v;
    }
  return true;
}

}  // namespace

LinearizedBand ComputeLinearizedBand(const AnalysisData& d, const InversionRun& run, const InversionOptions& options) {
  LinearizedBand band;
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  const int m = std::clamp(d.pointCount, 0, kMaxPoints);
  if (n < 2 || m < 1) return band;
  std::vector<SolverLayer> layers(d.solverLayers.begin(), d.solverLayers.begin() + n);
  const std::span<const double> vp(d.solverVp.data(), n), density(d.solverDensity.data(), n);
  const std::span<const float> f(d.frequency.data(), m);
  std::vector<float> base(m, 0.0f), shifted(m, 0.0f);
  std::vector<ModeSet> modes;
  if (DispersionAtFrequencies(layers, vp, density, f, base, 1, 0, modes) != 0) return band;
  const double step = run.difference > 0 ? run.difference : 1e-5;
  std::vector<double> jac(static_cast<std::size_t>(m) * n);  // row i: point, column j: layer
  for (int j = 0; j < n; ++j) {
    // A fresh copy for each layer, so that only layer j is shifted while Vp and density stay
    // fixed.
    std::vector<SolverLayer> moved = layers;
    moved[j].vs += step;
    if (DispersionAtFrequencies(moved, vp, density, f, shifted, 1, 0, modes) != 0) return band;
    for (int i = 0; i < m; ++i) jac[i * n + j] = (static_cast<double>(shifted[i]) - base[i]) / step;
  }
  std::vector<double> w(m, 1.0);
  // Negative weights count as 0, since they could make the matrix lose its positive form.
  if (options.weightByQuality)
    for (int i = 0; i < m; ++i) w[i] = std::max(0.0f, d.weight[i]);
  std::vector<double> jtj(static_cast<std::size_t>(n) * n, 0.0);
  double squares = 0.0;
  for (int i = 0; i < m; ++i) {
    const double r = d.observedVelocity[i] - base[i];
    squares += r * r;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) jtj[a * n + b] += w[i] * jac[i * n + a] * jac[i * n + b];
  }
  std::vector<double> normal = jtj;
  // Adds g times the squared difference of neighbouring layers. With three layers and a
  // regularization of 0.1, g is 0.01 and the added matrix is 0.01 times (1 -1 0; -1 2 -1; 0 -1 1).
  if (run.regularization > 1e-7) {
    const double g = run.regularization * run.regularization;
    for (int j = 0; j + 1 < n; ++j) {
      normal[j * n + j] += g;
      normal[(j + 1) * n + j + 1] += g;
      normal[j * n + j + 1] -= g;
      normal[(j + 1) * n + j] -= g;
    }
  }
  // The floor keeps some damping on the diagonal even when epsilon is 0, for layers the data
  // hardly touch.
  for (int j = 0; j < n; ++j) normal[j * n + j] += std::max(run.epsilon, 1e-12);
  if (!InvertSpd(normal, n)) return band;
  // Divides by points minus layers, but by no less than 1: 30 points and 10 layers give 20, while
  // 8 points and 10 layers give 1.
  band.residualSd = std::sqrt(squares / std::max(m - n, 1));
  for (int j = 0; j < n; ++j) {
    band.sdKmS.push_back(band.residualSd * std::sqrt(std::max(normal[j * n + j], 0.0)));
    double r = 0.0;
    // Diagonal of the inverse times the undamped data matrix. Were both diagonal, with 4 from the
    // data and 1 added by damping, this would be 4/5 = 0.8; values near 0 mean that smoothing and
    // damping decide the layer.
    for (int k = 0; k < n; ++k) r += normal[j * n + k] * jtj[k * n + j];
    band.resolution.push_back(std::clamp(r, 0.0, 1.0));
  }
  band.ok = true;
  return band;
}

}  // namespace tavrin
