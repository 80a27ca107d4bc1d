#include "io/plain_records.h"

#include <algorithm>

namespace tavrin {

PlainRecords ReadPlainRecords(std::FILE* f, int values, int capacity,
                              const std::function<void(int, const float*)>& store) {
  PlainRecords r;
  values = std::clamp(values, 1, 3);
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (;;) {
    int got = 0;
    while (got < values && std::fscanf(f, "%f", &v[got]) == 1) ++got;
    if (std::feof(f)) break;  // this read reached the end: its record does not count
    if (got < values) {
      r.notANumber = true;
      break;
    }
    if (r.inFile < capacity) store(static_cast<int>(r.inFile), v);
    ++r.inFile;
  }
  r.stored = static_cast<int>(std::min<long long>(r.inFile, std::max(capacity, 0)));
  return r;
}

}  // namespace tavrin
