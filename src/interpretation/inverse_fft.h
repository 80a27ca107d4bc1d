#pragma once

#include <complex>
#include <span>

namespace tavrin {

// In-place inverse discrete Fourier transform with the factor 1/n:
// x[m] = (1/n) sum_k X[k] exp(+2 pi i k m / n). n must be a power of two (radix-2 decimation in
// frequency, then the bit-reversal reordering). Returns false, leaving the data, otherwise.
bool InverseFft(std::span<std::complex<double>> data);

}  // namespace tavrin
