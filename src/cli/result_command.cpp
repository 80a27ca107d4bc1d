// tavrin-cli result FILE.rst: reads an analysis result as "Open analysis result" does and prints
// its points, model and borehole row counts.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "core/session.h"
#include "io/result_file.h"
#include "io/result_file_command.h"

namespace tavrin::cli {
namespace {

int RunResult(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli result FILE.rst\n";
    return 2;
  }
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  const int n = ReadAnalysisResult(*s, host, path);
  if (n < 0) return 1;  // the reader has said why
  const AnalysisData& d = s->data;
  std::printf("# %d points: frequency (Hz), observed (m/s), calculated (m/s), weight\n", n);
  for (int i = 0; i < n; ++i)
    std::printf("%.4f %.3f %.3f %.3f\n", d.frequency[i], d.observedVelocity[i] * 1000.0,
                d.calculatedVelocity[i] * 1000.0, d.weight[i]);
  PrintLayerTable(d);
  std::printf("N-value pairs = %d\n", s->view.nValueOverlay.pointCount);
  std::printf("PS rows = %d\n", s->psLog.rowCount);
  return 0;
}

const Register reg({"result", "result FILE.rst   print an analysis result", {}, RunResult,
                    {}});

}  // namespace
}  // namespace tavrin::cli
