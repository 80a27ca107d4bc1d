// tavrin-cli dispersion MODEL.txt --freq F1:F2:N [--modes K] | --freq-file FILE
// Rayleigh-wave phase velocities of a layered model: one line per frequency, "frequency c1 .. cK"
// in Hz and m/s, a mode without a root written as nan.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "forward/dispersion.h"
#include "forward/layer_model_file.h"
#include "platform/text_output.h"

namespace tavrin::cli {
namespace {

struct StderrSink : SolverMessageSink {
  bool frequencyFailed = false;
  void Message(std::string_view text) override {
    if (text == "error 2") frequencyFailed = true;
    std::cerr << "solver: " << text << "\n";
  }
};

// "F1:F2:N": N frequencies evenly spaced from F1 to F2 Hz.
bool ParseRange(const std::string& s, std::vector<float>& out) {
  double f1 = 0, f2 = 0;
  long n = 0;
  const char* p = s.data();
  const char* end = s.data() + s.size();
  auto r1 = std::from_chars(p, end, f1);
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ':') return false;
  auto r2 = std::from_chars(r1.ptr + 1, end, f2);
  if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != ':') return false;
  auto r3 = std::from_chars(r2.ptr + 1, end, n);
  if (r3.ec != std::errc() || r3.ptr != end) return false;
  if (!(f1 > 0) || !(f2 > f1) || n < 2 || n > kMaxSolverFrequencies) return false;
  out.clear();
  for (long i = 0; i < n; ++i)
    out.push_back(static_cast<float>(f1 + (f2 - f1) * static_cast<double>(i) / (n - 1)));
  return true;
}

int RunDispersion(const Args& a) {
  const char* usage =
      "usage: tavrin-cli dispersion MODEL.txt --freq F1:F2:N [--modes K]\n"
      "       tavrin-cli dispersion MODEL.txt --freq-file FILE [--modes K]\n";
  if (a.positional.size() != 1 || a.Has("freq") == a.Has("freq-file")) {
    std::cerr << usage;
    return 2;
  }
  LayerModelText model;
  std::string error;
  if (!ReadLayerModel(a.positional[0], model, &error)) {
    std::cerr << "error: " << error << "\n";
    return 1;
  }
  std::vector<float> freq;
  if (a.Has("freq")) {
    if (!ParseRange(*a.Get("freq"), freq)) {
      std::cerr << "error: --freq wants F1:F2:N with 0 < F1 < F2 (Hz) and 2 <= N <= "
                << kMaxSolverFrequencies << "\n";
      return 2;
    }
  } else {
    const std::string path = *a.Get("freq-file");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "error: cannot open file " << path << "\n";
      return 1;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (!ParseFrequencyList(s.str(), kMaxSolverFrequencies, freq, &error)) {
      std::cerr << "error: " << path << ": " << error << "\n";
      return 1;
    }
    if (freq.size() < 2) {
      std::cerr << "error: " << path << ": at least two frequencies are needed\n";
      return 1;
    }
  }
  int modes = 1;
  if (a.Has("modes") && (!a.GetInt("modes", modes) || modes < 1 || modes > kMaxModes)) {
    std::cerr << "error: --modes wants a whole number from 1 to " << kMaxModes << "\n";
    return 2;
  }

  std::vector<float> velocity(freq.size(), NAN);
  std::vector<ModeSet> modeSets(freq.size());
  StderrSink sink;
  SolverOptions options;
  options.messages = &sink;
  const int r = DispersionAtFrequencies(model.layers, model.vp, model.density, freq, velocity,
                                        modes, 1, modeSets, options);
  if (r < 0) {
    std::cerr << "error: the solver refused the input (frequencies must ascend; velocities, "
                 "densities and thicknesses must be positive)\n";
    return 1;
  }
  std::string out;
  for (size_t i = 0; i < freq.size(); ++i) {
    AppendPrintf(out, "%.6f", freq[i]);
    for (int k = 0; k < modes; ++k) {
      const float c = modes == 1 ? velocity[i] : modeSets[i].velocity[k];
      if (std::isfinite(c) && c > 0)
        AppendPrintf(out, " %.6f", c * 1000.0);
      else
        out += " nan";
    }
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (sink.frequencyFailed) {
    std::cerr << "error: the root search failed; the frequencies after the failure are not "
                 "computed\n";
    return 1;
  }
  return 0;
}

const Register reg({"dispersion",
                    "dispersion MODEL.txt --freq F1:F2:N [--modes K] | --freq-file FILE   "
                    "Rayleigh-wave phase velocities (m/s) of a layered model",
                    {}, RunDispersion,
                    {"freq", "freq-file", "modes"}});

}  // namespace
}  // namespace tavrin::cli
