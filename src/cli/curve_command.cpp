// tavrin-cli curve FILE.pv: reads a curve as "Open phase velocity curve file" does and prints
// the points as held.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "core/session.h"
#include "io/pv_file.h"

namespace tavrin::cli {
namespace {

int RunCurve(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli curve FILE.pv [--old]\n";
    return 2;
  }
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path) || IsSectionFileFor1D(path)) return 1;
  const int n = OpenCurveFile(*s, host, path, a.Has("old") ? 0 : 1);
  if (n < 0) {
    std::cerr << "error: " << path.string() << " is not a phase velocity curve file "
              << "(its first line does not hold two numbers)\n";
    return 1;
  }
  if (n == 0) {
    std::cerr << "error: " << path.string() << " holds no points\n";
    return 1;
  }
  std::printf("# %d points: frequency (Hz), velocity (m/s), weight\n", n);
  for (int i = 0; i < n; ++i)
    std::printf("%.4f %.3f %.3f\n", s->data.frequency[i], s->data.observedVelocity[i] * 1000.0,
                s->data.weight[i]);
  return 0;
}

const Register reg({"curve", "curve FILE.pv [--old]   print the points of an observed curve", {"old"}, RunCurve,
                    {}});

}  // namespace
}  // namespace tavrin::cli
