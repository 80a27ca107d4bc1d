#pragma once

#include <cstdio>

namespace tavrin {

// Sequential scanf-style reading of a free-format text file, one conversion at a time. The
// first conversion that fails (end of file, or text where a number belongs) stops the reader
// for good, so a damaged file ends reading at the fault and later fields are never filled
// from the wrong place. The caller holds a ScopedCLocale.
class FieldReader {
 public:
  explicit FieldReader(std::FILE* f) : f_(f) {}

  bool Int(int& out) { return Scan("%d", &out); }
  bool Float(float& out) { return Scan("%f", &out); }
  // Reads and drops one number of either kind (for records beyond a capacity).
  bool SkipFloat() {
    float ignored = 0.0f;
    return Float(ignored);
  }

  bool ok() const { return ok_; }
  // True once a conversion met the end of the file (also after a successful last number that
  // had no white space after it).
  bool atEnd() const { return std::feof(f_) != 0; }
  // True when reading stopped at text that is not a number.
  bool garbled() const { return !ok_ && !atEnd(); }

 private:
  template <typename T>
  bool Scan(const char* fmt, T* out) {
    if (!ok_) return false;
    T v{};
    if (std::fscanf(f_, fmt, &v) != 1) {
      ok_ = false;
      return false;
    }
    *out = v;
    return true;
  }

  std::FILE* f_;
  bool ok_ = true;
};

}  // namespace tavrin
