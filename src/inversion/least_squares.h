#pragma once

// Building blocks of the damped least-squares inversions: the per-run workspace, the normal
// equations (plain and weighted), Gauss elimination with partial pivoting, the robust weight.
#include <span>

#include "inversion/arrays.h"

namespace tavrin {

// Status codes of the Gauss solver.
inline constexpr int kGaussOk = 0;
inline constexpr int kGaussSingular = 1;    // pivot below eps
inline constexpr int kGaussNoStorage = 99;  // working storage unavailable
inline constexpr int kGaussBadArgs = 999;

// Arrays of one inversion run. jacobian[j][k] = d(row k)/d(unknown j); normal holds the normal
// matrix with column n free for the right-hand side; history[h] is the model entering
// iteration h (row 0 the start).
struct LsqWorkspace {
  LsqWorkspace(int n, int m, int iterations);

  int n;
  int m;
  int iterations;
  DMatrix jacobian;  // [0..n][0..m]
  DMatrix normal;    // [0..n][0..n]
  DMatrix history;   // [0..iterations][0..n]

  // Zeroes jacobian[0..n-1][0..m-1] and normal[0..n-1][0..n-1].
  void clear();
};

// normal[i][j] = sum_k<m jacobian[i][k] jacobian[j][k] for i, j < n (full square).
void normal_matrix(const DMatrix& jacobian, DMatrix& normal, int n, int m);
// y[i] = sum_k<m jacobian[i][k] r[k].
void normal_rhs(const DMatrix& jacobian, std::span<const double> r, std::span<double> y, int n, int m);
void weighted_normal_matrix(const DMatrix& jacobian, DMatrix& normal, std::span<const double> w, int n,
                            int m);
void weighted_normal_rhs(const DMatrix& jacobian, std::span<const double> r, std::span<double> y,
                         std::span<const double> w, int n, int m);

// In-place elimination of a row-major block of `rows` equations; columns rows..columns-1 are
// right-hand sides and hold the solutions on return. Status 0, 1, 99 or 999.
int gauss_eliminate(double* a, int stride, int rows, int columns, double eps);
// Solves normal[0..n-1][0..n-1] x = y; y holds x on return. Uses column n of normal.
int gauss_solve(DMatrix& normal, std::span<double> y, int n, double eps);

// Raises each value below lo to lo, then lowers each value above hi to hi (km/s in the
// inversions). Returns the number of corrections.
int ClipToRange(std::span<double> x, double lo, double hi);

// Weight of one residual x for robust estimation with constant k: (1 + cos(|x|/k)) / 2, and 0
// beyond |x| = k pi.
float robust_weight(float k, float x);

// Square matrices of callers that keep rows 750 doubles apart.
inline constexpr int kWideRow = 750;
// b[i][j] = sum_k<m a[i][k] a[j][k], i, j < n.
void normal_matrix_750(const double* a, double* b, int n, int m);
// y[i] = sum_k<m a[i][k] x[k].
void matvec_750(const double* a, const double* x, double* y, int n, int m);
// As gauss_solve with the right-hand side in column n of the 750-wide rows of a; at most 749
// unknowns. Works on a private copy, so concurrent calls are safe.
int gauss_solve_750(double* a, double* y, int n, double eps);

// y[i] = sum_j<n a[j][i] x[j]: the transpose of an n x n matrix held by columns, times x.
void transpose_times(int n, std::span<const double> x, const DMatrix& a, std::span<double> y);

}  // namespace tavrin
