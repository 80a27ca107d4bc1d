// tavrin-cli fewlayer and best: the few-layer workbench without a window. fewlayer runs
// "Theoretical dispersion curve" on an observed curve, then "L.S.M. inversion" (four layers) or
// "2 layer analysis", optionally from a stored best solution ("Read and plot best solutions",
// "Select model"), and saves the store ("Save best solutions"). best lists a store and prints
// the model "Select model" makes of one of its solutions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "cli/cli.h"
#include "core/session.h"
#include "forward/best_solutions_command.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "inversion/few_layer_command.h"
#include "io/text_scanner.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin::cli {
namespace {

// Runs the dialog-driven few-layer tools by loading a host with preset answers and calling their
// commands on one session. RunFewLayer turns options into form keys; with four layers it computes
// the starting curve, optionally loads a stored solution, inverts and computes the curve again,
// while two layers go straight to the analysis. Model, curve and solution store pass from command
// to command inside the session, so the order of calls matters. RunBest uses the same store
// commands to list a file and show one solution. Results go to standard output, errors to standard
// error.
constexpr const char* kFewLayerUsage =
    "fewlayer OBS.pv [--layers 4|2] [--format standard|firstbreak|result] [--start MODEL.txt]\n"
    "          [--fixed-vp] [--iterations N] [--alpha A] [--beta B] [--epsilon E] [--difference D]\n"
    "          [--best FILE --select K] [--save-best FILE] [--out DIR]\n"
    "          damped least squares of a four-layer model (L.S.M. inversion, default) or a\n"
    "          two-layer one (2 layer analysis) on a curve read as lying on a regular frequency\n"
    "          grid, two numbers a line (--format standard, default; firstbreak: three, the third\n"
    "          ignored); --start is a layer-model file (default the tool's model), the Least Square\n"
    "          Method fields default to 10, 0.2, 1.1, 0.01 and a difference of 0.0001 (0.00001 for\n"
    "          --format result, 0.002 for two layers; km/s or km); --select K starts from solution\n"
    "          K of --best FILE and puts the result back into it; matrix.txt goes to --out DIR\n"
    "          (default the curve's folder)";

constexpr const char* kBestUsage =
    "best FILE [--select K]   list a file of best four-layer solutions; --select K prints the\n"
    "          model Select model makes of solution K (from 0)";

// Prints the iteration lines of the tools on standard output as well as their progress.
class TraceHost : public CliHost {
 public:
  // Kept in order of arrival and printed by RunFewLayer after the run, below the report's heading.
  std::vector<std::string> lines;
  void Progress(int x, int y, std::string_view text) override {
    if (text.rfind(" iter=", 0) == 0) {
      // Trailing blanks and line ends are cut because the report adds its own; the leading blank
      // stays and separates the text from the '#' printed before it.
      std::string line(text);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
      lines.push_back(line);
    }
    CliHost::Progress(x, y, text);
  }
};

// The "Velocity model" answers of a layer-model file: its rows in the dialog's units (km/s, km).
bool StartModelAnswers(const std::filesystem::path& path, CliHost& host) {
  // The file is loaded into a scratch model, so the session stays untouched and the values reach
  // the tools only as dialog answers. A file of more than six layers is refused.
  auto scratch = std::make_unique<AnalysisData>();
  if (!LoadLayerModel(path, *scratch, 6)) return false;
  auto& f = host.formValues;
  f["model.layers"] = std::to_string(scratch->layerCount);
  for (int i = 0; i < scratch->layerCount; ++i) {
    // The form's row keys count from 1, the arrays from 0: layer 0 fills "model.vs.1".
    const std::string n = std::to_string(i + 1);
    // Nine significant digits are enough to bring back any single-precision value unchanged
    // through the text of the answer.
    f["model.vs." + n] = Printf("%.9g", scratch->solverLayers[i].vs);
    f["model.vp." + n] = Printf("%.9g", scratch->solverVp[i]);
    f["model.density." + n] = Printf("%.9g", scratch->solverDensity[i]);
    f["model.thickness." + n] = Printf("%.9g", scratch->solverLayers[i].thickness);
  }
  return true;
}

// The "Least Square Method" answers; a value outside what the tools can use is refused.
bool LeastSquaresAnswers(const Args& a, CliHost& host) {
  struct Field {
    const char* option;
    const char* label;
    double low;
  };
  // low is an exclusive bound, and a negative one marks a field that may be 0. So alpha 0 fails v
  // > 0, while epsilon 0 passes v > -1; epsilon -0.5 passes that too and is stopped by the second
  // half of the test. A nan fails the first half.
  for (const Field& f : {Field{"alpha", "lsq.alpha", 0.0}, Field{"beta", "lsq.beta", 0.0},
                         Field{"epsilon", "lsq.epsilon", -1.0}, Field{"difference", "lsq.difference", 0.0}}) {
    double v = 0;
    if (!a.GetNumber(f.option, v)) return false;
    // GetNumber also succeeds for an absent option, so this test is what leaves the form's own
    // default in place.
    if (!a.Has(f.option)) continue;
    if (!(v > f.low) || (f.low < 0 && v < 0)) {
      std::cerr << "error: --" << f.option << (f.low < 0 ? " must not be below 0\n" : " must be above 0\n");
      return false;
    }
    host.formValues[f.label] = *a.Get(f.option);
  }
  // The 10 only carries an absent option through the range check; the form gets an answer only
  // when the option was given.
  int iterations = 10;
  if (!a.GetInt("iterations", iterations)) return false;
  if (iterations < 0 || iterations > 1000) {
    std::cerr << "error: --iterations must lie between 0 and 1000\n";
    return false;
  }
  if (a.Has("iterations")) host.formValues["lsq.iterations"] = std::to_string(iterations);
  return true;
}

// The tools read "frequency velocity" (standard) or three numbers a line (first-break) with no
// check of the line ends, and keep only the first and last frequency: a curve of another shape
// would be read as something else without a word. Refuses a line of the wrong count and warns
// when the frequencies do not lie on the grid the tools assume.
bool CheckGridCurve(const std::filesystem::path& path, int columns) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    std::cerr << "error: cannot open file " << path.string() << "\n";
    return false;
  }
  std::vector<double> frequencies;
  int lineNo = 0;
  std::size_t start = 0;
  // strtod follows the locale's decimal sign; where that is a comma, "2.5" would be cut at the
  // point and the count of numbers would be wrong.
  ScopedCLocale c;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line end is taken up to the end of the text.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    const char* p = line.c_str();
    int count = 0;
    double first = 0;
    for (;;) {
      char* next = nullptr;
      const double v = std::strtod(p, &next);
      // No progress means no further number. What follows is ignored, so "10 0.35 m" counts two,
      // but "10,0.35" stops at the comma, counts one and is refused.
      if (next == p) break;
      if (count == 0) first = v;
      ++count;
      p = next;
    }
    // Blank lines are skipped but still counted in lineNo, so messages match an editor's
    // numbering. A line of text without numbers is not blank and fails the count below with 0.
    if (count == 0 && line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (count != columns) {
      std::cerr << "error: " << path.string() << ": line " << lineNo << " holds " << count
                << " numbers; this format takes " << columns << " (--format standard: frequency and "
                << "velocity; --format firstbreak: three, the third ignored)\n";
      return false;
    }
    frequencies.push_back(first);
  }
  const std::size_t n = frequencies.size();
  // Two points always lie on an even grid, and leaving here also keeps the code below from an
  // empty list and from dividing by n - 1 = 0.
  if (n < 3) return true;
  const double step = (frequencies.back() - frequencies.front()) / static_cast<double>(n - 1);
  // Each frequency is held against the grid from first to last, not against its neighbour, with 1%
  // of the step allowed. For 5, 6, 7.5, 8 the step is 1 and the third should be 7; being 0.5 off,
  // it draws the warning.
  for (std::size_t i = 0; i < n; ++i)
    if (std::abs(frequencies[i] - (frequencies.front() + step * static_cast<double>(i))) > 0.01 * std::abs(step)) {
      std::cerr << "warning: the frequencies of " << path.string() << " are not evenly spaced; the tool takes "
                << "the velocities on the grid from the first to the last frequency\n";
      // One warning is enough, and the curve is still accepted.
      break;
    }
  return true;
}

