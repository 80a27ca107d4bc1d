#pragma once

#include <functional>
#include <string_view>

namespace tavrin {

// The borehole and topography files are bare records of 2 or 3 numbers separated by any white
// space, with no header and no count. A record is counted only when its read did not reach the
// end of the file, so a last record without a line end after it is not counted.
struct PlainRecords {
  int stored = 0;        // records handed to the caller (at most the capacity)
  long long inFile = 0;  // valid records the file holds
  int invalid = 0;       // records refused by the caller's check (not stored, not counted above)
  bool notANumber = false;  // reading stopped at text that is not a number
};

// Reads records of `values` numbers (at most 3). A record that `valid` refuses is dropped and
// counted; of the others the first `capacity` go to `store` (index, values), the rest are only
// counted.
PlainRecords ReadPlainRecords(std::string_view text, int values, int capacity,
                              const std::function<bool(const float*)>& valid,
                              const std::function<void(int, const float*)>& store);

}  // namespace tavrin
