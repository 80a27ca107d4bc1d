#pragma once

// Gauss elimination with partial pivoting on a banded matrix: the elimination of gauss_solve,
// restricted to the entries a band can reach. A row swap can only bring a row from at most
// `lower` places below, so the upper part grows by at most `lower` diagonals; every entry left
// out is an exact zero in the dense elimination too, and the solution equals gauss_solve's.
#include <cstddef>
#include <span>
#include <vector>

namespace tavrin {

class BandMatrix {
 public:
  BandMatrix() = default;
  // n x n with `lower` diagonals below and `upper` above the main one; zero-filled. Throws
  // std::bad_alloc when the storage cannot be had.
  BandMatrix(int n, int lower, int upper);

  // Doubles held for a matrix of that shape (for estimates before allocating).
  static std::size_t Elements(int n, int lower, int upper);

  int size() const { return n_; }
  int lower() const { return lower_; }
  int upper() const { return upper_; }
  // Element (r, c) for |c - r| inside the band (the extra diagonals of the fill included).
  double& at(int r, int c) { return data_[Index(r, c)]; }
  double at(int r, int c) const { return data_[Index(r, c)]; }
  void Zero();

  friend int banded_gauss_solve(BandMatrix& a, std::span<double> y, double eps);

 private:
  std::size_t Index(int r, int c) const {
    return static_cast<std::size_t>(r) * width_ + static_cast<std::size_t>(c - r + lower_);
  }
  int n_ = 0, lower_ = 0, upper_ = 0;
  std::size_t width_ = 0;  // lower + (upper + lower) + 1 entries per row
  std::vector<double> data_;
};

// Solves a x = y in place (y holds x on return) and destroys a. Status as gauss_solve: 0, 1 when
// a pivot falls below eps (singular), 999 for bad arguments (fewer than two unknowns included).
int banded_gauss_solve(BandMatrix& a, std::span<double> y, double eps);

}  // namespace tavrin
