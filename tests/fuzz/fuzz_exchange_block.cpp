// The input patches a zeroed "KelvotarData" block: each 8 bytes are a word index and the value
// written there, so every count and every value of the layout can be reached.
#include <cstring>
#include <vector>

#include "core/session.h"
#include "io/exchange_block.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The block is zeroed once; each input clears only the words the previous one patched.
  static std::vector<unsigned char> block(exchange::kSize);
  static std::vector<std::size_t> patched;
  for (std::size_t at : patched) std::memset(block.data() + at, 0, 4);
  patched.clear();
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint32_t word = 0;
    std::memcpy(&word, data + i, 4);
    const std::size_t at = (word % (exchange::kSize / 4)) * 4;
    std::memcpy(block.data() + at, data + i + 4, 4);
    patched.push_back(at);
  }
  static auto s = MakeSession();  // large; reused across inputs
  SectionModel& m = s->section;
  m.dataType = 0;
  if (size % 2 == 1) {
    // A section that already holds observed curves (the calculated-velocity hand-over).
    m.dataType = 3;
    // A few points per curve keep the matching (every section point against every block point)
    // fast enough to fuzz.
    for (int k = 0; k < 101; ++k) {
      m.curvePointCount[k] = 4;
      for (int p = 0; p < 4; ++p) m.curveFrequency[k][p] = 0.5f * p;
    }
  }
  std::string name;
  ReadNotes notes;
  ReadExchangeBytes(m, block.data(), block.size(), &name, &notes);
  return 0;
}
