/*
 * Provides the linear algebra of a least-squares step. A caller forms the normal matrix and the
 * right-hand side from the same Jacobian, with or without row weights, may add damping to the
 * matrix, and then solves. Both solver wrappers put the right-hand side in column n, eliminate in
 * a private block through gauss_eliminate and copy the reduced rows back, so the matrix passed in
 * is consumed. The clipping and the robust weight work on plain values and share no state with the
 * rest.
 */
#include "inversion/least_squares.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tavrin {

// The bounds are inclusive, so each dimension has one element more than its count. That spare
// column n of normal is where gauss_solve puts the right-hand side.
LsqWorkspace::LsqWorkspace(int n_, int m_, int iterations_)
    : n(n_), m(m_), iterations(iterations_),
      jacobian(dmatrix(0, n_, 0, m_)),
      normal(dmatrix(0, n_, 0, n_)),
      history(dmatrix(0, iterations_, 0, n_)) {}

// Clears only the n active rows; the spare row and column and the history keep their contents. A
// negative m is taken as 0, since it would become a huge byte count.
void LsqWorkspace::clear() {
  for (int j = 0; j < n; ++j) {
    std::memset(jacobian.RowData(j), 0, sizeof(double) * static_cast<std::size_t>(m > 0 ? m : 0));
    std::memset(normal.RowData(j), 0, sizeof(double) * static_cast<std::size_t>(n));
  }
}

namespace {

// The normal products with a row weight: Unit for the plain forms, Weights for the weighted.
struct Unit {
  // Multiplying by 1.0 leaves a double unchanged, so the plain products can share the weighted
  // loop without any change in their results.
  double operator[](int) const { return 1.0; }
};
// Refers to the caller's weights without owning them; there must be at least m.
struct Weights {
  std::span<const double> w;
  double operator[](int k) const { return w[k]; }
};

template <class W>
void NormalMatrix(const DMatrix& jacobian, DMatrix& normal, const W& w, int n, int m) {
  // Each unknown is a row of the Jacobian, so the inner sum runs along contiguous memory. Column n
  // of normal is not touched.
  for (int i = 0; i < n; ++i) {
    const double* ji = jacobian.RowData(i);
    double* out = normal.RowData(i);
    for (int j = 0; j < n; ++j) {
      const double* jj = jacobian.RowData(j);
      double sum = 0.0;
      for (int k = 0; k < m; ++k) sum += w[k] * ji[k] * jj[k];
      out[j] = sum;
    }
  }
}

template <class W>
void NormalRhs(const DMatrix& jacobian, std::span<const double> r, std::span<double> y, const W& w, int n, int m) {
  // The weights must be those used for the matrix, or the solution no longer minimises the
  // weighted sum of squares.
  for (int i = 0; i < n; ++i) {
    const double* ji = jacobian.RowData(i);
    double sum = 0.0;
    for (int k = 0; k < m; ++k) sum += w[k] * ji[k] * r[k];
    y[i] = sum;
  }
}

}  // namespace

void normal_matrix(const DMatrix& jacobian, DMatrix& normal, int n, int m) {
  NormalMatrix(jacobian, normal, Unit{}, n, m);
}

void normal_rhs(const DMatrix& jacobian, std::span<const double> r, std::span<double> y, int n, int m) {
  NormalRhs(jacobian, r, y, Unit{}, n, m);
}

void weighted_normal_matrix(const DMatrix& jacobian, DMatrix& normal, std::span<const double> w, int n,
                            int m) {
  NormalMatrix(jacobian, normal, Weights{w}, n, m);
}

void weighted_normal_rhs(const DMatrix& jacobian, std::span<const double> r, std::span<double> y,
                         std::span<const double> w, int n, int m) {
  NormalRhs(jacobian, r, y, Weights{w}, n, m);
}

