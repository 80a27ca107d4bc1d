// tavrin-cli dispersion MODEL.txt --freq F1:F2:N [--log] [--modes K] | --freq-file FILE
// Rayleigh-wave phase velocities of a layered model: a header naming the columns, then one line
// per frequency, "frequency c1 .. cK" in Hz and m/s, a mode without a root written as nan.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "cli/json_writer.h"
#include "core/session.h"
#include "forward/dispersion.h"
#include "forward/layer_model_file.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "platform/text_output.h"

namespace tavrin::cli {
namespace {

// Turns a layer-model file and one of three frequency sources (a spaced range, an observed curve
// or a plain list) into a single solver call, then writes a text table and, on request, JSON.
// RunDispersion drives the steps and returns 2 for bad usage and 1 for bad input or a failed
// solve. A failed root search comes back through the message sink, whose flag is read only after
// the output is written, so a partial table still appears before status 1.
struct StderrSink : SolverMessageSink {
  bool frequencyFailed = false;
  void Message(std::string_view text) override {
    // The match is on the exact text; other messages are echoed but leave the exit status alone,
    // so the solver's wording is part of this contract.
    if (text == "error 2") frequencyFailed = true;
    std::cerr << "solver: " << text << "\n";
  }
};

// "F1:F2:N": N frequencies from F1 to F2 Hz, evenly spaced or, with `logSpacing`, in equal ratios.
bool ParseRange(const std::string& s, bool logSpacing, std::vector<float>& out) {
  double f1 = 0, f2 = 0;
  long n = 0;
  const char* p = s.data();
  const char* end = s.data() + s.size();
  // from_chars ignores the locale and skips no blanks, so "1: 2:5" is refused at its second
  // number, and "1:10:5.5" because the count must end the string.
  auto r1 = std::from_chars(p, end, f1);
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ':') return false;
  auto r2 = std::from_chars(r1.ptr + 1, end, f2);
  if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != ':') return false;
  auto r3 = std::from_chars(r2.ptr + 1, end, n);
  if (r3.ec != std::errc() || r3.ptr != end) return false;
  // The negated comparisons also refuse nan, which from_chars can read. At least two frequencies
  // keep the divisor n - 1 above zero, and f1 > 0 is what equal ratios need.
  if (!(f1 > 0) || !(f2 > f1) || n < 2 || n > kMaxSolverFrequencies) return false;
  out.clear();
  for (long i = 0; i < n; ++i) {
    // t runs from 0 to 1. For 1:16:5 it is 0, 0.25, 0.5, 0.75, 1, which gives 1, 2, 4, 8, 16 in
    // equal ratios and 1, 4.75, 8.5, 12.25, 16 evenly spaced.
    const double t = static_cast<double>(i) / static_cast<double>(n - 1);
    out.push_back(static_cast<float>(logSpacing ? f1 * std::pow(f2 / f1, t) : f1 + (f2 - f1) * t));
  }
  out.back() = static_cast<float>(f2);  // the last one exactly, whatever the rounding
  return true;
}

// Goes by the extension alone, in either case; a curve under another extension is parsed as a
// plain frequency list.
bool IsCurveFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".pv";
}

// The frequencies of an observed curve, as the program holds it (sorted, equal ones merged).
bool CurveFrequencies(const std::filesystem::path& path, std::vector<float>& out) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  host.quiet = true;
  const int n = OpenCurveFile(*s, host, path, 1);
  // Only a negative count fails here. An empty curve returns true with an empty list, which the
  // caller's test for two frequencies then refuses.
  if (n < 0) {
    std::cerr << "error: " << path.string() << " is not a phase velocity curve file "
              << "(its first line does not hold two numbers)\n";
    return false;
  }
  if (n > kMaxSolverFrequencies) {
    std::cerr << "error: " << path.string() << ": more than " << kMaxSolverFrequencies << " frequencies\n";
    return false;
  }
  out.assign(s->data.frequency.begin(), s->data.frequency.begin() + n);
  return true;
}

