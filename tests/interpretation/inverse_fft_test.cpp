/*
 * Checks the in-place inverse transform, which scales by 1/n and uses a positive exponent, against
 * a direct sum and a single tone. Lengths that are zero or not a power of two must return false.
 */
#include "interpretation/inverse_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tavrin {
namespace {

TEST(InverseFft, AgreesWithTheDirectSum) {
  for (std::size_t n : {1u, 2u, 8u, 64u, 1024u}) {
    std::vector<std::complex<double>> x(n);
    for (std::size_t k = 0; k < n; ++k) x[k] = {std::sin(0.3 * k + 1.0), std::cos(0.7 * k * k)};
    std::vector<std::complex<double>> direct(n);
    for (std::size_t m = 0; m < n; ++m) {
      // Reducing k * m modulo n keeps the angle within one turn, so rounding in large angles does
      // not eat into the 1e-12 tolerance.
      for (std::size_t k = 0; k < n; ++k)
        direct[m] += x[k] * std::polar(1.0, 2.0 * std::numbers::pi * double(k * m % n) / double(n));
      direct[m] /= double(n);
    }
    ASSERT_TRUE(InverseFft(x));
    for (std::size_t m = 0; m < n; ++m) EXPECT_NEAR(std::abs(x[m] - direct[m]), 0.0, 1e-12) << n << " " << m;
  }
}

TEST(InverseFft, APureToneBecomesOneComplexExponential) {
  std::vector<std::complex<double>> x(16);
  // The value 16 cancels the 1/n factor, leaving unit amplitude.
  x[3] = 16.0;
  ASSERT_TRUE(InverseFft(x));
  for (int m = 0; m < 16; ++m) EXPECT_NEAR(std::abs(x[m] - std::polar(1.0, 2 * std::numbers::pi * 3 * m / 16)), 0, 1e-14);
}

TEST(InverseFft, RefusesALengthThatIsNotAPowerOfTwo) {
  std::vector<std::complex<double>> x(12, 1.0);
  EXPECT_FALSE(InverseFft(x));
  EXPECT_EQ(x[5], std::complex<double>(1.0));
  std::vector<std::complex<double>> none;
  EXPECT_FALSE(InverseFft(none));
}

}  // namespace
}  // namespace tavrin
