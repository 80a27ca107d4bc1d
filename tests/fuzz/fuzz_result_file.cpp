// Any bytes as an analysis result, read into a fresh session or appended in multi-curve mode.
#include "core/session.h"
#include "fuzz_support.h"
#include "io/result_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto s = MakeSession();
  fuzz::QuietHost host;
  if (size > 0 && (data[0] & 1)) {
    // Points held in a two-curve section: the "Append data" dialog and the section merge run.
    s->data.pointCount = 3;
    s->data.dataKind = 2;
    s->section.curveCount = 2;
    s->section.curvePointCount[0] = s->section.curvePointCount[1] = 200;
    host.choice = 1;
  }
  ReadAnalysisResult(*s, host, fuzz::InputFile("result", data, size));
  FormatAnalysisResult(s->data, s->view.nValueOverlay, s->psLog);
  return 0;
}