void TellMessages(CliHost& host) {
  for (const auto& m : host.messages) std::cerr << m << "\n";
  // Cleared so that the next call, after a later command, prints only what is new.
  host.messages.clear();
}

int RunFewLayer(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kFewLayerUsage << "\n";
    return 2;
  }
  int layers = 4;
  if (!a.GetInt("layers", layers)) return 2;
  if (layers != 4 && layers != 2) {
    std::cerr << "error: --layers must be 4 (L.S.M. inversion) or 2 (2 layer analysis)\n";
    return 2;
  }
  const bool four = layers == 4;
  static const std::map<std::string, std::string> formats = {
      {"standard", "0"}, {"firstbreak", "1"}, {"result", "2"}};
  const std::string format = a.Get("format").value_or("standard");
  if (formats.count(format) == 0) {
    std::cerr << "error: --format must be standard, firstbreak or result\n";
    return 2;
  }
  // The two-layer tool is given no format answer further down, so another format must be refused
  // here and not dropped.
  if (!four && format != "standard") {
    std::cerr << "error: 2 layer analysis reads the standard format only\n";
    return 2;
  }
  if (a.Has("best") != a.Has("select")) {
    std::cerr << "error: --best FILE and --select K go together\n";
    return 2;
  }
  if (a.Has("select") && a.Has("start")) {
    std::cerr << "error: --select K is the start model; --start cannot go with it\n";
    return 2;
  }
  int select = 0;
  if (!a.GetInt("select", select)) return 2;
  // Has is true even for an option whose value is empty. Testing the names here means a bad
  // --save-best ends the command before the inversion and not after it.
  for (const char* file : {"best", "save-best", "start"})
    if (a.Has(file) && a.Get(file)->empty()) {
      std::cerr << "error: --" << file << " needs a file name\n";
      return 2;
    }

  const std::filesystem::path observed = a.positional[0];
  if (!InputFileExists(observed) || IsSectionFileFor1D(observed)) return 1;
  // The result format skips the check, which knows only lines of two or three numbers.
  if (format != "result" && !CheckGridCurve(observed, format == "standard" ? 2 : 3)) return 1;
  TraceHost host;
  if (auto start = a.Get("start"); start && !StartModelAnswers(*start, host)) return 1;
  if (!LeastSquaresAnswers(a, host)) return 2;
  if (a.Has("fixed-vp")) host.formValues["model.vp_fixed"] = "1";
  // Set for four layers only: an answer that no form has a field for would make AllAnswersTaken
  // fail after the run.
  if (four) host.formValues["input.format"] = formats.at(format);
  const auto folder = OutputFolder(a, observed);
  if (!folder) return 1;

  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = *folder;
  AnalysisData& d = s->data;
  host.openPath = observed;
  if (four) {
    // The observed curve and the starting model's curve, as the workbench begins.
    if (TheoreticalCurveCommand(*s, host) != 0 || d.pointCount < 2) {
      TellMessages(host);
      std::cerr << "error: " << observed.string() << " gives no curve of at least 2 points to fit\n";
      return 1;
    }
    if (a.Has("best")) {
      // The host has a single answer for opening files, so it turns to the store only after the
      // command above has read the observed curve.
      host.openPath = *a.Get("best");
      host.formValues["select.model"] = std::to_string(select);
      if (ReadBestSolutionsCommand(*s, host) < 0) {
        TellMessages(host);
        std::cerr << "error: cannot read the best solutions of " << *a.Get("best") << "\n";
        return 1;
      }
      // Selection works on the store just read into the session, so it must follow the read; it
      // replaces the starting model.
      if (SelectModelCommand(*s, host) < 0) {
        std::cerr << "error: " << *a.Get("best") << " holds " << d.best.bestCount
                  << " solutions, counted from 0; there is no solution " << select << "\n";
        return 1;
      }
      // The selected model's curve, whose RMSE the store takes.
      TheoreticalCurveCommand(*s, host);
    }
  }
  TellMessages(host);
  // Taken before the inversion changes the model. With two layers no starting curve has been
  // computed, so there is no value to report.
  const double before = four ? CurveRmse(d) : 0.0;
  const int iterations = four ? LsmInversionCommand(*s, host) : TwoLayerAnalysisCommand(*s, host);
  TellMessages(host);
  if (iterations < 0) {
    std::cerr << "error: " << (four ? "L.S.M. inversion" : "2 layer analysis") << " did not run\n";
    return 1;
  }
  // Which fields exist is known only once the forms have been asked, so this follows the run. It
  // must also come before formValues is cleared, which would hide unused answers.
  if (!host.AllAnswersTaken()) return 2;
  // For two layers this is the first test of the curve's size; the four-layer path made it before
  // inverting.
  if (d.pointCount < 2) {
    std::cerr << "error: " << observed.string() << " gives no curve of at least 2 points to fit\n";
    return 1;
  }
  // The final model's curve, as "Theoretical dispersion curve" shows it after the run.
  host.formValues.clear();
  // An RMSE is never negative, so -1 marks a missing start value and the line for it is left out.
  const double start = four ? before : -1.0;
  TheoreticalCurveCommand(*s, host);
  TellMessages(host);

  std::printf("# %s: %d points, %.3f - %.3f Hz (step %.4f Hz)\n", observed.string().c_str(), d.pointCount,
              d.firstFrequency, d.lastFrequency, d.frequencyStep);
  std::printf("# %s: %d iterations\n", four ? "L.S.M. inversion" : "2 layer analysis", iterations);
  for (const auto& line : host.lines) std::printf("#%s\n", line.c_str());
  if (start >= 0) std::printf("# RMSE of the start %.3f m/s\n", start * 1000.0);
  std::printf("# RMSE %.3f m/s\n", CurveRmse(d) * 1000.0);
  PrintLayerTable(d);
  if (a.Has("best")) std::printf("# solution %d of the store now holds this model\n", d.best.selectedBest);

  // Saved last, so that the store written already holds what the run put into it. A negative count
  // means failure.
  if (auto save = a.Get("save-best")) {
    host.savePath = *save;
    const int written = SaveBestSolutionsCommand(*s, host);
    TellMessages(host);
    if (written < 0) {
      std::cerr << "error: cannot write " << *save << "\n";
      return 1;
    }
    std::printf("# saved %d solutions to %s\n", written, save->c_str());
  }
  return 0;
}

