/*
 * Stores a banded matrix row by row, with spare diagonals for what row swaps bring in, and solves
 * a linear system in it by forward elimination and back substitution. Each pivot row is scaled to
 * a unit diagonal, so the backward pass only subtracts known terms. A solve that ends as singular
 * may leave matrix and right-hand side partly reduced, so both must be filled again before a
 * retry.
 */
#include "inversion/banded_solve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "inversion/least_squares.h"

namespace tavrin {

std::size_t BandMatrix::Elements(int n, int lower, int upper) {
  return static_cast<std::size_t>(std::max(n, 0)) * static_cast<std::size_t>(2 * lower + upper + 1);
}

BandMatrix::BandMatrix(int n, int lower, int upper)
    : n_(std::max(n, 0)), lower_(std::max(lower, 0)), upper_(std::max(upper, 0)),
      width_(static_cast<std::size_t>(2 * lower_ + upper_ + 1)),
      data_(Elements(n_, lower_, upper_), 0.0) {}

void BandMatrix::Zero() { std::fill(data_.begin(), data_.end(), 0.0); }

int banded_gauss_solve(BandMatrix& a, std::span<double> y, double eps) {
  const int n = a.n_, kl = a.lower_;
  const int reach = a.lower_ + a.upper_;  // farthest column right of the diagonal after swaps
  if (n < 2 || y.size() < static_cast<std::size_t>(n) || !(eps >= 0.0)) return kGaussBadArgs;
  for (int i = 0; i < n; ++i) {
    const int last = std::min(n - 1, i + kl);  // rows below can hold column i
    const int right = std::min(n - 1, i + reach);
    int best = i;
    double bestMag = std::fabs(a.at(i, i));
    for (int r = i + 1; r <= last; ++r) {
      const double mag = std::fabs(a.at(r, i));
      if (mag > bestMag) {
        bestMag = mag;
        best = r;
      }
    }
    // The negated test also stops on a NaN pivot, which would slip through a plain bestMag < eps.
    if (!(bestMag >= eps)) return kGaussSingular;
    if (best != i) {
      // Columns left of i are already eliminated and never read again, and for the lower row they
      // may lie outside its stored band.
      for (int c = i; c <= right; ++c) std::swap(a.at(i, c), a.at(best, c));
      std::swap(y[i], y[best]);
    }
    const double pivot = a.at(i, i);
    for (int c = i; c <= right; ++c) a.at(i, c) /= pivot;
    y[i] /= pivot;
    for (int j = i + 1; j <= last; ++j) {
      const double f = a.at(j, i);
      if (f == 0.0) continue;
      for (int c = i + 1; c <= right; ++c) a.at(j, c) -= f * a.at(i, c);
      y[j] -= f * y[i];
    }
  }
  for (int k = n - 2; k >= 0; --k) {
    const int right = std::min(n - 1, k + reach);
    double sum = 0.0;
    for (int l = k + 1; l <= right; ++l) sum += a.at(k, l) * y[l];
    y[k] -= sum;
  }
  return kGaussOk;
}

}  // namespace tavrin
