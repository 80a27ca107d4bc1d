// tavrin-cli ga CURVE.pv: the genetic-algorithm searches without a window. "Genetic Algorithm"
// searches the Vs of every layer of a start model within a band around it; with --vsh, "G.A.
// inversion (Vs and H)" searches three layers over a half-space in Vs and thickness and fills
// the store of best solutions. A seed repeats a run exactly.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/session.h"
#include "forward/best_solutions_command.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_command.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "waveform/ga_commands.h"

namespace tavrin::cli {
namespace {

// Printed after "usage: tavrin-cli " by RunGa when the argument count is wrong, and by main for
// the help of this command, so the text starts with the command name and has no final line break.
constexpr const char* kUsage =
    "ga CURVE.pv [--vsh] [--start MODEL.txt | --layers N --depth M] [--iterations N]\n"
    "          [--population N] [--digits N] [--crossover P] [--mutation P] [--seed S]\n"
    "          [--reverse PCT] [--area PCT] [--save-best FILE] [--out DIR]\n"
    "          genetic-algorithm search of the Vs of every layer of a start model (a layer-model\n"
    "          file, default the initial model of the curve) within +-area (default 50 %), a\n"
    "          layer at most reverse (default 50 %) slower than the one above; --vsh searches Vs\n"
    "          and thickness of three layers over a half-space and fills the best solutions\n"
    "          (--save-best). Generations (default 10), population (100), binary digits (5),\n"
    "          crossover and mutation probabilities (0.7); --seed S repeats a run (default 0:\n"
    "          from the clock); GA.txt, best.txt and pop.txt go to --out DIR (default the\n"
    "          curve's folder)";

// Keeps the generation lines of the searches for standard output.
class GenerationHost : public CliHost {
 public:
  // Generation lines in the order they arrived. RunGa prints them after the search and reads the
  // final misfit from the last one.
  std::vector<std::string> lines;
  void Progress(int x, int y, std::string_view text) override {
    // A search from position 0 tests only the start of the text, so " i=3 ..." is kept while other
    // progress text is passed on without being stored.
    if (text.rfind(" i=", 0) == 0) {
      // The view may not outlive this call, so the text is copied. Trailing blanks and line breaks
      // go because RunGa ends each line itself.
      std::string line(text);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
      lines.push_back(line);
    }
    // Kept lines still reach the base class, so storing them does not take them out of the normal
    // progress display.
    CliHost::Progress(x, y, text);
  }
};

// One numeric option: its command-line name, the dialog field it answers, its inclusive bounds,
// and whether it is parsed as a whole number.
struct Range {
  const char* option;
  const char* label;
  double low, high;
  bool integer;
};

// The fields of the "Genetic Alogorithm" and "Velocity model inversion" dialogs.
constexpr Range kFields[] = {
    {"iterations", "ga.iterations", 1, 100000, true},
    {"population", "ga.population", 1, 10000, true},
    {"digits", "ga.binary_digits", 1, 30, true},
    {"crossover", "ga.crossover", 0, 1, false},
    {"mutation", "ga.mutation", 0, 1, false},
    {"seed", "ga.seed", 0, INT_MAX, true},
    {"reverse", "ga_model.reverse", 0, 100, false},
    {"area", "ga_model.area", 10, 100, false},
};

// Checks the options that were given and stores them as answers to the dialog fields the search
// commands will ask for. An option left out makes no entry in formValues. The first unreadable or
// out-of-range value stops the loop with false, and RunGa then returns 2 before any file is read.
bool GaAnswers(const Args& a, CliHost& host) {
  for (const Range& r : kFields) {
    if (!a.Has(r.option)) continue;
    double v = 0;
    // Whole numbers go through GetInt and are widened to double, so one range check serves both
    // kinds.
    if (r.integer) {
      int i = 0;
      if (!a.GetInt(r.option, i)) return false;
      v = i;
    } else if (!a.GetNumber(r.option, v)) {
      return false;
    }
    // Both ends are allowed: --area 10 passes and --area 9.9 is refused.
    if (v < r.low || v > r.high) {
      std::cerr << "error: --" << r.option << " must lie between " << r.low << " and " << r.high << "\n";
      return false;
    }
    // The dialog field receives the text as typed, not the parsed number, so no digits are lost by
    // formatting it again.
    host.formValues[r.label] = *a.Get(r.option);
  }
  return true;
}

// The value after `key` in a generation line; -1 when absent.
double NumberAfter(const std::string& line, const std::string& key) {
  // Takes the first occurrence of the key and lets atof stop at the first character that is not
  // part of a number: "RMS=0.012 x" with key "RMS=" gives 0.012. A key followed by no number gives
  // 0, not -1.
  const auto at = line.find(key);
  return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + key.size());
}

// Returns 2 for wrong options, 1 when a file or the search fails and 0 on success. Conflicts
// between options are settled first, then the curve is read, the start model is built and
// measured, the search runs, and only then are results printed to standard output. Messages go to
// standard error, so the table can be redirected alone.
int RunGa(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  const bool vsh = a.Has("vsh");
  // The two searches take different settings, so an option of the velocity search is refused here
  // rather than silently ignored.
  if (vsh)
    for (const char* option : {"start", "layers", "depth", "reverse", "area"})
      if (a.Has(option)) {
        std::cerr << "error: --" << option << " belongs to the velocity search; --vsh searches its own ranges\n";
        return 2;
      }
  if (a.Has("start") && (a.Has("layers") || a.Has("depth"))) {
    std::cerr << "error: --start is the model; --layers and --depth shape the initial model instead\n";
    return 2;
  }
  if (a.Has("save-best") && !vsh) {
    std::cerr << "error: --save-best goes with --vsh, the search that fills the best solutions\n";
    return 2;
  }
  // An option can be present with an empty value. Has is tested first, which is what allows Get to
  // be dereferenced.
  for (const char* file : {"start", "save-best"})
    if (a.Has(file) && a.Get(file)->empty()) {
      std::cerr << "error: --" << file << " needs a file name\n";
      return 2;
    }
  GenerationHost host;
  // The host must exist by now, since the checked values are stored in it for the commands called
  // further down.
  if (!GaAnswers(a, host)) return 2;
  if (a.Has("layers")) {
    int layers = 0;
    if (!a.GetInt("layers", layers)) return 2;
    if (layers < 2 || layers > kMaxLayerNodes) {
      std::cerr << "error: --layers must lie between 2 and " << kMaxLayerNodes << "\n";
      return 2;
    }
    // The layer count is written back from the parsed integer, while the depth below keeps the
    // text as typed.
    host.formValues["initial.layers"] = std::to_string(layers);
  }
  if (a.Has("depth")) {
    double depth = 0;
    if (!a.GetNumber("depth", depth)) return 2;
    // Written as a negation so that a NaN, which fails every comparison, is refused as well.
    if (!(depth > 0)) {
      std::cerr << "error: --depth must be above 0\n";
      return 2;
    }
    host.formValues["initial.depth"] = *a.Get("depth");
  }
  const std::filesystem::path curve = a.positional[0];
  if (!InputFileExists(curve) || IsSectionFileFor1D(curve)) return 1;
  const auto folder = OutputFolder(a, curve);
  if (!folder) return 1;

  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = *folder;
  AnalysisData& d = s->data;
  // The host is quiet only while the curve is read. Its messages are printed here and cleared,
  // otherwise the loop after the search would print them a second time.
  host.quiet = true;
  const int n = OpenCurveFile(*s, host, curve, 1);
  for (const auto& m : host.messages) std::cerr << m << "\n";
  host.messages.clear();
  host.quiet = false;
  // Also catches a negative count from a failed read. From here on n is at least 2, so
  // frequency[0] and frequency[n - 1] exist for the summary.
  if (n < 2) {
    std::cerr << "error: " << curve.string() << " gives no curve of at least 2 points to fit\n";
    return 1;
  }
  // The start model and its curve: what the desktop program shows before the search.
  if (auto start = a.Get("start")) {
    if (!LoadLayerModel(*start, d, kMaxLayerNodes)) return 1;
    d.theoryValid = 1;  // the solver form is the model as given
  } else {
    InitialModelCommand(*s, host);
  }
  Compare(*s, host);
  // Measured before the search, because afterwards the session holds the best model and the start
  // misfit could no longer be computed.
  const double startRms = CurveRmse(d);

  const int kept = vsh ? GaVsHCommand(*s, host) : GeneticAlgorithmCommand(*s, host);
  for (const auto& m : host.messages) std::cerr << m << "\n";
  if (kept <= 0) {
    std::cerr << "error: the search did not run to its end\n";
    return 1;
  }
  // An answer that no dialog asked for means an option had no effect, so the run ends with 2
  // before any result is printed.
  if (!host.AllAnswersTaken()) return 2;

  // Read back from the session after the search, so the header also shows settings that were not
  // given as options.
  const GaSettings& g = s->waveform.ga;
  std::printf("# %s: %d points, %.3f - %.3f Hz\n", curve.string().c_str(), n, d.frequency[0], d.frequency[n - 1]);
  std::printf("# %s: population %d, %d generations, %d binary digits, crossover %g, mutation %g, seed %llu\n",
              vsh ? "G.A. inversion (Vs and H)" : "Genetic Algorithm", g.population, s->inversion.lsmIterations,
              g.binaryDigits, g.crossoverProbability, g.mutationProbability,
              static_cast<unsigned long long>(g.seed));
  if (!vsh)
    std::printf("# search area %g %%, allowed velocity reverse %g %%\n", g.searchArea * 100.0,
                g.velocityReverse * 100.0);
  for (const auto& line : host.lines) std::printf("#%s\n", line.c_str());
  // Velocities and thicknesses are held in km/s and km and printed in m/s and m: 0.0123 becomes
  // 12.300.
  std::printf("# RMSE of the start %.3f m/s\n", startRms * 1000.0);
  const std::string last = host.lines.empty() ? std::string() : host.lines.back();
  // The two searches label the misfit differently in their generation lines. If no line was kept,
  // NumberAfter gives -1 and this prints -1000.000.
  std::printf("# RMSE %.3f m/s\n", NumberAfter(last, vsh ? "RMS=" : "Minimum RMS=") * 1000.0);
  if (vsh) {
    const BestSolutionStore& b = d.best;
    // Four velocities but three thicknesses per row, because the half-space at the bottom has no
    // thickness. Ranks count from 0.
    std::printf("# %d best solutions: rank, Vs1..Vs4 (m/s), H1..H3 (m), RMSE (m/s)\n", b.bestCount);
    for (int k = 0; k < b.bestCount; ++k) {
      std::printf("%d", k);
      for (int i = 0; i < 4; ++i) std::printf(" %.3f", b.bestVs[k][i] * 1000.0);
      for (int i = 0; i < 3; ++i) std::printf(" %.3f", b.bestThickness[k][i] * 1000.0);
      std::printf(" %.3f\n", b.bestRms[k] * 1000.0);
    }
  } else if (d.vpFixed == 0) {
    // Vp as the search evaluated the best model.
    for (int i = 0; i < d.layerCount; ++i) d.solverVp[i] = d.vpSlope * d.solverLayers[i].vs + d.vpIntercept;
  }
  std::printf("# the best model\n");
  PrintLayerTable(d);
  if (auto save = a.Get("save-best")) {
    // The save command takes its file name from the host, as if it had been chosen in a dialog.
    // The results are already printed by now, so a failed save loses only the file.
    host.savePath = *save;
    if (SaveBestSolutionsCommand(*s, host) < 0) {
      std::cerr << "error: cannot write " << *save << "\n";
      return 1;
    }
    std::printf("# saved %d solutions to %s\n", d.best.bestCount, save->c_str());
  }
  return 0;
}

// Constructing this object enters the command in the registry that main searches. The first list
// holds switches without a value, the second the options that take one.
const Register reg({"ga", kUsage, {"vsh"}, RunGa,
                    {"start", "layers", "depth", "iterations", "population", "digits", "crossover", "mutation",
                     "seed", "reverse", "area", "save-best", "out"}});

}  // namespace
}  // namespace tavrin::cli