int RunBest(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kBestUsage << "\n";
    return 2;
  }
  int select = 0;
  if (!a.GetInt("select", select)) return 2;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  host.quiet = true;
  host.openPath = path;
  const int n = ReadBestSolutionsCommand(*s, host);
  TellMessages(host);
  if (n < 0) {
    std::cerr << "error: cannot read " << path.string() << "\n";
    return 1;
  }
  // Refers to the session's own store, which the read above filled with n solutions.
  const BestSolutionStore& b = s->data.best;
  std::printf("# %d solutions: index, Vs1..Vs4 (m/s), H1..H3 (m), RMSE (m/s)\n", n);
  // The index printed is the K that --select takes. Velocities and RMSE go from km/s to m/s and
  // thicknesses from km to m, 0.12 becoming 120.000; the fourth layer is the half-space and has no
  // thickness column.
  for (int k = 0; k < n; ++k) {
    std::printf("%d", k);
    for (int i = 0; i < 4; ++i) std::printf(" %.3f", b.bestVs[k][i] * 1000.0);
    for (int i = 0; i < 3; ++i) std::printf(" %.3f", b.bestThickness[k][i] * 1000.0);
    std::printf(" %.3f\n", b.bestRms[k] * 1000.0);
  }
  // Runs after the listing, so a K outside the file still leaves the list on standard output
  // before status 1.
  if (a.Has("select")) {
    host.formValues["select.model"] = std::to_string(select);
    if (SelectModelCommand(*s, host) < 0) {
      std::cerr << "error: there is no solution " << select << " (the file holds " << n << ")\n";
      return 1;
    }
    std::printf("# solution %d as the current model\n", select);
    PrintLayerTable(s->data);
  }
  return 0;
}

// Each name is listed here as well as read in RunFewLayer, since ParseArgs refuses unlisted ones.
// fixed-vp stands apart because it takes no value.
const Register fewLayer({"fewlayer", kFewLayerUsage, {"fixed-vp"}, RunFewLayer,
                         {"layers", "format", "start", "iterations", "alpha", "beta", "epsilon", "difference",
                          "best", "select", "save-best", "out"}});
const Register best({"best", kBestUsage, {}, RunBest, {"select"}});

}  // namespace
}  // namespace tavrin::cli
