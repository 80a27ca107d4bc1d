// Any bytes as a curve file, read with or without weights into a reused session (the "Append
// data" dialog then answers "New data"); a table of another tool is converted first, as the
// open command does.
#include "core/session.h"
#include "fuzz_support.h"
#include "io/curve_table.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto s = MakeSession();  // large; reused across inputs
  fuzz::QuietHost host;
  const std::string_view text = fuzz::Text(data, size);
  if (auto table = ConvertCurveTable(text)) {
    if (table->usable()) ReadObservedCurve(*s, host, table->curveText, 1, "table");
    return 0;
  }
  ReadObservedCurve(*s, host, text, size > 0 ? data[0] & 1 : 1, "pv");
  return 0;
}
