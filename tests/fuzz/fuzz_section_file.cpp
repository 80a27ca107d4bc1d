// Any bytes as a multi-curve file; what is read must write out and read back to the same text.
#include <cstdlib>

#include "core/session.h"
#include "fuzz_support.h"
#include "io/exchange_block.h"
#include "io/section_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Sessions are large; reusing them keeps the fuzzer fast, and whatever an earlier input left in
  // the arrays is a state a reader must cope with anyway.
  static auto a = MakeSession();
  static auto b = MakeSession();
  ReadNotes notes;
  if (ReadSectionText(a->section, fuzz::Text(data, size), &notes) != 0) return 0;
  SectionStats stats;
  SectionStatistics(a->section, stats);
  RecomputeSectionExtents(a->section);
  notes.Message("x", 0);
  const std::string first = FormatSection(a->section, a->section.dataType);
  // Nothing that cannot be a measurement is ever written.
  if (first.find("nan") != std::string::npos || first.find("inf") != std::string::npos) std::abort();
  if (ReadSectionText(b->section, first) != 0) std::abort();
  if (FormatSection(b->section, b->section.dataType) != first) std::abort();
  return 0;
}
