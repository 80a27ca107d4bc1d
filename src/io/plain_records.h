#pragma once

#include <cstdio>
#include <functional>

namespace tavrin {

// The borehole and topography files are bare records of 2 or 3 numbers separated by any white
// space, with no header and no count. A record is counted only when its read did not reach the
// end of the file, so a last record without a line end after it is not counted.
struct PlainRecords {
  int stored = 0;        // records handed to the caller (at most the capacity)
  long long inFile = 0;  // records the file holds
  bool notANumber = false;  // reading stopped at text that is not a number
};

// Reads records of `values` numbers (at most 3); the first `capacity` go to `store` (index,
// values), the rest are only counted. The caller holds a ScopedCLocale.
PlainRecords ReadPlainRecords(std::FILE* f, int values, int capacity,
                              const std::function<void(int, const float*)>& store);

}  // namespace tavrin