int gauss_eliminate(double* a, int stride, int rows, int columns, double eps) {
  const int n = rows, w = columns;
  // The negated comparison also refuses a NaN eps. At least one column beyond the square part is
  // required, as that is where the solutions appear.
  if (!a || stride < w || n < 2 || n >= w || !(eps >= 0.0)) return kGaussBadArgs;
  std::unique_ptr<int[]> perm(new (std::nothrow) int[static_cast<std::size_t>(n)]);
  if (!perm) return kGaussNoStorage;
  for (int i = 0; i < n; ++i) perm[i] = i;
  auto row = [&](int r) { return a + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride); };

  for (int i = 0; i < n; ++i) {
    // The largest entry of the column becomes the pivot, which avoids dividing by a zero or tiny
    // diagonal. For the rows (0 2 | 4) and (1 1 | 3) the rows are swapped, the second becomes (0 1
    // | 2), and back substitution gives 3 - 1*2 = 1, so the solution is (1, 2).
    int best = i;
    double bestMag = std::fabs(row(i)[i]);
    for (int r = i + 1; r < n; ++r) {
      const double mag = std::fabs(row(r)[i]);
      if (mag > bestMag) {
        bestMag = mag;
        best = r;
      }
    }
    // A NaN pivot is as unusable as a zero one.
    if (!(bestMag >= eps)) return kGaussSingular;
    if (best != i) {
      double* p = row(i);
      double* q = row(best);
      // Whole rows move, right-hand sides included, so the solutions come out in the order of the
      // unknowns.
      for (int c = 0; c < w; ++c) std::swap(p[c], q[c]);
      std::swap(perm[i], perm[best]);
    }
    double* pi = row(i);
    const double pivot = pi[i];
    for (int c = i; c < w; ++c) pi[c] /= pivot;
    for (int j = i + 1; j < n; ++j) {
      double* pj = row(j);
      const double f = pj[i];
      if (f == 0.0) continue;
      // Column i below the pivot keeps its old values. That is harmless because back substitution
      // reads only entries right of the diagonal.
      for (int c = i + 1; c < w; ++c) pj[c] -= f * pi[c];
    }
  }
  // The diagonal is now 1, so the last row already holds its solution. Going upwards, each row
  // subtracts the unknowns solved below it.
  for (int q = n; q < w; ++q) {
    for (int k = n - 2; k >= 0; --k) {
      double* pk = row(k);
      double sum = 0.0;
      for (int l = k + 1; l < n; ++l) sum += pk[l] * row(l)[q];
      pk[q] -= sum;
    }
  }
  return kGaussOk;
}

int gauss_solve(DMatrix& normal, std::span<double> y, int n, double eps) {
  if (n < 1 || normal.empty() || normal.rowLow() != 0 || normal.colLow() != 0 || normal.rowHigh() < n - 1 ||
      normal.colHigh() < n || y.size() < static_cast<std::size_t>(n))
    return kGaussBadArgs;
  const std::size_t w = static_cast<std::size_t>(n) + 1;
  std::unique_ptr<double[]> block(new (std::nothrow) double[static_cast<std::size_t>(n) * w]);
  if (!block) return kGaussNoStorage;
  for (int i = 0; i < n; ++i) {
    normal[i][n] = y[i];
    std::memcpy(block.get() + i * w, normal.RowData(i), sizeof(double) * w);
  }
  const int status = gauss_eliminate(block.get(), n + 1, n, n + 1, eps);
  // The copy back happens whatever the status, so after a singular matrix y holds partly reduced
  // values and not a solution. Callers must check the status first.
  for (int i = 0; i < n; ++i) {
    std::memcpy(normal.RowData(i), block.get() + i * w, sizeof(double) * w);
    y[i] = normal[i][n];
  }
  return status;
}

float robust_weight(float k, float x) {
  const float a = std::fabs(x);
  // The cosine would rise again past k pi, hence the cut-off. With k = 2 the weight is 1 at x = 0,
  // about 0.5 at x = 3.14 and 0 from about 6.28 on.
  if (a > k * 3.1415927f) return 0.0f;
  return (1.0f + std::cos(a / k)) / 2.0f;
}

void normal_matrix_750(const double* a, double* b, int n, int m) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < m; ++k) sum += a[i * kWideRow + k] * a[j * kWideRow + k];
      b[i * kWideRow + j] = sum;
    }
}

void matvec_750(const double* a, const double* x, double* y, int n, int m) {
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int k = 0; k < m; ++k) sum += a[i * kWideRow + k] * x[k];
    y[i] = sum;
  }
}

int gauss_solve_750(double* a, double* y, int n, double eps) {
  if (!a || !y || n < 1 || n >= kWideRow) return kGaussBadArgs;
  std::vector<double> copy;
  try {
    // The copy keeps the 750 spacing, so it takes n * 750 doubles; a failed allocation becomes a
    // status instead of an exception.
    copy.resize(static_cast<std::size_t>(n) * kWideRow);
  } catch (const std::bad_alloc&) {
    return kGaussNoStorage;
  }
  for (int i = 0; i < n; ++i) {
    a[i * kWideRow + n] = y[i];
    std::memcpy(copy.data() + i * kWideRow, a + i * kWideRow, sizeof(double) * (n + 1));
  }
  const int status = gauss_eliminate(copy.data(), kWideRow, n, n + 1, eps);
  for (int i = 0; i < n; ++i) {
    // Only the first n + 1 entries of a row are written back; the rest of the wide row stays as it
    // was.
    std::memcpy(a + i * kWideRow, copy.data() + i * kWideRow, sizeof(double) * (n + 1));
    y[i] = a[i * kWideRow + n];
  }
  return status;
}

void transpose_times(int n, std::span<const double> x, const DMatrix& a, std::span<double> y) {
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += a[j][i] * x[j];
    y[i] = sum;
  }
}

int ClipToRange(std::span<double> x, double lo, double hi) {
  int corrected = 0;
  // With limits 0.1 and 0.5, the values 0.05, 0.3 and 0.7 become 0.1, 0.3 and 0.5, and 2 is
  // returned.
  for (double& v : x) {
    if (v < lo) {
      v = lo;
      ++corrected;
    }
    if (v > hi) {
      v = hi;
      ++corrected;
    }
  }
  return corrected;
}

}  // namespace tavrin
