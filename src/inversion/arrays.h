#pragma once

// Dense arrays with inclusive index ranges [rl..rh][cl..ch], zero-filled, one contiguous data
// block with consecutive rows plus a block of row pointers. They own their storage; an
// allocation that fails ends the process with status 10 (the arrays are sized once per run and a
// run cannot go on without them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tavrin {

// Ends the process with status 10. `what` names the failed block; it is not shown.
[[noreturn]] void ArrayAllocationFailure(const char* what);

namespace detail {
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Block = std::unique_ptr<T[], FreeDeleter>;

// Zero-filled block of `count` elements, or the end of the process with status 10.
template <class T>
Block<T> AllocateBlock(std::size_t count, const char* what) {
  if (count == 0) count = 1;
  if (count > SIZE_MAX / sizeof(T)) ArrayAllocationFailure(what);
  void* p = std::calloc(count, sizeof(T));
  if (!p) ArrayAllocationFailure(what);
  return Block<T>(static_cast<T*>(p));
}

// Number of indices of an inclusive range; 0 when empty. The product of two extents is
// checked by AllocateBlock.
inline std::size_t Extent(int lo, int hi) {
  return hi < lo ? 0 : static_cast<std::size_t>(static_cast<long long>(hi) - lo + 1);
}
inline std::size_t CheckedProduct(std::size_t a, std::size_t b, const char* what) {
  if (a != 0 && b > SIZE_MAX / a) ArrayAllocationFailure(what);
  return a * b;
}
}  // namespace detail

// One row of a Matrix: element [c] for cl <= c <= ch.
template <class T>
class MatrixRow {
 public:
  MatrixRow(T* first, int cl) : first_(first), cl_(cl) {}
  T& operator[](int c) const { return first_[c - cl_]; }
  T* data() const { return first_; }  // element [cl]

 private:
  T* first_;
  int cl_;
};

template <class T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rl, int rh, int cl, int ch)
      : rl_(rl), rh_(rh), cl_(cl), ch_(ch),
        width_(detail::Extent(cl, ch)),
        rows_(detail::AllocateBlock<T*>(detail::Extent(rl, rh), "allocation failure in dmatrix()")),
        data_(detail::AllocateBlock<T>(
            detail::CheckedProduct(detail::Extent(rl, rh), width_, "allocation failure 2 in dmatrix()"),
            "allocation failure 2 in dmatrix()")) {
    const std::size_t nr = detail::Extent(rl, rh);
    for (std::size_t r = 0; r < nr; ++r) rows_[r] = data_.get() + r * width_;
  }

  MatrixRow<T> operator[](int r) const { return MatrixRow<T>(rows_[r - rl_], cl_); }
  T* RowData(int r) const { return rows_[r - rl_]; }  // element [r][cl]
  T* data() const { return data_.get(); }
  int rowLow() const { return rl_; }
  int rowHigh() const { return rh_; }
  int colLow() const { return cl_; }
  int colHigh() const { return ch_; }
  std::size_t width() const { return width_; }  // elements from one row to the next
  bool empty() const { return !data_; }
  void Release() {
    data_.reset();
    rows_.reset();
    width_ = 0;
    rl_ = cl_ = 0;
    rh_ = ch_ = -1;
  }

 private:
  int rl_ = 0, rh_ = -1, cl_ = 0, ch_ = -1;
  std::size_t width_ = 0;
  detail::Block<T*> rows_;
  detail::Block<T> data_;
};

using FMatrix = Matrix<float>;
using DMatrix = Matrix<double>;
using SMatrix = Matrix<std::int16_t>;

FMatrix fmatrix(int rl, int rh, int cl, int ch);
DMatrix dmatrix(int rl, int rh, int cl, int ch);
SMatrix smatrix(int rl, int rh, int cl, int ch);
void free_fmatrix(FMatrix& m);
void free_dmatrix(DMatrix& m);
void free_smatrix(SMatrix& m);

// nh - nl + 1 zero-filled floats, indexed from 0 whatever nl is.
class FVector {
 public:
  FVector() = default;
  FVector(int nl, int nh)
      : size_(detail::Extent(nl, nh)),
        data_(detail::AllocateBlock<float>(size_, "allocation failure 2 in dmatrix()")) {}
  float& operator[](std::size_t i) const { return data_[i]; }
  float* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  void Release() {
    data_.reset();
    size_ = 0;
  }

 private:
  std::size_t size_ = 0;
  detail::Block<float> data_;
};

FVector fvector(int nl, int nh);
void free_fvector(FVector& v);

// [rl..rh][cl..ch][dl..dh]: one data block, one block of row pointers, one of plane pointers.
template <class T>
class Tensor3 {
 public:
  class Plane {
   public:
    Plane(T* const* rows, int cl, int dl) : rows_(rows), cl_(cl), dl_(dl) {}
    MatrixRow<T> operator[](int c) const { return MatrixRow<T>(rows_[c - cl_], dl_); }

   private:
    T* const* rows_;
    int cl_, dl_;
  };

  Tensor3() = default;
  Tensor3(int rl, int rh, int cl, int ch, int dl, int dh) : rl_(rl), cl_(cl), dl_(dl) {
    const std::size_t nr = detail::Extent(rl, rh), nc = detail::Extent(cl, ch),
                      nd = detail::Extent(dl, dh);
    planes_ = detail::AllocateBlock<T**>(nr, "allocation failure 1 in f3tensor()");
    rows_ = detail::AllocateBlock<T*>(detail::CheckedProduct(nr, nc, "allocation failure 2 in f3tensor()"),
                                      "allocation failure 2 in f3tensor()");
    data_ = detail::AllocateBlock<T>(
        detail::CheckedProduct(detail::CheckedProduct(nr, nc, "allocation failure 3 in f3tensor()"), nd,
                               "allocation failure 3 in f3tensor()"),
        "allocation failure 3 in f3tensor()");
    for (std::size_t r = 0; r < nr; ++r) {
      planes_[r] = rows_.get() + r * nc;
      for (std::size_t c = 0; c < nc; ++c) planes_[r][c] = data_.get() + (r * nc + c) * nd;
    }
  }
  Plane operator[](int r) const { return Plane(planes_[r - rl_], cl_, dl_); }
  T* data() const { return data_.get(); }
  void Release() {
    data_.reset();
    rows_.reset();
    planes_.reset();
  }

 private:
  int rl_ = 0, cl_ = 0, dl_ = 0;
  detail::Block<T**> planes_;
  detail::Block<T*> rows_;
  detail::Block<T> data_;
};

using F3Tensor = Tensor3<float>;
using D3Tensor = Tensor3<double>;

F3Tensor f3tensor(int rl, int rh, int cl, int ch, int dl, int dh);
D3Tensor d3tensor(int rl, int rh, int cl, int ch, int dl, int dh);
void free_f3tensor(F3Tensor& t);
void free_d3tensor(D3Tensor& t);

}  // namespace tavrin
