#include "core/session.h"
#include "fuzz_support.h"
#include "io/borehole_files.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NValueProfile p(size > 0 ? data[0] % 4 : 0);  // also a profile shrunk by an earlier copy
  ReadNotes notes;
  ReadNValueText(fuzz::Text(data, size), p, &notes);
  return 0;
}
