#include "core/session.h"
#include "fuzz_support.h"
#include "io/pv_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto s = MakeSession();  // large; reused across inputs
  fuzz::QuietHost host;
  OpenObservedCurve(*s, host, fuzz::InputFile("pv", data, size), size > 0 ? data[0] & 1 : 1);
  return 0;
}
