#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "inversion/banded_solve.h"
#include "inversion/least_squares.h"

namespace tavrin {
namespace {

// A random n x n matrix with `lower` and `upper` diagonals, as a band and densely; `diagonal`
// is added to the main diagonal (small values force row swaps).
struct Banded {
  BandMatrix band;
  DMatrix dense;
  std::vector<double> y;
  Banded(int n, int lower, int upper, double diagonal, unsigned seed)
      : band(n, lower, upper), dense(dmatrix(0, n, 0, n)), y(n) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int r = 0; r < n; ++r) {
      y[r] = u(rng);
      for (int c = std::max(0, r - lower); c <= std::min(n - 1, r + upper); ++c) {
        const double v = u(rng) + (r == c ? diagonal : 0.0);
        band.at(r, c) = v;
        dense[r][c] = v;
      }
    }
  }
};

TEST(BandedGaussSolve, EqualsTheDenseEliminationBitForBit) {
  struct Case {
    int n, lower, upper;
    double diagonal;
  };
  // Weak diagonals make the pivot search swap rows across the whole band.
  for (const Case c : {Case{2, 1, 1, 0.0}, Case{9, 2, 2, 0.0}, Case{40, 5, 5, 0.1}, Case{60, 3, 7, 4.0},
                       Case{30, 29, 29, 0.0}}) {
    Banded b(c.n, c.lower, c.upper, c.diagonal, 11u + c.n);
    std::vector<double> xBand = b.y, xDense = b.y;
    ASSERT_EQ(banded_gauss_solve(b.band, xBand, 1e-6), kGaussOk) << c.n;
    ASSERT_EQ(gauss_solve(b.dense, xDense, c.n, 1e-6), kGaussOk) << c.n;
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(xBand[i], xDense[i]) << c.n << " " << i;
  }
}

TEST(BandedGaussSolve, SolvesAHandSystem) {
  // [[2, 1, 0], [1, 3, 1], [0, 1, 2]] x = (3, 5, 3) has x = (1, 1, 1).
  BandMatrix a(3, 1, 1);
  const double m[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 2}};
  for (int r = 0; r < 3; ++r)
    for (int c = std::max(0, r - 1); c <= std::min(2, r + 1); ++c) a.at(r, c) = m[r][c];
  std::vector<double> y = {3, 5, 3};
  ASSERT_EQ(banded_gauss_solve(a, y, 1e-6), kGaussOk);
  for (double v : y) EXPECT_NEAR(v, 1.0, 1e-15);
}

TEST(BandedGaussSolve, SingularAndBadArgumentsAsTheDenseSolver) {
  BandMatrix zeroColumn(4, 1, 1);
  for (int r = 0; r < 4; ++r) zeroColumn.at(r, r) = r == 2 ? 0.0 : 1.0;
  std::vector<double> y(4, 1.0);
  EXPECT_EQ(banded_gauss_solve(zeroColumn, y, 1e-6), kGaussSingular);

  BandMatrix tiny(2, 1, 1);
  tiny.at(0, 0) = 1e-6;  // a pivot of exactly eps is accepted
  tiny.at(1, 1) = 1.0;
  std::vector<double> two = {1e-6, 2.0};
  EXPECT_EQ(banded_gauss_solve(tiny, two, 1e-6), kGaussOk);
  EXPECT_DOUBLE_EQ(two[0], 1.0);

  BandMatrix one(1, 1, 1);
  one.at(0, 0) = 1.0;
  std::vector<double> y1 = {1.0};
  EXPECT_EQ(banded_gauss_solve(one, y1, 1e-6), kGaussBadArgs);  // one unknown, as gauss_eliminate
}

}  // namespace
}  // namespace tavrin
