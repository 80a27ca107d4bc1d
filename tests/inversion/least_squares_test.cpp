/*
 * Checks the dense least-squares kernel from the bottom up: storage with arbitrary index ranges,
 * the workspace of a run, the products that form the normal equations, Gauss elimination and the
 * cosine weight, then variants on rows of fixed length kWideRow. The systems are small or
 * diagonal, so the expected numbers can be worked out by hand. Solutions come back in the storage
 * of the right-hand side, so a caller must refill that before solving again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "inversion/arrays.h"
#include "inversion/least_squares.h"

namespace tavrin {
namespace {

TEST(IndexRangedArrays, RowsAreContiguousAndIndexedByTheirRange) {
  DMatrix m = dmatrix(2, 4, -1, 3);
  for (int r = 2; r <= 4; ++r)
    for (int c = -1; c <= 3; ++c) EXPECT_EQ(m[r][c], 0.0);
  // The two corners of the block: the offset is (r - 2) * 5 + (c + 1), so m[2][-1] is element 0
  // and m[4][3] is 2 * 5 + 4 = 14, the last of 15.
  m[2][-1] = 1.0;
  m[4][3] = 2.0;
  EXPECT_EQ(m.data()[0], 1.0);
  EXPECT_EQ(m.data()[14], 2.0);
  // Row r + 1 starts ch - cl + 1 = 5 elements after row r.
  EXPECT_EQ(m.RowData(3) - m.RowData(2), 5);
  free_dmatrix(m);
  EXPECT_TRUE(m.empty());
}

TEST(IndexRangedArrays, OtherElementTypesAndTensors) {
  SMatrix s = smatrix(0, 1, 0, 1);
  s[1][1] = -7;
  EXPECT_EQ(s.data()[3], -7);
  FVector v = fvector(1, 5);
  ASSERT_EQ(v.size(), 5u);
  // Unlike the matrices, the vector is subscripted by plain offset: v[4] is data()[4], the last of
  // five elements, although the requested range was 1 to 5.
  v[4] = 3.0f;
  EXPECT_EQ(v.data()[4], 3.0f);
  D3Tensor t = d3tensor(0, 1, 1, 2, -1, 1);
  t[1][2][1] = 9.0;
  EXPECT_EQ(t.data()[11], 9.0);
  EXPECT_EQ(t[0][1][-1], 0.0);
}

TEST(IndexRangedArraysDeathTest, AllocationFailureEndsTheProcessWithStatus10AndSaysWhy) {
  // EXPECT_EXIT runs the statement in a child process, so the exit with status 10 does not end the
  // test run; the pattern is matched against the child's stderr.
  EXPECT_EXIT({ DMatrix m = dmatrix(0, 1 << 30, 0, 1 << 30); }, ::testing::ExitedWithCode(10),
              "Out of memory: allocation failure 2 in dmatrix\\(\\)");
}

TEST(LsqWorkspace, HoldsTheShapesOfOneRun) {
  // 30 data rows and 15 unknowns with smoothing rows: m = 30 + 15 - 1.
  LsqWorkspace ws(15, 30 + 15 - 1, 10);
  // The upper bounds equal the counts while the used indices start at 0: the last unknown is 14
  // and the last row 43. Column 15 of the normal matrix holds the right-hand side.
  EXPECT_EQ(ws.jacobian.rowHigh(), 15);
  EXPECT_EQ(ws.jacobian.colHigh(), 44);
  EXPECT_EQ(ws.normal.colHigh(), 15);
  EXPECT_EQ(ws.history.rowHigh(), 10);
  ws.jacobian[14][43] = 1.0;
  ws.normal[14][14] = 2.0;
  ws.normal[0][15] = 5.0;  // right-hand-side column: not part of clear()
  ws.clear();
  EXPECT_EQ(ws.jacobian[14][43], 0.0);
  EXPECT_EQ(ws.normal[14][14], 0.0);
  EXPECT_EQ(ws.normal[0][15], 5.0);
}

TEST(NormalEquations, PlainAndWeightedProducts) {
  // Two unknowns, three rows: J^T = [[1, 2, 3], [0, 1, -1]].
  DMatrix j = dmatrix(0, 2, 0, 3);
  const double rows[2][3] = {{1, 2, 3}, {0, 1, -1}};
  for (int a = 0; a < 2; ++a)
    for (int k = 0; k < 3; ++k) j[a][k] = rows[a][k];
  DMatrix nm = dmatrix(0, 2, 0, 2);
  normal_matrix(j, nm, 2, 3);
  EXPECT_EQ(nm[0][0], 14.0);
  EXPECT_EQ(nm[0][1], -1.0);
  EXPECT_EQ(nm[1][0], -1.0);
  EXPECT_EQ(nm[1][1], 2.0);
  const std::vector<double> r = {1, 1, 2};
  std::vector<double> y(2);
  normal_rhs(j, r, y, 2, 3);
  EXPECT_EQ(y[0], 9.0);
  EXPECT_EQ(y[1], -1.0);
  const std::vector<double> w = {1, 0, 0.5};
  // A row's weight enters once, not squared: 1 * 1 + 0 * 4 + 0.5 * 9 = 5.5. nm still holds the
  // plain products, so the call must overwrite them, not add to them.
  weighted_normal_matrix(j, nm, w, 2, 3);
  EXPECT_EQ(nm[0][0], 5.5);
  EXPECT_EQ(nm[0][1], -1.5);
  EXPECT_EQ(nm[1][1], 0.5);
  weighted_normal_rhs(j, r, y, w, 2, 3);
  EXPECT_EQ(y[0], 4.0);
  EXPECT_EQ(y[1], -1.0);
}

TEST(GaussSolve, SolvesAKnownSystemThatNeedsPivoting) {
  // x = (1, -2, 3); the first pivot is zero, so rows must be exchanged.
  const double a[3][3] = {{0, 2, 1}, {1, 1, 1}, {2, 1, -1}};
  const double x[3] = {1, -2, 3};
  DMatrix nm = dmatrix(0, 3, 0, 3);
  std::vector<double> y(3, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      nm[i][k] = a[i][k];
      y[i] += a[i][k] * x[k];
    }
  ASSERT_EQ(gauss_solve(nm, y, 3, 1e-6), kGaussOk);
  EXPECT_NEAR(y[0], 1.0, 1e-12);
  EXPECT_NEAR(y[1], -2.0, 1e-12);
  EXPECT_NEAR(y[2], 3.0, 1e-12);
}

TEST(GaussEliminate, StatusCodesAndPivotRules) {
  struct Case {
    const char* what;
    std::vector<double> a;  // row-major
    int stride, rows, cols;
    double eps;
    int status;
  };
  // 999 marks refused arguments, 1 a pivot below eps. At least two rows and a column beyond the
  // square part are needed, and eps itself passes: a pivot of 0.5 is accepted at 0.5 and refused
  // at 0.5000001.
  const std::vector<Case> cases = {
      {"one equation is refused", {2, 4}, 2, 1, 2, 1e-6, 999},
      {"no right-hand side", {1, 0, 0, 1}, 2, 2, 2, 1e-6, 999},
      {"stride shorter than a row", {1, 0, 1, 0, 1, 1}, 2, 2, 3, 1e-6, 999},
      {"negative eps", {1, 0, 1, 0, 1, 1}, 3, 2, 3, -1.0, 999},
      {"zero column with zero rows below", {0, 1, 1, 0, 1, 1}, 3, 2, 3, 1e-6, 1},
      {"pivot of exactly eps is accepted", {0.5, 0, 1, 0, 1, 1}, 3, 2, 3, 0.5, 0},
      {"pivot just below eps", {0.5, 0, 1, 0, 1, 1}, 3, 2, 3, 0.5000001, 1},
  };
  // Taken by value because elimination writes into the matrix and the table is const.
  for (auto c : cases) {
    EXPECT_EQ(gauss_eliminate(c.a.data(), c.stride, c.rows, c.cols, c.eps), c.status) << c.what;
  }
}

TEST(GaussEliminate, FirstOfEqualMaximaIsThePivot) {
  // Rows 0 and 1 have |a[.][0]| = 2. Taking row 0 keeps the order; its pivot-normalised row
  // stays in place. 2x + y = 5, -2x + 3y = 1 -> x = 1.75, y = 1.5.
  std::vector<double> a = {2, 1, 5, -2, 3, 1};
  // The solution lands in the last column, a[2] and a[5]. With row 1 as the pivot, a[1] would be 3
  // / -2 = -1.5 instead of 0.5.
  ASSERT_EQ(gauss_eliminate(a.data(), 3, 2, 3, 1e-9), 0);
  EXPECT_DOUBLE_EQ(a[1], 0.5);  // row 0 divided by its own pivot 2: it was not exchanged
  EXPECT_NEAR(a[2], 1.75, 1e-12);
  EXPECT_NEAR(a[5], 1.5, 1e-12);
}

TEST(RobustWeight, CosineTaperToZeroAtKPi) {
  EXPECT_FLOAT_EQ(robust_weight(10.0f, 0.0f), 1.0f);
  // The limit is 10 * pi = 31.416, so 31.4 is still on the taper and 31.5 beyond it. At 40 the
  // bare cosine formula would have risen again to about 0.17.
  EXPECT_NEAR(robust_weight(10.0f, 31.4f), 0.0f, 1e-5);
  EXPECT_EQ(robust_weight(10.0f, 31.5f), 0.0f);
  EXPECT_EQ(robust_weight(10.0f, 40.0f), 0.0f);
  EXPECT_FLOAT_EQ(robust_weight(10.0f, 5.0f), robust_weight(10.0f, -5.0f));
  EXPECT_NEAR(robust_weight(10.0f, 5.0f), (1.0 + std::cos(0.5)) / 2.0, 1e-6);
}

TEST(Wide750, NormalEquationsAndSolveInFixedRows) {
  std::vector<double> a(3 * kWideRow, 0.0), b(3 * kWideRow, 0.0);
  // Rows of a: (1, 2), (3, 4) over m = 2 columns.
  a[0] = 1, a[1] = 2, a[kWideRow] = 3, a[kWideRow + 1] = 4;
  // Rows lie kWideRow apart whatever size is in use. The product is a times its transpose: 1 * 3 +
  // 2 * 4 = 11 off the diagonal.
  normal_matrix_750(a.data(), b.data(), 2, 2);
  EXPECT_EQ(b[0], 5.0);
  EXPECT_EQ(b[1], 11.0);
  EXPECT_EQ(b[kWideRow], 11.0);
  EXPECT_EQ(b[kWideRow + 1], 25.0);
  const double x[2] = {1, -1};
  double y[2];
  matvec_750(a.data(), x, y, 2, 2);
  EXPECT_EQ(y[0], -1.0);
  EXPECT_EQ(y[1], -1.0);
  // Solve b z = (5 - 11, 11 - 25): z = (1, -1).
  double rhs[2] = {-6, -14};
  ASSERT_EQ(gauss_solve_750(b.data(), rhs, 2, 1e-6), 0);
  EXPECT_NEAR(rhs[0], 1.0, 1e-12);
  EXPECT_NEAR(rhs[1], -1.0, 1e-12);
  EXPECT_EQ(gauss_solve_750(b.data(), rhs, kWideRow, 1e-6), kGaussBadArgs);
}

TEST(Wide750, ConcurrentSolvesDoNotShareStorage) {
  // Each thread solves its own diagonal system d_i z = d_i * (t + 1); a shared scratch block
  // would mix the systems.
  const int threads = 8, n = 200;
  std::vector<std::vector<double>> results(threads);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      // No lock is needed: a and y belong to one thread, and results got its full size before the
      // threads started, so each writes its own element.
      std::vector<double> a(static_cast<size_t>(n) * kWideRow, 0.0), y(n);
      for (int rep = 0; rep < 20; ++rep) {
        for (int i = 0; i < n; ++i) {
          a[static_cast<size_t>(i) * kWideRow + i] = 1.0 + i;
          y[i] = (1.0 + i) * (t + 1);
        }
        // A failed solve leaves results[t] empty, which the size assertion after the joins
        // reports.
        if (gauss_solve_750(a.data(), y.data(), n, 1e-6) != 0) return;
      }
      results[t] = y;
    });
  for (auto& th : pool) th.join();
  for (int t = 0; t < threads; ++t) {
    ASSERT_EQ(results[t].size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(results[t][i], t + 1.0, 1e-9);
  }
}

TEST(TransposeTimes, ProductWithTheTranspose) {
  DMatrix a = dmatrix(0, 1, 0, 1);
  a[0][0] = 1, a[0][1] = 2, a[1][0] = 3, a[1][1] = 4;
  const std::vector<double> x = {1, 10};
  std::vector<double> y(2);
  transpose_times(2, x, a, y);
  EXPECT_EQ(y[0], 31.0);  // a[0][0] x0 + a[1][0] x1
  EXPECT_EQ(y[1], 42.0);
}

}  // namespace
}  // namespace tavrin