int RunDispersion(const Args& a) {
  const char* usage =
      "usage: tavrin-cli dispersion MODEL.txt --freq F1:F2:N [--log] [--modes K] [--json FILE]\n"
      "       tavrin-cli dispersion MODEL.txt --freq-file FILE|CURVE.pv [--modes K] [--json FILE]\n";
  // Equal answers mean that both sources or neither were given; exactly one is accepted.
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
    if (!ParseRange(*a.Get("freq"), a.Has("log"), freq)) {
      std::cerr << "error: --freq wants F1:F2:N with 0 < F1 < F2 (Hz) and 2 <= N <= "
                << kMaxSolverFrequencies << "\n";
      return 2;
    }
  } else if (IsCurveFile(*a.Get("freq-file"))) {
    const std::filesystem::path path = *a.Get("freq-file");
    if (!InputFileExists(path) || !CurveFrequencies(path, freq)) return 1;
    if (freq.size() < 2) {
      std::cerr << "error: " << path.string() << ": at least two frequencies are needed\n";
      return 1;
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
  if (a.Has("log") && !a.Has("freq")) {
    std::cerr << "error: --log spaces the frequencies of --freq F1:F2:N\n";
    return 2;
  }
  if (a.Has("json") && a.Get("json")->empty()) {
    std::cerr << "error: --json needs a file name\n";
    return 2;
  }
  int modes = 1;
  if (a.Has("modes") && (!a.GetInt("modes", modes) || modes < 1 || modes > kMaxModes)) {
    std::cerr << "error: --modes wants a whole number from 1 to " << kMaxModes << "\n";
    return 2;
  }

  // Starts as NAN so that a frequency the solver never reaches prints as nan and not as a
  // velocity.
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
  std::string out = "# frequency_hz";
  for (int k = 0; k < modes; ++k) AppendPrintf(out, " mode%d_mps", k);
  out += '\n';
  // A single mode is read from velocity, several from modeSets. Zero, negative and non-finite
  // values all count as no root; the rest go from km/s to m/s, 0.35 becoming 350.
  auto velocityOf = [&](size_t i, int k) {
    const float c = modes == 1 ? velocity[i] : modeSets[i].velocity[k];
    return std::isfinite(c) && c > 0 ? c * 1000.0 : NAN;
  };
  for (size_t i = 0; i < freq.size(); ++i) {
    AppendPrintf(out, "%.6f", freq[i]);
    for (int k = 0; k < modes; ++k) {
      const double c = velocityOf(i, k);
      // The word is written by hand because printf may spell a NAN differently, with a sign for
      // example.
      if (std::isfinite(c))
        AppendPrintf(out, " %.6f", c);
      else
        out += " nan";
    }
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (auto json = a.Get("json")) {
    JsonWriter j;
    j.BeginObject().Key("model").BeginObject().Key("layers").BeginArray();
    // Depths add up from thicknesses in km: layers of 0.005 and 0.010 above a half-space give 0 to
    // 5 m, 5 to 15 m, then a top of 15 m with a null bottom.
    double top = 0.0;
    for (size_t i = 0; i < model.layers.size(); ++i) {
      const bool half = i + 1 == model.layers.size();
      j.BeginObject().Key("top_m").Float(top).Key("bottom_m");
      if (half) j.Null();
      else j.Float(top + model.layers[i].thickness * 1000.0);
      top += model.layers[i].thickness * 1000.0;
      j.Key("vs_mps").Float(model.layers[i].vs * 1000.0).Key("vp_mps").Float(model.vp[i] * 1000.0);
      j.Key("density").Float(model.density[i]).EndObject();
    }
    j.EndArray().EndObject().Key("modes").Integer(modes).Key("frequency_hz").BeginArray();
    for (float f : freq) j.Float(f);
    j.EndArray().Key("velocity_mps").BeginArray();
    // One inner array per mode, each in the order of frequency_hz: the text table turned on its
    // side.
    for (int k = 0; k < modes; ++k) {
      j.BeginArray();
      for (size_t i = 0; i < freq.size(); ++i) j.Float(velocityOf(i, k));
      j.EndArray();
    }
    j.EndArray().EndObject();
    if (!WriteJsonFile(*json, j.Text())) return 1;
  }
  if (sink.frequencyFailed) {
    std::cerr << "error: the root search failed; the frequencies after the failure are not "
                 "computed\n";
    return 1;
  }
  return 0;
}

// Constructing this object registers the command before main runs. An option RunDispersion reads
// must also stand in one of the two lists, or ParseArgs refuses it. The 20 in the text is typed
// in, not taken from kMaxModes.
const Register reg({"dispersion",
                    "dispersion MODEL.txt --freq F1:F2:N [--log] | --freq-file FILE|CURVE.pv [--modes K]\n"
                    "          [--json FILE]   Rayleigh-wave phase velocities (m/s) of a layered model; --modes: the\n"
                    "          fundamental and higher modes to compute (default 1, at most 20), --json: the\n"
                    "          table as JSON as well",
                    {"log"}, RunDispersion,
                    {"freq", "freq-file", "modes", "json"}});

}  // namespace
}  // namespace tavrin::cli
