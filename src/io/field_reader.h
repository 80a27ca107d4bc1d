#pragma once

#include <cmath>

#include "io/text_scanner.h"

namespace tavrin {

// Sequential scanf-style reading of a free-format text, one conversion at a time. The first
// conversion that fails (end of the text, or text where a number belongs) stops the reader for
// good, so a damaged file ends reading at the fault and later fields are never filled from the
// wrong place.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : in_(text) {}

  bool Int(int& out) { return ok_ && (ok_ = in_.Int(out)); }
  bool Float(float& out) { return ok_ && (ok_ = in_.Float(out)); }
  // A number that must be finite (a coordinate, a carried value): a NaN or an infinity there
  // is damage, and reading stops as at text where a number belongs.
  bool Finite(float& out) {
    float v = 0.0f;
    if (!Float(v)) return false;
    if (!std::isfinite(v)) {
      ok_ = false;
      invalid_ = true;
      return false;
    }
    out = v;
    return true;
  }
  // Reads and drops one number of either kind (for records beyond a capacity).
  bool SkipFloat() {
    float ignored = 0.0f;
    return Float(ignored);
  }

  bool ok() const { return ok_; }
  // True once a conversion met the end of the text (also after a successful last number that
  // had no white space after it).
  bool atEnd() const { return in_.eof(); }
  // True when reading stopped at text that is not a number.
  bool garbled() const { return !ok_ && (invalid_ || !atEnd()); }

 private:
  TextScanner in_;
  bool ok_ = true;
  bool invalid_ = false;
};

}  // namespace tavrin
