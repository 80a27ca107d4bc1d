// Any bytes as an analysis result, read into a fresh session or appended in multi-curve mode.
#include "core/session.h"
#include "fuzz_support.h"
#include "io/result_file.h"
#include "io/result_file_command.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Sessions are large; one is reused, and what an earlier input left is a state to cope with.
  static auto s = MakeSession();
  fuzz::QuietHost host;
  const int mode = size > 0 ? data[0] % 3 : 0;
  s->data.pointCount = mode == 0 ? 0 : 3;
  s->data.dataKind = mode == 2 ? 2 : 1;
  if (mode == 2) {
    // Points held in a two-curve section: "Append data" and the section merge run.
    s->section.curveCount = 2;
    s->section.curvePointCount[0] = s->section.curvePointCount[1] = 200;
  }
  host.choice = mode == 2 ? 1 : 0;
  ReadAnalysisResultText(*s, host, fuzz::Text(data, size), "result", s->view.nValueOverlay, s->psLog);
  FormatAnalysisResult(s->data, s->view.nValueOverlay, s->psLog);
  return 0;
}
