/*
 * Splits bare text into fixed-size number records, checks each one and passes the accepted ones on
 * by index.
 */
#include "io/plain_records.h"

#include <algorithm>

#include "io/text_scanner.h"

namespace tavrin {

PlainRecords ReadPlainRecords(std::string_view text, int values, int capacity,
                              const std::function<bool(const float*)>& valid,
                              const std::function<void(int, const float*)>& store) {
  PlainRecords r;
  TextScanner in(text);
  values = std::clamp(values, 1, 3);
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (;;) {
    int got = 0;
    while (got < values && in.Float(v[got])) ++got;
    // Tested before the short-record case, so a cut-off last record is not reported as text: "1
    // 2\n3 4" read in pairs gives one record.
    if (in.eof()) break;  // this read reached the end: its record does not count
    if (got < values) {
      r.notANumber = true;
      break;
    }
    if (valid && !valid(v)) {
      ++r.invalid;
      continue;
    }
    // Refused records take no index, so stored ones have no gaps.
    if (r.inFile < capacity) store(static_cast<int>(r.inFile), v);
    ++r.inFile;
  }
  r.stored = static_cast<int>(std::min<long long>(r.inFile, std::max(capacity, 0)));
  return r;
}

}  // namespace tavrin
