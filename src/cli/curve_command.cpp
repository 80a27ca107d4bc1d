// tavrin-cli curve FILE.pv: reads a curve as "Open phase velocity curve file" does and prints
// the points as held; --band and --smooth edit it as the band and smoothing commands do, and
// --save writes the edited curve.
#include <charconv>
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "core/session.h"
#include "editing/curve_smoothing.h"
#include "editing/frequency_band.h"
#include "io/pv_file.h"
#include "platform/text_output.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "curve FILE.pv [--old] [--band F1:F2] [--smooth] [--passes N] [--save OUT.pv]\n"
    "          print the points of an observed curve; --band keeps F1 to F2 Hz, --smooth runs the\n"
    "          three-point filter (--passes, default 3), --save writes the curve";

// "F1:F2" with 0 <= F1 < F2 (Hz).
bool ParseBand(const std::string& s, float& f1, float& f2) {
  const char* end = s.data() + s.size();
  auto r1 = std::from_chars(s.data(), end, f1);
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ':') return false;
  auto r2 = std::from_chars(r1.ptr + 1, end, f2);
  return r2.ec == std::errc() && r2.ptr == end && f1 >= 0 && f2 > f1 && f2 < 1e30f;
}

int RunCurve(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  float f1 = 0, f2 = 0;
  if (a.Has("band") && !ParseBand(*a.Get("band"), f1, f2)) {
    std::cerr << "error: --band wants F1:F2 with 0 <= F1 < F2 (Hz)\n";
    return 2;
  }
  int passes = 3;  // the smoothing dialog's default
  if (!a.GetInt("passes", passes)) return 2;
  if (passes < 1 || passes > 1000) {
    std::cerr << "error: --passes must lie between 1 and 1000\n";
    return 2;
  }
  if (a.Has("passes") && !a.Has("smooth")) {
    std::cerr << "error: --passes goes with --smooth\n";
    return 2;
  }
  if (a.Has("save") && a.Get("save")->empty()) {
    std::cerr << "error: --save needs a file name\n";
    return 2;
  }
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path) || IsSectionFileFor1D(path)) return 1;
  int n = OpenCurveFile(*s, host, path, a.Has("old") ? 0 : 1);
  if (n < 0) {
    std::cerr << "error: " << path.string() << " is not a phase velocity curve file "
              << "(its first line does not hold two numbers)\n";
    return 1;
  }
  if (n == 0) {
    std::cerr << "error: " << path.string() << " holds no points\n";
    return 1;
  }
  if (a.Has("band")) {
    n = TrimCurveToBand(s->data, f1, f2);
    if (n == 0) {
      std::cerr << "error: no point of " << path.string() << " lies in the band " << *a.Get("band") << " Hz\n";
      return 1;
    }
  }
  if (a.Has("smooth")) SmoothCurve(s->data.observedVelocity.data(), n, passes);
  std::string text;
  for (int i = 0; i < n; ++i)
    AppendPrintf(text, "%.4f %.3f %.3f\n", s->data.frequency[i], s->data.observedVelocity[i] * 1000.0,
                 s->data.weight[i]);
  std::printf("# %d points: frequency (Hz), velocity (m/s), weight\n%s", n, text.c_str());
  if (auto out = a.Get("save")) {
    std::string error;
    if (!SaveFileAtomically(*out, text, &error)) {
      std::cerr << "error: cannot write " << *out << ": " << error << "\n";
      return 1;
    }
    std::printf("# saved %s\n", out->c_str());
  }
  return 0;
}

const Register reg({"curve", kUsage, {"old", "smooth"}, RunCurve, {"band", "passes", "save"}});

}  // namespace
}  // namespace tavrin::cli
