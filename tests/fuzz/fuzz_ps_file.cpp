/*
 * Any bytes as PS log text, read into one log that persists across inputs.
 */
#include "core/session.h"
#include "fuzz_support.h"
#include "io/borehole_files.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PsLog ps;
  ReadNotes notes;
  ReadPsLogText(fuzz::Text(data, size), ps, &notes);
  return 0;
}
