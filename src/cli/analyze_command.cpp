// tavrin-cli analyze CURVE.pv: the 1D analysis an analyst runs in the window, answered from
// options: open the curve, "Initial model", "Inversion", "Comparison", "Save analysis result".
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cli/cli.h"
#include "editing/velocity_relations_command.h"
#include "cli/json_writer.h"
#include "cli/progress.h"
#include "core/conversions.h"
#include "core/session.h"
#include "core/units.h"
#include "display/svg_export.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "interpretation/site_numbers.h"
#include "inversion/ensemble.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_command.h"
#include "inversion/inversion1d.h"
#include "inversion/inversion1d_command.h"
#include "inversion/multilayer_inversion.h"
#include "inversion/multilayer_inversion_command.h"
#include "inversion/nvalue_inversion.h"
#include "inversion/nvalue_inversion_command.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/curve_table.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/text_scanner.h"
#include "platform/c_locale.h"
#include "platform/process_start.h"
#include "platform/text_output.h"
#include "tavrin_version.h"

namespace tavrin::cli {
namespace {

// The defaults named here are prose, so a changed default has to be edited here as well.
constexpr const char* kUsage =
    "analyze CURVE.pv [CURVE.pv ...] [--old] [--layers N] [--depth M|auto] [--thickness identical|variable]\n"
    "          [--model linear|homogeneous|depth|nvalue] [--increasing] [--iterations N] [--alpha A]\n"
    "          [--beta B] [--epsilon E] [--regularization R] [--robust] [--quality]\n"
    "          [--min-velocity V] [--max-velocity V] [--nvalue FILE.n] [--jacobian difference|analytic]\n"
    "          [--out DIR] [--verbose] [--ensemble N] [--seed S] [--json FILE] [--csv FILE]\n"
    "          [--fit-nvalue FILE.n | --free-thickness [--fixed-vp]] [--vp-relation A:B] [--nv-relation A:B]\n"
    "          invert an observed curve (velocities in m/s) and save CURVE.rst; several curves run\n"
    "          side by side (one thread each), each into DIR/CURVE/, with a summary table;\n"
    "          the dialogs' defaults: 15 layers, depth 15 m, variable thickness, model depth (the\n"
    "          depth conversion), 10 iterations, alpha 0.2, beta 1, epsilon 0.01, regularization\n"
    "          0.2, no velocity bounds, jacobian difference; --out defaults to the curve's folder,\n"
    "          --ensemble to 0 (none), --seed to 1;\n"
    "          --fit-nvalue fits Vs = b N^a to the curve over the N-value layers of FILE.n (from\n"
    "          a=0.314, b=97; Least Square Method defaults: 10 iterations, alpha 0.2, beta 1,\n"
    "          epsilon 0.1); --free-thickness fits the thicknesses as well (2 to 7 layers, same\n"
    "          defaults, perturbation 1e-4; --fixed-vp keeps Vp and density as the initial model\n"
    "          has them, off by default); --vp-relation sets Vp = max(A Vs + B, 1.8 Vs) (km/s,\n"
    "          default 1.11:1.29), --nv-relation Vs = B N^A (m/s, default 0.314:97) for the run";

// These options take no value. RunAnalyzeMany also consults the list to pass them on as a bare
// --name, so a new flag missing here would reach the child runs as "--name=".
const std::vector<std::string> kFlags = {"old",     "increasing",     "robust",  "quality",
                                         "verbose", "free-thickness", "fixed-vp"};

// Which inversion the run makes: of the velocities, of the N-value relation, or of the
// velocities and thicknesses.
enum class Fit { kVelocities, kNValueRelation, kFreeThickness };

// The iteration lines, a bar on a terminal; every other progress text only with --verbose.
using AnalyzeHost = IterationBarHost;

// One layer of a true model: top, bottom (m; bottom < 0 for the half-space), Vs (m/s).
struct TrueLayer {
  double top, bottom, vs;
};

// "<curve>_model.txt" beside a synthetic curve: one layer per line, "thickness_m vs_m/s ..."
// (further columns ignored), the last line the half-space; lines starting with '#' are comments.
std::vector<TrueLayer> ReadTrueModel(const std::filesystem::path& path) {
  std::vector<TrueLayer> layers;
  std::ifstream in(path);
  std::string line;
  // Running depth of the next layer's top. The lines "2 100", "3 200" and "0 400" become 0 to 2 m,
  // 2 to 5 m and a half-space from 5 m.
  double top = 0.0;
  // sscanf takes its decimal point from the locale, so a thickness such as 2.5 needs the C locale
  // while the lines are read.
  ScopedCLocale c;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    double h = 0, vs = 0;
    if (std::sscanf(line.c_str(), "%lf%lf", &h, &vs) != 2) continue;
    // Not a layer (nan, inf, a negative thickness or velocity): left out rather than printed.
    if (!std::isfinite(h) || !std::isfinite(vs) || h < 0 || vs <= 0) continue;
    layers.push_back({top, top + h, vs});
    top += h;
    // Bounds the list on a file that is not really a model: reading ends once 201 layers are held,
    // and the last of them becomes the half-space.
    if (layers.size() > 200) break;
  }
  // The last line is the half-space whatever thickness it gives; -1 is the mark that TrueVsAt and
  // PrintModel test for.
  if (!layers.empty()) layers.back().bottom = -1.0;
  return layers;
}

// A layer includes its top but not its bottom, so a depth exactly on a boundary gets the velocity
// of the lower layer. A depth no layer holds falls back to the last velocity, and an empty model
// gives 0.
double TrueVsAt(const std::vector<TrueLayer>& t, double depthM) {
  for (const auto& l : t)
    if (depthM >= l.top && (l.bottom < 0 || depthM < l.bottom)) return l.vs;
  return t.empty() ? 0.0 : t.back().vs;
}

// Refuses NaN and infinity as well as the wrong sign, and prints the message itself, so callers
// need only return.
bool Positive(const char* name, double v, bool allowZero = false) {
  if (std::isfinite(v) && (v > 0 || (allowZero && v == 0))) return true;
  std::cerr << "error: --" << name << " must be " << (allowZero ? "0 or more" : "above 0") << "\n";
  return false;
}

// "--vp-relation A:B" and "--nv-relation A:B" into the fields of the "Vp and Vs" and "N and Vs "
// dialogs; false, said on stderr, when malformed.
bool RelationAnswers(const Args& a, std::map<std::string, std::string>& f) {
  // The strings beside each option are the keys under which the dialogs look up their answers,
  // spaces included; they must match the dialogs' field labels exactly.
  const struct {
    const char* option;
    const char* first;
    const char* second;
  } relations[] = {{"vp-relation", "VP=", "* VS +"}, {"nv-relation", "VS=", "* N +"}};
  for (const auto& r : relations) {
    const auto v = a.Get(r.option);
    if (!v) continue;
    const auto colon = v->find(':');
    // Without a colon the whole text becomes x and y stays empty, which the number test rejects. A
    // second colon stays in y, as in "1.11:1.29:3", and is rejected too.
    const std::string x = v->substr(0, colon), y = colon == std::string::npos ? "" : v->substr(colon + 1);
    auto number = [](const std::string& t) {
      ScopedCLocale c;
      char* end = nullptr;
      const double value = std::strtod(t.c_str(), &end);
      // The whole text has to be consumed. The empty check is needed because strtod leaves end on
      // the terminator of an empty string, which would otherwise look like success.
      return !t.empty() && *end == '\0' && std::isfinite(value);
    };
    if (!number(x) || !number(y)) {
      std::cerr << "error: --" << r.option << " wants A:B, two numbers\n";
      return false;
    }
    f[r.first] = x;
    f[r.second] = y;
  }
  return true;
}

// Fills the dialog answers from the options; false on a bad option.
bool SetAnswers(const Args& a, AnalyzeHost& host) {
  // The answers are strings under the dialogs' field names, as if typed there; the commands called
  // later take them from the host. A bad option ends the function with some answers already
  // filled, so a host must not be used after a false result.
  static const std::string kOn = "1";  // a checked box or a chosen radio option
  auto& f = host.formValues;
  if (!RelationAnswers(a, f)) return false;
  // Stays 0 when --layers is absent, which the check for --free-thickness further down relies on.
  int layers = 0;
  if (a.Has("layers")) {
    if (!a.GetInt("layers", layers)) return false;
    if (layers < 2 || layers > kMaxSolverLayers) {
      std::cerr << "error: --layers must lie between 2 and " << kMaxSolverLayers << "\n";
      return false;
    }
    f["initial.layers"] = std::to_string(layers);
  }
  double v = 0;
  // "auto" is left unanswered here because it depends on the curve, which is not open yet;
  // RunAnalyze fills the field once the points are known.
  if (a.Has("depth") && a.Get("depth") != "auto") {
    if (!a.GetNumber("depth", v) || !Positive("depth", v)) return false;
    f["initial.depth"] = a.Get("depth").value();
  }
  if (auto t = a.Get("thickness")) {
    if (*t == "identical") f["initial.thickness.identical"] = kOn;
    else if (*t == "variable") f["initial.thickness.variable"] = kOn;
    else {
      std::cerr << "error: --thickness must be identical or variable\n";
      return false;
    }
  }
  if (auto m = a.Get("model")) {
    static const std::map<std::string, std::string> models = {{"linear", "initial.model.linear"},
                                                              {"homogeneous", "initial.model.homogeneous"},
                                                              {"depth", "initial.model.depth"},
                                                              {"nvalue", "initial.model.nvalue"}};
    auto it = models.find(*m);
    if (it == models.end()) {
      std::cerr << "error: --model must be linear, homogeneous, depth or nvalue\n";
      return false;
    }
    f[it->second] = kOn;
    // Naming the N-value model together with --fit-nvalue is redundant but consistent, so only the
    // other models are refused.
    if (a.Has("fit-nvalue") && *m != "nvalue") {
      std::cerr << "error: --fit-nvalue fits the N-value relation of an N-value model; leave --model out\n";
      return false;
    }
    if (*m == "nvalue" && !a.Has("nvalue") && !a.Has("fit-nvalue")) {
      std::cerr << "error: --model nvalue needs --nvalue FILE (lines of depth m and N-value)\n";
      return false;
    }
  }
  if (a.Has("fit-nvalue")) {
    // The fit needs a model built from N-values, so this choice is made even when --model is
    // absent.
    f["initial.model.nvalue"] = kOn;
    if (a.Has("nvalue") || a.Has("free-thickness") || a.Has("ensemble")) {
      std::cerr << "error: --fit-nvalue names the borehole file itself and goes with neither --nvalue, "
                   "--free-thickness nor --ensemble\n";
      return false;
    }
  }
  if (a.Has("fixed-vp")) {
    if (!a.Has("free-thickness")) {
      std::cerr << "error: --fixed-vp is the free-thickness run's \"Fixed Vp and density\"; it goes with --free-thickness\n";
      return false;
    }
    f["model.vp_fixed"] = kOn;
  }
  if (a.Has("free-thickness")) {
    // Catches only a count given with --layers. A default count that is too large shows up later,
    // when MultiLayerInversionCommand returns something other than 1.
    if (layers > kMaxFreeLayers) {
      std::cerr << "error: --free-thickness inverts at most " << kMaxFreeLayers << " layers\n";
      return false;
    }
    if (a.Has("ensemble")) {
      std::cerr << "error: --ensemble repeats the inversion of the velocities; it does not go with --free-thickness\n";
      return false;
    }
  }
  if (a.Has("increasing")) f["initial.increasing"] = kOn;
  int iterations = 0;
  if (a.Has("iterations")) {
    if (!a.GetInt("iterations", iterations)) return false;
    // Zero iterations are allowed; StillFalling tests for that case before it looks at the
    // history.
    if (iterations < 0 || iterations > 1000) {
      std::cerr << "error: --iterations must lie between 0 and 1000\n";
      return false;
    }
    f["lsq.iterations"] = std::to_string(iterations);
    host.iterations = iterations;
  }
  const std::pair<const char*, const char*> numbers[] = {
      {"alpha", "lsq.alpha"}, {"beta", "lsq.beta"}, {"epsilon", "lsq.epsilon"}, {"regularization", "lsq.regularization"}};
  for (const auto& [name, label] : numbers) {
    if (!a.Has(name)) continue;
    // The last argument is true for every name but beta, so alpha, epsilon and regularization may
    // be 0 while beta must be positive.
    if (!a.GetNumber(name, v) || !Positive(name, v, std::string(name) != "beta")) return false;
    // The text is passed on as typed, not reformatted from v, so no digits are lost on the way to
    // the field.
    f[label] = a.Get(name).value();
  }
  if (a.Has("robust")) f["lsq.robust"] = kOn;
  if (a.Has("quality")) f["lsq.quality"] = kOn;
  // The velocity range bounds the initial model and, as the constraint, the inversion (km/s).
  const std::pair<const char*, std::pair<const char*, const char*>> bounds[] = {
      {"min-velocity", {"initial.min_velocity", "lsq.min_velocity"}}, {"max-velocity", {"initial.max_velocity", "lsq.max_velocity"}}};
  // A bound that was not given stays 0, and the order check after the loop runs only when both are
  // above 0.
  double range[2] = {0.0, 0.0};
  for (int b = 0; b < 2; ++b) {
    const auto& [name, labels] = bounds[b];
    if (!a.Has(name)) continue;
    if (!a.GetNumber(name, v) || !Positive(name, v)) return false;
    range[b] = v;
    // The options are in m/s and the fields in km/s: 150 becomes "0.15". Nine significant digits
    // are enough to carry a float without loss.
    const std::string kms = Printf("%.9g", v * 0.001);
    f.insert_or_assign(labels.first, kms);
    f.insert_or_assign(labels.second, kms);
    // One bound alone is enough to switch the constraint on.
    f["lsq.constraint"] = kOn;
  }
  if (range[0] > 0 && range[1] > 0 && range[0] >= range[1]) {
    std::cerr << "error: --min-velocity must lie below --max-velocity\n";
    return false;
  }
  return true;
}

// The 5-95 % band of an ensemble, m/s per layer; empty without one.
struct Band {
  // Both vectors are filled together, one entry per layer from the top down. The writers index
  // them by layer without a check, so a band that is not empty must cover every layer of the
  // model.
  std::vector<double> p05, p95;
  bool empty() const { return p05.empty(); }
};

// Prints the model in m and m/s from the km and km/s of the data. The band is already in m/s and
// is printed unscaled. Columns for the band and the true model appear only where those exist, in
// the heading and in the rows alike.
void PrintModel(const Session& s, const std::vector<TrueLayer>& truth, const Band& band) {
  const AnalysisData& d = s.data;
  std::printf("# recovered model (%d layers)%s\n", d.layerCount, truth.empty() ? "" : " beside the true one");
  std::printf("# top_m  bottom_m     Vs_m/s   Vp_m/s  density%s%s\n", band.empty() ? "" : "  Vs_p05_m/s  Vs_p95_m/s",
              truth.empty() ? "" : "   true_Vs_m/s");
  for (int i = 0; i < d.layerCount; ++i) {
    const bool half = i == d.layerCount - 1;
    const double top = d.depth[i] * 1000.0, bottom = d.depth[i + 1] * 1000.0;
    char bottomText[32];
    if (half) std::snprintf(bottomText, sizeof bottomText, "%8s", "-");
    else std::snprintf(bottomText, sizeof bottomText, "%8.2f", bottom);
    std::printf("%7.2f  %s  %9.1f %8.1f  %7.3f", top, bottomText, d.vs[i] * 1000.0, d.solverVp[i] * 1000.0,
                d.solverDensity[i]);
    if (!band.empty()) std::printf("  %10.1f  %10.1f", band.p05[i], band.p95[i]);
    if (!truth.empty()) {
      // The true velocity at the middle of the layer (at its top for the half-space).
      std::printf("   %11.1f", TrueVsAt(truth, half ? top : 0.5 * (top + bottom)));
    }
    std::printf("\n");
  }
  if (!truth.empty()) {
    std::printf("# true model\n# top_m  bottom_m     Vs_m/s\n");
    for (const auto& l : truth) {
      if (l.bottom < 0) std::printf("%7.2f  %8s  %9.1f\n", l.top, "-", l.vs);
      else std::printf("%7.2f  %8.2f  %9.1f\n", l.top, l.bottom, l.vs);
    }
  }
}

// The standard deviation (km/s) of each point of the curve as held: from the file's deviation
// column where it has one, else `fallback`.
std::vector<double> FileDeviations(const std::filesystem::path& file, const AnalysisData& d, double fallback) {
  // Stays empty when the file cannot be read or converted, so that the points then depend on the
  // fallback alone.
  std::vector<FrequencyDeviation> given;
  std::string text;
  if (ReadTextFile(file, text))
    if (const auto table = ConvertCurveTable(text)) given = TableDeviations(*table);
  // The span below must not run past the frequency array, whatever point count the data holds.
  const int n = std::clamp(d.pointCount, 0, static_cast<int>(d.frequency.size()));
  return PointDeviations(given, std::span<const float>(d.frequency.data(), static_cast<std::size_t>(n)), fallback);
}

// The layers of d's model with the given velocities (m/s), for the site numbers.
std::vector<SiteLayer> SiteLayersOf(const AnalysisData& d, const std::vector<float>& vsKmS) {
  // Thicknesses are differences of the layer tops, in metres: tops at 0.002 and 0.005 km give 3 m.
  // The last layer gets thickness 0, which marks the half-space.
  std::vector<SiteLayer> layers;
  for (int i = 0; i < d.layerCount; ++i)
    layers.push_back({i + 1 < d.layerCount ? (d.depth[i + 1] - d.depth[i]) * 1000.0 : 0.0, vsKmS[i] * 1000.0});
  return layers;
}

void WriteModelJson(JsonWriter& j, const AnalysisData& d, const Band& band, const InversionSettings& set) {
  // The deviation and resolution are written only when the last inversion left one deviation for
  // each layer of this model. The resolution is read with the same index, so the two lists must be
  // of equal length.
  const bool linearized = static_cast<int>(set.lastBandSd.size()) == d.layerCount;
  j.Key("layers").BeginArray();
  for (int i = 0; i < d.layerCount; ++i) {
    const bool half = i == d.layerCount - 1;
    j.BeginObject().Key("top_m").Float(MFromKm(d.depth[i])).Key("bottom_m");
    // The half-space has no bottom; a null keeps the key present in each layer object.
    if (half) j.Null();
    else j.Float(MFromKm(d.depth[i + 1]));
    j.Key("vs_mps").Float(MFromKm(d.vs[i])).Key("vp_mps").Float(d.solverVp[i] * 1000.0);
    j.Key("density").Float(d.solverDensity[i]);
    if (!band.empty()) j.Key("vs_p05_mps").Float(band.p05[i]).Key("vs_p95_mps").Float(band.p95[i]);
    if (linearized) j.Key("vs_sd_mps").Float(MFromKm(set.lastBandSd[i])).Key("resolution").Float(set.lastResolution[i]);
    j.EndObject();
  }
  j.EndArray();
}

// The optional columns depend on the same two conditions in the heading and in the rows and come
// in the same order; a new column has to be added in both places. The half-space leaves its bottom
// field empty, so its row reads like "5.000,,400.00".
std::string ModelCsv(const AnalysisData& d, const Band& band, const InversionSettings& set) {
  const bool linearized = static_cast<int>(set.lastBandSd.size()) == d.layerCount;
  std::string out = "top_m,bottom_m,vs_mps,vp_mps,density";
  if (linearized) out += ",vs_sd_mps,resolution";
  if (!band.empty()) out += ",vs_p05_mps,vs_p95_mps";
  out += '\n';
  for (int i = 0; i < d.layerCount; ++i) {
    const bool half = i == d.layerCount - 1;
    AppendPrintf(out, "%.3f,", d.depth[i] * 1000.0);
    if (!half) AppendPrintf(out, "%.3f", d.depth[i + 1] * 1000.0);
    AppendPrintf(out, ",%.2f,%.2f,%.4f", d.vs[i] * 1000.0, d.solverVp[i] * 1000.0, d.solverDensity[i]);
    if (linearized) AppendPrintf(out, ",%.2f,%.3f", set.lastBandSd[i] * 1000.0, set.lastResolution[i]);
    if (!band.empty()) AppendPrintf(out, ",%.2f,%.2f", band.p05[i], band.p95[i]);
    out += '\n';
  }
  return out;
}

// The longest wavelength (m) of the observed curve.
double LongestWavelength(const AnalysisData& d) {
  // Points without a positive frequency are skipped, as they have no wavelength. Velocity is in
  // km/s, hence the 1000: 0.3 km/s at 5 Hz is 60 m. A curve with no usable point gives 0.
  const int n = std::clamp(d.pointCount, 0, kMaxPoints);
  double longest = 0.0;
  for (int i = 0; i < n; ++i)
    if (d.frequency[i] > 0.0f) longest = std::max(longest, 1000.0 * d.observedVelocity[i] / d.frequency[i]);
  return longest;
}

// The longest wavelength of the observed curve against the depth of the model's half-space.
void SuggestDepthFor(const AnalysisData& d) {
  // The depth entry of the last layer is the top of the half-space; a model of a single layer
  // passes 0.
  SuggestDepth(LongestWavelength(d), d.layerCount > 1 ? d.depth[d.layerCount - 1] * 1000.0 : 0.0);
}

// A run that used every iteration and whose last step still took more than 1 % off the RMSE
// (from the last evaluated model's to the final model's) has not converged: more iterations
// would fit better.
bool StillFalling(const std::vector<float>& history, int iterations, double finalRms) {
  // The length test separates a run that used up its iterations from one that stopped early, and
  // with the first test it guarantees that back() has an element. With a last value of 20.0 m/s, a
  // final 19.5 counts as still falling since it is below 19.8, while 19.9 does not.
  return iterations > 0 && history.size() == static_cast<std::size_t>(iterations) &&
         finalRms < 0.99 * history.back();
}

// The number after `"key": ` in a JSON text of our own writer; NaN when absent or null.
double JsonNumberAfter(const std::string& json, const std::string& key) {
  // The closing quote, colon and single space are part of the search, so the spacing of the JSON
  // writer matters here. The first match in the text wins.
  const std::string tag = "\"" + key + "\": ";
  const std::size_t p = json.find(tag);
  if (p == std::string::npos) return NAN;
  ScopedCLocale c;
  char* end = nullptr;
  const double v = std::strtod(json.c_str() + p + tag.size(), &end);
  // strtod consumes nothing on "null", so end stays at the start and the result is NaN.
  return end == json.c_str() + p + tag.size() ? NAN : v;
}

// One curve of a batch: where its files go and how its run ended.
struct BatchRun {
  std::filesystem::path curve, folder;
  std::string name;
  // Any value but 0 counts as failed in the summary, so a run that never started, for want of a
  // folder, is reported without special handling.
  int exitCode = -1;
  std::string why;
};

// Several curves: each one analysed by a run of this program on one thread, as many at once as
// --threads says (default: one per core), with its printout, messages, result and side files in
// DIR/<name>/; a summary table at the end.
int RunAnalyzeMany(const Args& a) {
  for (const char* file : {"json", "csv"})
    if (a.Has(file)) {
      std::cerr << "error: --" << file << " names the file of one curve; with several, each curve's folder "
                << "gets NAME.json\n";
      return 2;
    }
  AnalyzeHost probe;  // the options are checked once, before any run
  // A conflict or bad value among the dialog options is thus reported once rather than in the
  // messages of each child run. The probe's answers are dropped, because the children parse the
  // options again.
  if (!SetAnswers(a, probe)) return 2;
  // hardware_concurrency may return 0 when the count is unknown.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (!a.GetInt("threads", jobs)) return 2;
  std::vector<BatchRun> runs;
  std::map<std::string, std::filesystem::path> names;
  for (const auto& p : a.positional) {
    const std::filesystem::path curve = p;
    if (!InputFileExists(curve) || IsSectionFileFor1D(curve)) return 1;
    const std::string name = curve.stem().string();
    // The stem names the folder and the files in it, so two curves with the same stem are refused,
    // as are x.pv and x.txt. On a clash the iterator points at the curve that took the name first.
    if (auto [it, fresh] = names.emplace(name, curve); !fresh) {
      std::cerr << "error: " << it->second.string() << " and " << curve.string() << " would share the folder "
                << name << "; rename one\n";
      return 2;
    }
    const std::filesystem::path base = a.Has("out") ? std::filesystem::path(*a.Get("out")) : curve.parent_path();
    // A bare file name has an empty parent path, which becomes the current folder.
    runs.push_back({curve, (base.empty() ? std::filesystem::path(".") : base) / name, name});
  }
  std::error_code ec;
  // The link leads to the running executable itself, so the children are the same program however
  // it was started and whatever the search path holds.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || self.empty()) {
    std::cerr << "error: cannot find this program's own file to run the analyses\n";
    return 1;
  }
  // Every option but the folder, the thread count and the output files goes to each run.
  std::vector<std::string> common;
  for (const auto& [name, value] : a.options) {
    if (name == "out" || name == "threads" || name == "help") continue;
    // Flags are passed on bare and the rest with their value: "--robust" but "--layers=10".
    // "quiet" is not in kFlags and has to be named here.
    const bool flag = name == "quiet" || std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end();
    common.push_back(flag ? "--" + name : "--" + name + "=" + value);
  }
  // Zero or a negative --threads becomes 1, and no more workers start than there are curves. The
  // list cannot be empty, since this function is reached with at least two curves.
  jobs = std::clamp(jobs, 1, static_cast<int>(runs.size()));
  std::atomic<std::size_t> next{0}, done{0};
  std::mutex printMutex;
  // Each worker claims the next index from the atomic counter until none is left, so a slow curve
  // does not hold up the others and no two threads touch the same BatchRun. The list must not grow
  // while the workers run, because they hold references into it.
  auto work = [&] {
    for (std::size_t k = next++; k < runs.size(); k = next++) {
      BatchRun& r = runs[k];
      std::error_code made;
      std::filesystem::create_directories(r.folder, made);
      // The folder's existence decides, not the error code, so a folder left by an earlier run is
      // used again.
      if (!std::filesystem::is_directory(r.folder)) {
        r.why = "cannot create the folder " + r.folder.string();
      } else {
        std::vector<std::string> args = {"analyze", r.curve.string()};
        args.insert(args.end(), common.begin(), common.end());
        // The parallelism lies in running several children at once, so each is held to one thread.
        args.push_back("--threads=1");
        args.push_back("--out=" + r.folder.string());
        // The summary table is read back from this file after the run.
        args.push_back("--json=" + (r.folder / (r.name + ".json")).string());
        r.exitCode = RunProgram(self, args, r.folder / (r.name + "_analyze.txt"),
                                r.folder / (r.name + "_messages.txt"), &r.why);
      }
      // The lock covers the count and the printing together, so the progress lines appear in
      // counting order and do not mix.
      std::lock_guard<std::mutex> lock(printMutex);
      ++done;
      if (QuietProgress()) continue;
      if (isatty(STDERR_FILENO)) {
        // A bar redrawn in place on a terminal; the failures stay on their own lines.
        const int width = 30, filled = static_cast<int>(width * done / runs.size());
        // Returns to the start of the line and clears it, so that the failure replaces the bar,
        // which is then drawn afresh below it.
        if (r.exitCode != 0) std::cerr << "\r\033[K" << "analyze: " << r.curve.string() << " failed\n";
        std::cerr << "\ranalyze [" << std::string(filled, '#') << std::string(width - filled, '-') << "] " << done
                  << "/" << runs.size() << (done == runs.size() ? "\n" : "") << std::flush;
      } else {
        std::cerr << Printf("analyze: %zu/%zu %s %s\n", done.load(), runs.size(), r.curve.string().c_str(),
                            r.exitCode == 0 ? "done" : "failed");
      }
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < jobs; ++t) workers.emplace_back(work);
  // The summary reads what the workers wrote into the runs, so it must wait until they have ended.
  for (auto& w : workers) w.join();

  int failed = 0;
  std::printf("# %zu curves, results in their folders\n", runs.size());
  std::printf("# file  points  layers  final_rmse_m/s  vs30_m/s\n");
  for (const BatchRun& r : runs) {
    std::string json;
    // A child that reports success but whose JSON cannot be read still counts as failed.
    const bool ok = r.exitCode == 0 && ReadTextFile(r.folder / (r.name + ".json"), json);
    if (!ok) {
      ++failed;
      std::printf("%s  failed: %s\n", r.curve.string().c_str(),
                  !r.why.empty() ? r.why.c_str()
                                 : ("see " + (r.folder / (r.name + "_messages.txt")).string()).c_str());
      continue;
    }
    int layers = 0;
    // WriteModelJson writes this key once per layer, so counting it gives the number of layers
    // without parsing the JSON.
    for (std::size_t p = json.find("\"top_m\""); p != std::string::npos; p = json.find("\"top_m\"", p + 1)) ++layers;
    // NaN where the child wrote null; the table then shows a dash.
    const double vs30 = JsonNumberAfter(json, "vs30_mps");
    std::printf("%s  %d  %d  %.3f  %s\n", r.curve.string().c_str(), static_cast<int>(JsonNumberAfter(json, "points")),
                layers, JsonNumberAfter(json, "final_rmse_mps"),
                std::isfinite(vs30) ? Printf("%.1f", vs30).c_str() : "-");
  }
  if (failed > 0) std::printf("# %d of %zu failed\n", failed, runs.size());
  return failed > 0 ? 1 : 0;
}

// Plays the window's steps in order on one session: open the curve, load N-values, set the
// relations, build the initial model, invert, compare, repeat as an ensemble, save and print. The
// commands find their answers in the host, so the fields must be filled before the command that
// asks for them. Returns 2 for a wrong option and 1 when a step or a needed file fails.
int RunAnalyze(const Args& a) {
  if (a.positional.empty()) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  if (a.positional.size() > 1) return RunAnalyzeMany(a);
  const std::filesystem::path curve = a.positional[0];
  if (!InputFileExists(curve) || IsSectionFileFor1D(curve)) return 1;
  AnalyzeHost host;
  host.verbose = a.Has("verbose");
  if (!SetAnswers(a, host)) return 2;
  // Read and range-checked before the output folder is settled or the curve opened, so a wrong
  // value costs no work.
  int ensembleRuns = 0, seed = 1;
  if (!a.GetInt("ensemble", ensembleRuns) || !a.GetInt("seed", seed)) return 2;
  if (ensembleRuns < 0 || ensembleRuns > 10000) {
    std::cerr << "error: --ensemble must lie between 0 and 10000\n";
    return 2;
  }
  for (const char* file : {"json", "csv"})
    if (a.Has(file) && a.Get(file)->empty()) {
      std::cerr << "error: --" << file << " needs a file name\n";
      return 2;
    }
  const auto folder = OutputFolder(a, curve);
  if (!folder) return 1;
  const std::filesystem::path out = *folder;

  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = out;
  if (!JacobianOption(a, s->inversion.options.jacobian)) return 2;
  const int n = OpenCurveFile(*s, host, curve, a.Has("old") ? 0 : 1);
  // A negative count means the file was not recognised as a curve, while 0 or 1 means it was read
  // but holds too little; the two get different messages.
  if (n < 0) {
    std::cerr << "error: " << curve.string() << " is not a phase velocity curve file "
              << "(its first line does not hold two numbers)\n";
    return 1;
  }
  if (n < 2) {
    std::cerr << "error: " << curve.string() << " holds " << n << " point" << (n == 1 ? "" : "s")
              << "; an inversion needs at least 2\n";
    return 1;
  }
  std::printf("# %s: %d points, %.3f - %.3f Hz\n", curve.string().c_str(), n, s->data.frequency[0],
              s->data.frequency[n - 1]);

  if (a.Get("depth") == "auto") {
    // The depth note's rule: the longest wavelength samples down to about a third of itself.
    const double depth = LongestWavelength(s->data) / 3.0;
    host.formValues["initial.depth"] = Printf("%.6g", depth);
    std::printf("# depth auto: %.2f m, a third of the longest wavelength (%.1f m)\n", depth, 3.0 * depth);
  }

  // SetAnswers has already refused the two options together, so the order of the tests does not
  // matter.
  const Fit fit = a.Has("fit-nvalue")       ? Fit::kNValueRelation
                  : a.Has("free-thickness") ? Fit::kFreeThickness
                                            : Fit::kVelocities;
  // The borehole N-values, for the N-value initial model and the saved result.
  if (auto nFile = a.Has("fit-nvalue") ? a.Get("fit-nvalue") : a.Get("nvalue")) {
    host.openPath = *nFile;
    // Messages are held back while the file is read and then sent to stderr, so that they stay out
    // of the printed results. Clearing the list keeps them from the scan of host.messages near the
    // end of the run.
    host.quiet = true;
    const int pairs = OpenNValueFileCommand(*s, host);
    host.quiet = false;
    for (const auto& m : host.messages) std::cerr << m << "\n";
    host.messages.clear();
    if (pairs <= 0) {
      std::cerr << "error: " << *nFile << (pairs < 0 ? " cannot be opened\n" : " holds no N-values\n");
      return 1;
    }
  }
  // The relations' dialogs, as set before the analysis; the initial model and the inversion use them.
  if (a.Has("vp-relation")) VpRelationCommand(*s, host);
  if (a.Has("nv-relation")) NvRelationCommand(*s, host);
  InitialModelCommand(*s, host);
  if (!a.Has("depth")) SuggestDepthFor(s->data);
  // The copy must be taken between the initial model and the inversion, because the inversion
  // leaves its result in s->data.
  const auto start = std::make_unique<AnalysisData>(s->data);  // the ensemble starts where the run did
  int result = 0;
  ProgressBar bar(ProgressBar::Plain::kEveryStep);
  host.bar = &bar;
  if (fit == Fit::kNValueRelation) {
    // The initial model may have been built another way although the N-value choice was set;
    // fitting the relation would then have no N-value layers to work on.
    if (!NValueInversionEnabled(*s)) {
      std::cerr << "error: the initial model did not come from the N-values of " << *a.Get("fit-nvalue") << "\n";
      return 1;
    }
    result = NValueInversionCommand(*s, host);
  } else if (fit == Fit::kFreeThickness) {
    // This command reports success as 1, not as an iteration number, so the result is set from the
    // iteration setting instead.
    if (MultiLayerInversionCommand(*s, host) != 1) {
      std::cerr << "error: the inversion with free thicknesses did not run (" << s->data.layerCount
                << " layers; it takes 1 to " << kMaxFreeLayers << ")\n";
      return 1;
    }
    result = s->inversion.options.optionIterations;
  } else {
    result = InversionCommand(*s, host);
  }
  bar.Finish();
  // The host was declared before the bar and outlives it, so it must not keep the pointer.
  host.bar = nullptr;
  // Negative results are error codes; otherwise the value is used below as the number of the
  // iteration whose model was kept.
  if (result < 0) {
    std::cerr << "error: the inversion failed (error=" << result
              << "): the dispersion curve of a trial model could not be computed\n";
    return 1;
  }
  // Every dialog of the run has been asked: an option no field took did nothing.
  if (!host.AllAnswersTaken()) return 2;
  // A reference into the session, not a copy, holding the RMSE of the models evaluated during the
  // inversion, in km/s. The final RMSE is worked out separately from the data as Compare leaves
  // them, and it serves the ensemble, the printout and the JSON.
  const auto& history = s->inversion.lastRmsHistory;
  Compare(*s, host);
  const double finalRms = CurveRmse(s->data);

  // The ensemble: the same inversion from noisy curves and perturbed starting models.
  Band band;
  std::vector<double> vs30Runs;
  EnsembleResult ensemble;
  if (ensembleRuns > 0) {
    EnsembleSettings settings;
    settings.runs = ensembleRuns;
    settings.seed = static_cast<std::uint64_t>(seed);
    // Points for which the file gives no deviation get the final RMSE as their noise. Both are in
    // km/s.
    const std::vector<double> sigma = FileDeviations(curve, *start, finalRms);
    ProgressBar runs;
    ensemble = RunEnsemble(*start, InversionRunFrom(s->inversion, s->data), s->inversion.options, sigma, settings,
                           [&](int done) { runs.Show(done, ensembleRuns, Printf("ensemble: %d of %d runs", done, ensembleRuns)); });
    runs.Finish();
    if (ensemble.vs.empty()) {
      std::cerr << "error: every run of the ensemble failed\n";
      return 1;
    }
    // The band is turned into m/s once here, which is why the writers scale the velocities of the
    // model but not the band.
    for (int i = 0; i < s->data.layerCount; ++i) {
      band.p05.push_back(ensemble.p05[i] * 1000.0);
      band.p95.push_back(ensemble.p95[i] * 1000.0);
    }
    // Each run's velocities are combined with the layer depths of the result, which this output
    // takes as common to all runs. A run for which no site numbers can be computed is left out of
    // the percentiles.
    for (const auto& model : ensemble.vs)
      if (auto site = ComputeSiteNumbers(SiteLayersOf(s->data, model))) vs30Runs.push_back(site->vs30);
  }

  host.savePath = out / (curve.stem().string() + ".rst");
  // A failed save is remembered rather than returned at once, so that the model, pictures and
  // tables still come out; the exit status follows at the very end.
  const bool saved = SaveAnalysisResultCommand(*s, host) > 0;

  // Looked for beside the curve, not in the output folder, and optional: without the file the
  // comparison columns are simply dropped.
  const auto truthPath = curve.parent_path() / (curve.stem().string() + "_model.txt");
  PrintModel(*s, std::filesystem::is_regular_file(truthPath) ? ReadTrueModel(truthPath) : std::vector<TrueLayer>{},
             band);
  std::printf("# RMSE history (m/s), one value per evaluated model\n");
  for (size_t h = 0; h < history.size(); ++h) std::printf("%3zu %10.3f\n", h, history[h] * 1000.0);
  std::printf("# final RMSE %.3f m/s\n", finalRms * 1000.0);
  if (fit == Fit::kNValueRelation)
    std::printf("# N-value relation a=%f b=%f (Vs = b N^a m/s)\n", s->data.nvExponent, s->data.nvFactor);
  std::vector<float> centralVs;
  // Narrowed to float because SiteLayersOf takes the same type as the models of the ensemble.
  for (int i = 0; i < s->data.layerCount; ++i) centralVs.push_back(static_cast<float>(s->data.solverLayers[i].vs));
  const auto site = ComputeSiteNumbers(SiteLayersOf(s->data, centralVs));
  if (site) {
    if (vs30Runs.empty()) std::printf("# Vs30 %.1f m/s\n", site->vs30);
    else
      std::printf("# Vs30 %.1f m/s (5-95 %%: %.1f - %.1f m/s)\n", site->vs30, Percentile(vs30Runs, 5),
                  Percentile(vs30Runs, 95));
  }
  if (ensembleRuns > 0)
    std::printf("# ensemble of %d runs (seed %d)%s\n", ensembleRuns, seed,
                ensemble.failed ? Printf(", %d failed and left out", ensemble.failed).c_str() : "");
  if (saved) std::printf("# saved %s\n", host.savePath->string().c_str());
  if (!ensemble.vs.empty()) {
    // Every run's model beside the result, for `site` and for other programs: one row per run.
    const auto path = out / (curve.stem().string() + "_ensemble.csv");
    // The file starts with two comment lines, the second listing the layer tops as "# 0.000 2.000
    // 5.000", followed by the column names and then one row per successful run.
    std::string text = "# Vs (m/s) of each layer of the ensemble's runs; the layer tops (m):\n#";
    for (int i = 0; i < s->data.layerCount; ++i) AppendPrintf(text, " %.3f", s->data.depth[i] * 1000.0);
    text += "\n";
    for (int i = 0; i < s->data.layerCount; ++i) AppendPrintf(text, "%svs%d_mps", i ? "," : "", i + 1);
    text += "\n";
    for (const auto& model : ensemble.vs) {
      for (std::size_t i = 0; i < model.size(); ++i) AppendPrintf(text, "%s%.2f", i ? "," : "", model[i] * 1000.0);
      text += "\n";
    }
    std::string error;
    // A failed write of this side file is a warning and leaves the exit status alone, as with the
    // pictures below.
    if (SaveFileAtomically(path, text, &error)) std::printf("# ensemble %s\n", path.string().c_str());
    else std::cerr << "warning: cannot write " << path.string() << ": " << error << "\n";
  }
  std::string pictureError;
  for (const auto& picture : WriteAnalysisPictures(*s, out, curve.stem().string(), &pictureError))
    std::printf("# picture %s\n", picture.string().c_str());
  if (!pictureError.empty()) std::cerr << "warning: cannot write " << pictureError << "\n";
  bool gaussFailed = false;
  // The solver's failure is recognised by the exact text of its message, so rewording that message
  // would silently disable this check. By now the result and pictures have been dealt with, but
  // --json and --csv are not written.
  for (const auto& m : host.messages) gaussFailed = gaussFailed || m == "Fatal error in Gauss Elimination";
  if (gaussFailed) {
    std::cerr << "error: the normal equations could not be solved (status " << result
              << "); the model shown is the last one evaluated\n";
    return 1;
  }
  // The velocity inversion keeps its iteration count in other settings than the two other fits, so
  // the count has to come from the set that was really used.
  const int iterationsAsked = fit == Fit::kVelocities ? s->inversion.lsmIterations : s->inversion.options.optionIterations;
  // The first history entry has index 0, so size - 1 is the iteration at which the error rose, and
  // result is the earlier one whose model was kept.
  if (host.misfitRose && !history.empty())
    std::printf("# stopped at iteration %zu: the RMSE increased; the model of iteration %d is kept\n",
                history.size() - 1, result);
  else if (StillFalling(history, iterationsAsked, finalRms))
    std::cerr << Printf("warning: the RMSE still fell at the last iteration (%.3f to %.3f m/s); more "
                        "--iterations would fit better\n",
                        history.back() * 1000.0, finalRms * 1000.0);
  if (auto json = a.Get("json")) {
    const AnalysisData& d = s->data;
    // RunAnalyzeMany searches this text for "points", "top_m", "final_rmse_mps" and "vs30_mps";
    // renaming one of these keys requires the same change there.
    JsonWriter j;
    j.BeginObject().Key("tavrin_version").String(kVersion);
    j.Key("file").String(curve.string()).Key("points").Integer(d.pointCount);
    WriteModelJson(j, d, band, s->inversion);
    j.Key("rmse_history_mps").BeginArray();
    for (float h : history) j.Float(MFromKm(h));
    j.EndArray().Key("final_rmse_mps").Float(finalRms * 1000.0);
    j.Key("vs30_mps");
    if (site) j.Float(site->vs30);
    else j.Null();
    // The percentiles appear only when at least one ensemble run yielded a Vs30, so their keys may
    // be missing, whereas vs30_mps is present and may be null.
    if (!vs30Runs.empty())
      j.Key("vs30_p05_mps").Float(Percentile(vs30Runs, 5)).Key("vs30_p95_mps").Float(Percentile(vs30Runs, 95));
    const InversionSettings& set = s->inversion;
    if (fit == Fit::kNValueRelation)
      j.Key("nvalue_relation").BeginObject().Key("exponent").Float(d.nvExponent).Key("factor").Float(d.nvFactor).EndObject();
    j.Key("settings").BeginObject();
    j.Key("layers").Integer(d.layerCount).Key("depth_m").Float(d.initialModelDepth);
    // Same split as for iterationsAsked: the velocity fit reports the lsm values, and the other
    // two fits report the option values and have no regularization, robust or quality entry.
    if (fit == Fit::kVelocities) {
      j.Key("iterations").Integer(set.lsmIterations).Key("alpha").Float(set.lsmAlpha);
      j.Key("beta").Float(set.lsmBeta).Key("epsilon").Float(set.lsmEpsilon);
      j.Key("regularization").Float(set.lsmRegularization);
      j.Key("robust").Bool(set.options.robust != 0).Key("quality").Bool(set.options.weightByQuality != 0);
    } else {
      j.Key("iterations").Integer(set.options.optionIterations).Key("alpha").Float(set.options.optionAlpha);
      j.Key("beta").Float(set.options.optionBeta).Key("epsilon").Float(set.options.optionEpsilon);
    }
    if (ensembleRuns > 0) j.Key("ensemble").Integer(ensembleRuns).Key("seed").Integer(seed);
    // Indexed by the value of Fit, so the order must follow the enum.
    static const char* const kFits[] = {"velocities", "nvalue_relation", "free_thickness"};
    j.Key("inversion").String(kFits[static_cast<int>(fit)]);
    j.EndObject().EndObject();
    // Failure here ends the run before the CSV is attempted.
    if (!WriteJsonFile(*json, j.Text())) return 1;
  }
  if (auto csv = a.Get("csv")) {
    std::string error;
    // The target is named by the user and taken as given, not placed in the output folder.
    if (!SaveFileAtomically(*csv, ModelCsv(s->data, band, s->inversion), &error)) {
      std::cerr << "error: cannot write " << *csv << ": " << error << "\n";
      return 1;
    }
  }
  if (!saved) return 1;
  return 0;
}

// A constant at namespace scope, so it is constructed during the program's start-up and needs no
// call elsewhere in this file. An option that takes a value has to be added to the list below, one
// without a value to kFlags.
const Register reg({"analyze", kUsage, kFlags, RunAnalyze,
                    {"layers", "depth", "thickness", "model", "iterations", "alpha", "beta", "epsilon", "regularization", "min-velocity", "max-velocity", "nvalue", "jacobian", "out",
                     "ensemble", "seed", "json", "csv", "fit-nvalue", "vp-relation", "nv-relation"}});

}  // namespace
}  // namespace tavrin::cli
