/*
 * Stores a 2D array in one contiguous vector, with row pointers computed from the column count on
 * every access.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace tavrin {

// A row-major 2D array with fixed dimensions chosen at allocation; t[row][col] indexing.
template <typename T>
class Table2 {
 public:
  Table2() = default;
  Table2(int rows, int cols) { Allocate(rows, cols); }

  void Allocate(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    // Old contents are discarded, not carried over: every element becomes T{}, even when the
    // dimensions stay the same.
    data_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), T{});
  }
  void Release() {
    data_.clear();
    data_.shrink_to_fit();
    rows_ = cols_ = 0;
  }
  void Fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }

  // No bounds are checked, and the pointer is valid only until the next Allocate or Release. With
  // 4 columns, t[2][1] is element 9.
  T* operator[](int row) { return data_.data() + static_cast<std::size_t>(row) * cols_; }
  const T* operator[](int row) const { return data_.data() + static_cast<std::size_t>(row) * cols_; }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool empty() const { return data_.empty(); }

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<T> data_;
};

}  // namespace tavrin
