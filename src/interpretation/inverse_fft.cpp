/*
 * Turns a spectrum into samples in place: butterfly passes, a reordering pass, then the scaling.
 */
#include "interpretation/inverse_fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tavrin {

bool InverseFft(std::span<std::complex<double>> a) {
  const std::size_t n = a.size();
  // A power of two has one set bit, so n & (n - 1) is zero; 6 & 5 = 4 is refused before any
  // element changes.
  if (n == 0 || (n & (n - 1)) != 0) return false;
  // Decimation in frequency: butterflies first, twiddles on the difference; output in
  // bit-reversed order.
  for (std::size_t len = n; len >= 2; len >>= 1) {
    const std::size_t half = len / 2;
    const double angle = 2.0 * std::numbers::pi / static_cast<double>(len);
    for (std::size_t k = 0; k < half; ++k) {
      const std::complex<double> w(std::cos(angle * k), std::sin(angle * k));
      for (std::size_t start = 0; start < n; start += len) {
        const std::complex<double> u = a[start + k];
        const std::complex<double> v = a[start + k + half];
        a[start + k] = u + v;
        a[start + k + half] = (u - v) * w;
      }
    }
  }
  // j is i with its bits reversed, advanced by a carry running down from the top bit: for n = 8, i
  // = 1, 2, 3 give j = 4, 2, 6.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // The test i < j swaps a pair once; without it the second visit would undo the swap.
    if (i < j) std::swap(a[i], a[j]);
  }
  const double scale = 1.0 / static_cast<double>(n);
  for (auto& v : a) v *= scale;
  return true;
}

}  // namespace tavrin
