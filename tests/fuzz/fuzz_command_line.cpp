// Any bytes as the program's command line, parsed and, for a curve, taken into the point table.
#include <cmath>
#include <cstdlib>

#include "core/session.h"
#include "fuzz_support.h"
#include "io/command_line.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto s = MakeSession();
  ParseCommandLine(*s, fuzz::Text(data, size));
  ReadNotes notes;
  const int n = TakeCommandLineCurve(*s, &notes);
  // What is held is sorted, merged and valid.
  for (int i = 0; i < n; ++i) {
    if (!(s->data.frequency[i] > 0.0f) || !std::isfinite(s->data.frequency[i]) ||
        !(s->data.observedVelocity[i] > 0.0f) || !std::isfinite(s->data.observedVelocity[i]))
      std::abort();
    if (i > 0 && !(s->data.frequency[i - 1] < s->data.frequency[i])) std::abort();
  }
  return 0;
}
