// tavrin-cli analyze2d LINE.pvs: the 2D analysis an analyst runs in the window, answered from
// options: open the multi-curve file, "Initial model" of the 2D menu, "Inversion (2D:All data)"
// (or "Inversion (2D)" curve by curve), "Save phase velocity curves as a Kelvotar file".

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "cli/analyze2d_ensemble.h"
#include "cli/cli.h"
#include "cli/json_writer.h"
#include "cli/progress.h"
#include "core/session.h"
#include "display/picture_file.h"
#include "display/section_picture.h"
#include "editing/point_compaction.h"
#include "inversion/initial_model.h"
#include "inversion/initial_model_2d.h"
#include "inversion/initial_model_2d_command.h"
#include "inversion/inversion_2d.h"
#include "inversion/inversion_2d_command.h"
#include "inversion/multilayer_inversion.h"
#include "inversion/multilayer_inversion_command.h"
#include "inversion/nvalue_inversion.h"
#include "inversion/nvalue_inversion_command.h"
#include "inversion/section_ensemble.h"
#include "inversion/section_theory_2d.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "platform/text_output.h"
#include "tavrin_version.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "analyze2d LINE.pvs [--every N] [--layers N] [--depth M|auto] [--thickness identical|variable]\n"
    "          [--model linear|homogeneous|depth|nvalue] [--increasing] [--no-fill] [--iterations N]\n"
    "          [--alpha A] [--beta B] [--epsilon E] [--regularization R] [--horizontal H]\n"
    "          [--min-velocity V] [--max-velocity V] [--per-curve] [--previous] [--out DIR] [--verbose]\n"
    "          [--jacobian difference|analytic] [--memory-limit MB] [--ensemble N] [--seed S]\n"
    "          [--json FILE] [--nvalue FILE.n [--distance M]] [--fit-nvalue | --free-thickness [--fixed-vp]]\n"
    "          invert a line of curves (velocities in m/s) and save LINE_2d.pvs; --ensemble: the\n"
    "          5-95 % band of every cell in LINE_2d_band.csv and LINE_2d_band.svg; --nvalue adds a\n"
    "          borehole at M m along the line (default 0); --fit-nvalue fits Vs = b N^a to the\n"
    "          curves paired with a borehole (from a=0.314, b=97) and fills the other columns;\n"
    "          --free-thickness fits one velocity profile and each column's thicknesses (at most\n"
    "          7 layers); both take the Least Square Method defaults (10 iterations, alpha 0.2,\n"
    "          beta 1, epsilon 0.1); --fixed-vp keeps the free-thickness run's Vp and density\n"
    "          (off by default)";

// These titles are keys into the host's dialogAnswers and must match the titles under which the
// commands ask their dialogs.
constexpr const char* kInitialDialog = "Initial model for inversion";
constexpr const char* kLsmDialog = "Least Square Method";
constexpr const char* kHorizontalDialog = "Horizontal regularization";
constexpr const char* kPerCurveDialog = "MASW inversion";
const std::string kOn = "1";  // a checked box or a chosen radio option

// The joint run drives the bar itself, the curve-by-curve run by the curves it has done; the
// other runs' iteration lines do on a terminal.
class Analyze2DHost : public IterationBarHost {
 public:
  // RunAnalyze2D sets this for the curve-by-curve run alone; in the joint run the bar is moved by
  // control.onIteration, and a second source would disturb it.
  bool curveBar = false;

  // A new range restarts the count, so a later progress window begins at its first step again.
  void ProgressWindowRange(int steps) override {
    windowSteps_ = steps;
    windowDone_ = 0;
  }
  void ProgressWindowStep() override {
    // Steps are counted even when nothing is drawn. The bar pointer is tested because RunAnalyze2D
    // sets it just before the inversion and clears it afterwards.
    ++windowDone_;
    if (curveBar && bar) bar->Show(windowDone_, windowSteps_, Printf("curve %d of %d", windowDone_, windowSteps_));
  }

 private:
  int windowSteps_ = 0, windowDone_ = 0;
};

// Both bounds are allowed values. The message names the option, so callers need only return false.
bool InRange(const char* name, double v, double lo, double hi) {
  if (std::isfinite(v) && v >= lo && v <= hi) return true;
  std::cerr << "error: --" << name << " must lie between " << lo << " and " << hi << "\n";
  return false;
}

// Fills the dialog answers from the options; false on a bad option.
bool SetAnswers(const Args& a, Analyze2DHost& host) {
  // The references, and the pointers taken from them in the table below, stay in use while more
  // dialogs are added to dialogAnswers, so that container must keep references valid on insertion,
  // as std::map does.
  auto& initial = host.dialogAnswers[kInitialDialog];
  auto& lsm = host.dialogAnswers[kLsmDialog];
  struct NumberOption {
    const char* name;
    std::map<std::string, std::string>* dialog;
    const char* label;
    double lo, hi;
  };
  // Each row ties an option to the dialog and field it answers, with its inclusive limits. The
  // lower limit of beta lies above zero, while alpha and epsilon may be zero.
  const NumberOption numbers[] = {
      {"layers", &initial, "initial.layers", 2, 50},
      {"iterations", &lsm, "lsq.iterations", 0, 1000},
      {"alpha", &lsm, "lsq.alpha", 0, 1.0e6},
      {"beta", &lsm, "lsq.beta", 1.0e-6, 1.0e6},
      {"epsilon", &lsm, "lsq.epsilon", 0, 1.0e6},
      {"regularization", &lsm, "lsq.regularization", 0, 1.0e6},
      {"horizontal", &host.dialogAnswers[kHorizontalDialog], "horizontal.regularization", 0, 1.0e6},
  };
  // "auto" gets no answer here because it needs the curves; RunAnalyze2D fills it in after the
  // line is opened.
  if (a.Has("depth") && a.Get("depth") != "auto") {
    double v = 0;
    if (!a.GetNumber("depth", v) || !InRange("depth", v, 0.001, 1.0e6)) return false;
    initial["initial.depth"] = *a.Get("depth");
  }
  // A distance without --nvalue is refused, since it has no borehole to place.
  if (a.Has("distance")) {
    double v = 0;
    if (!a.GetNumber("distance", v)) return false;
    if (!a.Has("nvalue")) {
      std::cerr << "error: --distance places the borehole of --nvalue\n";
      return false;
    }
    host.dialogAnswers["Distance"]["borehole.distance"] = *a.Get("distance");
  }
  const bool fit = a.Has("fit-nvalue"), free = a.Has("free-thickness");
  if (fit && free) {
    std::cerr << "error: --fit-nvalue and --free-thickness are two different inversions; choose one\n";
    return false;
  }
  // These options change the joint or the curve-by-curve inversion, so they are refused rather
  // than ignored by the two other fits.
  for (const char* other : {"per-curve", "previous", "ensemble"})
    if ((fit || free) && a.Has(other)) {
      std::cerr << "error: --" << other << " goes with the velocity inversions, not with --"
                << (fit ? "fit-nvalue" : "free-thickness") << "\n";
      return false;
    }
  if (fit) {
    if (a.Has("model") && a.Get("model") != "nvalue") {
      std::cerr << "error: --fit-nvalue fits the N-value relation of an N-value model; leave --model out\n";
      return false;
    }
    // The relation fit needs the N-value initial model, so it is chosen here without --model; an
    // explicit "--model nvalue" says the same and passes.
    initial["initial.model.nvalue"] = kOn;
  }
  if (a.Has("fixed-vp")) {
    if (!free) {
      std::cerr << "error: --fixed-vp is the free-thickness run's \"Fixed Vp and density\"; it goes with --free-thickness\n";
      return false;
    }
    host.dialogAnswers["Velocity model"]["model.vp_fixed"] = kOn;
  }
  // A tighter limit than the 50 of the table: 8 layers pass for a joint run but not here, where
  // the usage text allows 7. Without --layers nothing is checked at this point, and RunAnalyze2D
  // looks at the layer count after the run.
  if (free && a.Has("layers")) {
    int layers = 0;
    if (!a.GetInt("layers", layers)) return false;
    if (layers > kMaxFreeLayers) {
      std::cerr << "error: --free-thickness inverts at most " << kMaxFreeLayers << " layers\n";
      return false;
    }
  }
  for (const auto& o : numbers) {
    double v = 0;
    // An option that is not given leaves no answer, so the dialog keeps its own default. One that
    // is given is checked as a number but handed on as the text the user typed.
    if (!a.Has(o.name)) continue;
    if (!a.GetNumber(o.name, v) || !InRange(o.name, v, o.lo, o.hi)) return false;
    (*o.dialog)[o.label] = a.Get(o.name).value();
  }
  const std::map<std::string, std::string> thickness = {{"identical", "initial.thickness.identical"}, {"variable", "initial.thickness.variable"}};
  const std::map<std::string, std::string> models = {{"linear", "initial.model.linear"},
                                                     {"homogeneous", "initial.model.homogeneous"},
                                                     {"depth", "initial.model.depth"},
                                                     {"nvalue", "initial.model.nvalue"}};
  // Both options work alike: the word picks a radio button, whose label is answered with kOn. The
  // loop holds pointers to the two maps, and an unknown word lists the map's keys, which come in
  // alphabetical order.
  for (const auto& [name, choices] : {std::pair{"thickness", &thickness}, std::pair{"model", &models}}) {
    auto value = a.Get(name);
    if (!value) continue;
    auto it = choices->find(*value);
    if (it == choices->end()) {
      std::cerr << "error: --" << name << " must be one of:";
      for (const auto& c : *choices) std::cerr << " " << c.first;
      std::cerr << "\n";
      return false;
    }
    initial[it->second] = kOn;
  }
  if (a.Has("increasing")) initial["initial.increasing"] = kOn;
  // Answered in both cases, so the result does not depend on how the dialog presets this box.
  initial["initial.horizontal_interpolation"] = a.Has("no-fill") ? "0" : kOn;
  host.dialogAnswers[kPerCurveDialog]["per_curve.previous"] = a.Has("previous") ? kOn : "0";
  // The velocity range bounds the initial model and, as the constraint, the inversion (km/s).
  double range[2] = {0.0, 0.0};
  for (const auto& [name, labels] : {std::pair{"min-velocity", std::pair{"initial.min_velocity", "lsq.min_velocity"}},
                                     std::pair{"max-velocity", std::pair{"initial.max_velocity", "lsq.max_velocity"}}}) {
    double v = 0;
    if (!a.Has(name)) continue;
    // The limits are in m/s, as the user types them; the conversion to km/s follows.
    if (!a.GetNumber(name, v) || !InRange(name, v, 1.0, 1.0e5)) return false;
    // The comparison serves as the index: false puts a minimum into range[0], true a maximum into
    // range[1].
    range[std::string(name) == "max-velocity"] = v;
    // 150 m/s becomes the text "0.15", which answers both the initial model's field and the
    // inversion's.
    const std::string kms = Printf("%.9g", v * 0.001);
    initial[labels.first] = kms;
    lsm[labels.second] = kms;
    // One bound is enough to switch the constraint on; the other bound then keeps the dialog's
    // default.
    lsm["lsq.constraint"] = kOn;
  }
  // Zero stands for "not given", which is unambiguous because InRange accepts nothing below 1 m/s.
  // The order is therefore tested when both bounds are present.
  if (range[0] > 0 && range[1] > 0 && range[0] >= range[1]) {
    std::cerr << "error: --min-velocity must lie below --max-velocity\n";
    return false;
  }
  return true;
}

// Keeps curves 0, n, 2n, ... of the section, in order.
void KeepEveryNthCurve(SectionModel& m, int n) {
  if (n <= 1) return;
  int kept = 0;
  // Works in place because kept never passes k, so no curve is overwritten before it is read. With
  // 7 curves and n = 3, curves 0, 3 and 6 become 0, 1 and 2.
  for (int k = 0; k < m.curveCount; k += n, ++kept) {
    m.curvePosition[kept] = m.curvePosition[k];
    m.curveSpread[kept] = m.curveSpread[k];
    m.curvePointCount[kept] = m.curvePointCount[k];
    for (int i = 0; i < m.curvePointCount[k]; ++i) CopySectionPoint(m, k, i, kept, i);
  }
  // Set last, since the loop above runs to the old count. Entries beyond the new count keep their
  // old contents and must not be read.
  m.curveCount = kept;
}

// Returns the pooled final RMSE (km/s), NaN when no curve has one.
double PrintRmse(const SectionModel& m, const std::vector<double>& before, const std::vector<double>& after) {
  std::printf("# curve  midpoint_m  points  RMSE_initial_m/s  RMSE_final_m/s\n");
  double sum = 0.0;
  int points = 0;
  for (int k = 0; k < m.curveCount; ++k) {
    // A negative RMSE marks a curve without a value and is shown as "failed"; the others go from
    // km/s to m/s.
    const auto show = [](double v) { return v < 0 ? std::string("failed") : Printf("%.2f", v * 1000.0); };
    std::printf("%7d  %10.2f  %6d  %16s  %14s\n", k, m.curvePosition[k] + 0.5 * m.curveSpread[k],
                m.curvePointCount[k], show(before[k]).c_str(), show(after[k]).c_str());
    if (after[k] >= 0) {
      // Squaring an RMSE and multiplying by its points gives back the sum of squared misfits, so
      // long curves weigh more. With 10 m/s over 10 points and 20 m/s over 30, the pooled value is
      // the root of 0.013 / 40, about 18.03 m/s, not the plain mean of 15.
      sum += after[k] * after[k] * m.curvePointCount[k];
      points += m.curvePointCount[k];
    }
  }
  // Avoids dividing by zero; Section2DJson writes the NaN as null.
  if (points == 0) return NAN;
  std::printf("# pooled final RMSE %.2f m/s over %d points\n", std::sqrt(sum / points) * 1000.0, points);
  return std::sqrt(sum / points);
}

// Layers down, at most 12 columns across, Vs in m/s; depths of the first column.
void PrintSection(const SectionModel& m) {
  const int columns = m.boundaryColumnCount, layers = m.layerNodes;
  if (columns == 0 || layers == 0) return;
  const int shown = std::min(columns, 12);
  std::vector<int> pick;
  // Spreads the columns evenly and keeps the first and the last. With 25 columns, c * 24 / 11
  // picks 0, 2, 4, 6, 8, 10, 13, 15, 17, 19, 21 and 24; with 12 or fewer it picks them all. A
  // single column is handled apart because shown - 1 would be zero.
  for (int c = 0; c < shown; ++c) pick.push_back(shown == 1 ? 0 : c * (columns - 1) / (shown - 1));
  std::printf("# Vs section (m/s): layers down, columns at their midpoints across\n");
  std::printf("%8s %8s", "top_m", "bottom_m");
  for (int k : pick) std::printf(" %7.1f", m.boundaryX[k][0]);
  std::printf("\n");
  for (int l = 0; l < layers; ++l) {
    // Adding 0 turns the -0 of the surface node into 0.
    const double top = 0.0 - m.boundaryElevation[pick[0]][l] + 0.0, bottom = 0.0 - m.boundaryElevation[pick[0]][l + 1];
    // The last layer is the half-space, so it has no bottom to print.
    if (l == layers - 1) std::printf("%8.2f %8s", top, "-");
    else std::printf("%8.2f %8.2f", top, bottom);
    for (int k : pick) std::printf(" %7.0f", m.columnVs[k][l] * 1000.0);
    std::printf("\n");
  }
}

// The colour section beside the saved line; a section that cannot be drawn is only reported.
void WriteSectionPictureBeside(const Session& s, const std::string& lineId, const std::filesystem::path& file) {
  SectionPictureOptions options;
  options.lineId = lineId;
  // Receives the reason from either the drawing or the file writing. DrawSectionPicture reports
  // success as 0, while WritePicture expects true, hence the comparison in the callback.
  std::string why;
  if (WritePicture(file, [&](Canvas& c) { return DrawSectionPicture(s, c, options, nullptr, &why) == 0; }, &why))
    std::printf("# section picture %s\n", file.string().c_str());
  else
    std::cerr << "note: no section picture: " << why << "\n";
}

// The longest wavelength (m) of any curve of the line.
double LongestWavelength(const SectionModel& sec) {
  // Wavelength is velocity over frequency: 300 m/s at 5 Hz is 60 m. Points with a frequency of
  // zero or less are passed over, and a line without usable points gives 0.
  double longest = 0.0;
  for (int k = 0; k < sec.curveCount; ++k)
    for (int i = 0; i < sec.curvePointCount[k]; ++i)
      if (sec.curveFrequency[k][i] > 0.0f)
        longest = std::max(longest, double{sec.curveVelocity[k][i]} / sec.curveFrequency[k][i]);
  return longest;
}

// Which inversion the run makes.
enum class Fit { kJoint, kPerCurve, kNValueRelation, kFreeThickness };

// The 2D result for other programs, in the terms of analyze's JSON: the columns with their
// positions and layers, the RMSE of every curve, the run's RMSE history and its settings.
std::string Section2DJson(const Session& s, const std::filesystem::path& line, Fit fit,
                          const std::vector<double>& before, const std::vector<double>& after,
                          const std::vector<double>& history, double pooled, int ensembleRuns, int seed) {
  const SectionModel& m = s.section;
  const InversionSettings& set = s.inversion;
  // The ensemble's band, when one was run for this section.
  std::vector<float> widths;
  // SectionBandWidths is asked only after an ensemble run; if it gives no widths, the band keys
  // are left out of the JSON.
  const bool band = ensembleRuns > 0 && SectionBandWidths(s, widths);
  JsonWriter j;
  j.BeginObject().Key("tavrin_version").String(kVersion).Key("file").String(line.string());
  j.Key("curves").BeginArray();
  for (int k = 0; k < m.curveCount; ++k) {
    j.BeginObject().Key("index").Integer(k).Key("position_m").Float(m.curvePosition[k]);
    j.Key("spread_m").Float(m.curveSpread[k]).Key("midpoint_m").Number(m.curvePosition[k] + 0.5 * m.curveSpread[k]);
    j.Key("points").Integer(m.curvePointCount[k]);
    j.Key("initial_rmse_mps");
    // A curve without a value, shown as "failed" in the printed table, becomes null here. The
    // index is also checked against the size of the list.
    if (k < static_cast<int>(before.size()) && before[k] >= 0) j.Number(before[k] * 1000.0);
    else j.Null();
    j.Key("final_rmse_mps");
    if (k < static_cast<int>(after.size()) && after[k] >= 0) j.Number(after[k] * 1000.0);
    else j.Null();
    j.EndObject();
  }
  j.EndArray();
  // Depths below each column's own surface node; the half-space has no bottom.
  j.Key("columns").BeginArray();
  for (int c = 0; c < m.boundaryColumnCount; ++c) {
    const int layers = m.layerNodes;
    j.BeginObject().Key("index").Integer(c).Key("position_m").Float(m.boundaryX[c][0]);
    j.Key("elevation_m").Float(m.boundaryElevation[c][0]).Key("layers").BeginArray();
    for (int l = 0; l < layers; ++l) {
      // Depth is the surface elevation minus the node's: a surface at 12 m and a node at 7 m give
      // 5 m. PrintSection instead measures down from elevation 0, so the two differ where the
      // surface is not at 0.
      j.BeginObject().Key("top_m").Float(m.boundaryElevation[c][0] - m.boundaryElevation[c][l] + 0.0f).Key("bottom_m");
      if (l == layers - 1) j.Null();
      else j.Float(m.boundaryElevation[c][0] - m.boundaryElevation[c][l + 1]);
      j.Key("vs_mps").Float(m.columnVs[c][l] * 1000.0f);
      // The band arrays have their own column and layer counts, so cells outside them get no band.
      if (band && c < set.lastSectionColumns && l < set.lastSectionLayers) {
        // Cells are stored column after column: with 6 layers, layer 3 of column 2 is cell 2 * 6 +
        // 3 = 15.
        const std::size_t cell = static_cast<std::size_t>(c) * set.lastSectionLayers + l;
        j.Key("vs_p05_mps").Float(set.lastSectionP05[cell] * 1000.0f).Key("vs_p95_mps").Float(set.lastSectionP95[cell] * 1000.0f);
        j.Key("relative_width").Float(widths[cell]);
      }
      j.EndObject();
    }
    j.EndArray().EndObject();
  }
  j.EndArray();
  j.Key("rmse_history_mps").BeginArray();
  for (double h : history) j.Float(h * 1000.0);
  j.EndArray().Key("final_rmse_mps");
  // JSON has no NaN, which PrintRmse returns when no curve has a value.
  if (std::isfinite(pooled)) j.Float(pooled * 1000.0);
  else j.Null();
  if (fit == Fit::kNValueRelation)
    j.Key("nvalue_relation").BeginObject().Key("exponent").Float(s.data.nvExponent).Key("factor").Float(s.data.nvFactor).EndObject();
  j.Key("settings").BeginObject().Key("layers").Integer(m.layerNodes).Key("depth_m").Float(s.data.initialModelDepth);
  // The curve-by-curve run reports the lsm fields of the session and the other fits report the
  // option fields, so the branch must follow the inversion that ran.
  if (fit == Fit::kPerCurve) {
    j.Key("iterations").Integer(set.lsmIterations).Key("alpha").Float(set.lsmAlpha);
    j.Key("beta").Float(set.lsmBeta).Key("epsilon").Float(set.lsmEpsilon);
    j.Key("regularization").Float(set.lsmRegularization);
  } else {
    const InversionOptions& o = set.options;
    j.Key("iterations").Integer(o.optionIterations).Key("alpha").Float(o.optionAlpha);
    j.Key("beta").Float(o.optionBeta).Key("epsilon").Float(o.optionEpsilon);
    if (fit == Fit::kJoint)
      j.Key("regularization").Float(o.optionRegularization).Key("horizontal").Float(o.horizontalRegularization);
  }
  // Indexed by the value of Fit, so the names must stay in the order of the enumerators.
  static const char* const kFits[] = {"joint", "per_curve", "nvalue_relation", "free_thickness"};
  j.Key("inversion").String(kFits[static_cast<int>(fit)]);
  if (ensembleRuns > 0) j.Key("ensemble").Integer(ensembleRuns).Key("seed").Integer(seed);
  j.EndObject().EndObject();
  return j.Text();
}

// Runs the steps in the order of the window: options, open, initial model, inversion, save.
// Returns 2 for bad options, 1 when input, model, inversion or output fails, and otherwise the
// result of the ensemble step, which is 0 without an ensemble.
int RunAnalyze2D(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  const std::filesystem::path line = a.positional[0];
  if (!InputFileExists(line)) return 1;
  Analyze2DHost host;
  host.verbose = a.Has("verbose");
  if (!SetAnswers(a, host)) return 2;
  // Refused now, so that a long inversion does not end without a place for its JSON.
  if (a.Has("json") && a.Get("json")->empty()) {
    std::cerr << "error: --json needs a file name\n";
    return 2;
  }
  int every = 1;
  if (a.Has("every") && (!a.GetInt("every", every) || every < 1)) {
    std::cerr << "error: --every must be a whole number of 1 or more\n";
    return 2;
  }
  JointRunControl control;
  if (a.Has("memory-limit")) {
    double mb = 0;
    if (!a.GetNumber("memory-limit", mb) || !InRange("memory-limit", mb, 0.001, 1.0e9)) return 2;
    // Megabytes are counted as 1024 * 1024 bytes: 512 gives 536870912.
    control.memoryLimit = static_cast<std::size_t>(mb * 1024.0 * 1024.0);
  }
  int ensembleRuns = 0, seed = 1;
  if (!SectionEnsembleOptions(a, ensembleRuns, seed)) return 2;
  const auto folder = OutputFolder(a, line);
  if (!folder) return 1;
  const std::filesystem::path out = *folder;

  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = out;
  if (!JacobianOption(a, s->inversion.options.jacobian)) return 2;
  host.openPath = line;
  host.quiet = true;
  if (OpenSectionCommand(*s, host) < 0) {
    std::cerr << "error: " << line.string() << " cannot be read as a multi-curve file\n";
    return 1;
  }
  // Passes on what the open command reported, except lines starting with "# of curves": the count
  // is printed below, after --every has thinned the line.
  for (const auto& m : host.messages)
    if (m.rfind("# of curves", 0) != 0) std::cerr << m << "\n";
  host.messages.clear();
  // Done before the depth rule, the borehole pairing, the initial model and the RMSE lists, which
  // then all count the kept curves.
  KeepEveryNthCurve(s->section, every);
  SectionModel& sec = s->section;
  if (sec.curveCount < 1) {
    std::cerr << "error: " << line.string() << " holds no curve\n";
    return 1;
  }
  s->data.dataKind = DataKind::kSection;
  s->data.currentCurve = 0;
  std::printf("# %s: %d curves%s\n", line.string().c_str(), sec.curveCount,
              every > 1 ? Printf(" (every %d-th)", every).c_str() : "");
  // The order of the tests does not settle conflicts, because SetAnswers has already refused these
  // options in combination.
  const Fit fit = a.Has("fit-nvalue")       ? Fit::kNValueRelation
                  : a.Has("free-thickness") ? Fit::kFreeThickness
                  : a.Has("per-curve")      ? Fit::kPerCurve
                                            : Fit::kJoint;
  if (a.Get("depth") == "auto") {
    // The depth note's rule: the longest wavelength samples down to about a third of itself.
    const double depth = LongestWavelength(sec) / 3.0;
    // Replaces the answer SetAnswers left out. A longest wavelength of 60 m gives a depth of 20 m,
    // taken from the curves that --every kept.
    host.dialogAnswers[kInitialDialog]["initial.depth"] = Printf("%.6g", depth);
    std::printf("# depth auto: %.2f m, a third of the longest wavelength (%.1f m)\n", depth, 3.0 * depth);
  }
  // A borehole along the line, for the N-value rule and the relation fit.
  if (auto nFile = a.Get("nvalue")) {
    // The host now offers the borehole file to the next open command. This has to precede the
    // initial model, whose N-value rule needs the pairing.
    host.openPath = *nFile;
    const int pairs = OpenNValueFileCommand(*s, host);
    for (const auto& m : host.messages) std::cerr << m << "\n";
    host.messages.clear();
    // A negative count means that the file could not be opened, and zero that it gave no N-values.
    if (pairs <= 0) {
      std::cerr << "error: " << *nFile << (pairs < 0 ? " cannot be opened\n" : " holds no N-values\n");
      return 1;
    }
  }

  host.quiet = false;
  if (InitialModel2DCommand(*s, host) != CommandResult::kDone) {
    std::cerr << "error: no initial model could be built\n";
    return 1;
  }
  // The N-value rule models only the columns paired with a borehole; the others are filled
  // from them, as "Initial model (interporation)" does in the guided procedure (the relation fit
  // fills them after the fit).
  if (fit == Fit::kNValueRelation && (sec.nProfileCount <= 0 || !NValueInversion2DEnabled(*s))) {
    std::cerr << "error: --fit-nvalue needs the N-value initial model of a borehole on the line\n";
    return 1;
  }
  // InterpolationCommand runs as part of this condition, so the order of the tests matters: it is
  // not called for other model types or for the relation fit.
  if (s->data.initialModelType == kModelNValue && fit != Fit::kNValueRelation && InterpolationCommand(*s, host) <= 0) {
    std::cerr << "error: no column is paired with a borehole, so the section has no initial model\n";
    return 1;
  }
  // "--depth auto" counts as given, so the suggestion appears only when the dialog's own depth was
  // used.
  if (!a.Has("depth")) {
    // The longest wavelength of any curve (velocities in m/s) against the shallowest
    // half-space of the section.
    const double longest = LongestWavelength(sec);
    double bottom = 0.0;
    for (int c = 0; c < sec.boundaryColumnCount && sec.layerNodes > 1; ++c) {
      // Node layerNodes - 1 is the top of the half-space. Column 0 starts the minimum, because the
      // initial 0 would otherwise win: depths of 30, 24 and 27 m give 24.
      const double d = sec.boundaryElevation[c][0] - sec.boundaryElevation[c][sec.layerNodes - 1];
      bottom = c == 0 ? d : std::min(bottom, d);
    }
    SuggestDepth(longest, bottom);
  }
  // The ensemble starts where the run does.
  std::unique_ptr<SectionModel> start;
  // Copied before the inversion changes the section in place. The pointer stays empty without an
  // ensemble and is dereferenced below only when there is one.
  if (ensembleRuns > 0) CopySectionForInversion(sec, *(start = std::make_unique<SectionModel>()));
  std::vector<double> before, after;
  // Must be taken before the inversion, which overwrites the initial velocities.
  SectionCurveRmse(s->data, sec, before);
  ProgressBar report(ProgressBar::Plain::kEveryStep);
  std::vector<double> history;  // pooled RMSE (km/s) of every evaluated model
  // The callback holds references to report and history, so both must outlive the inversion. It
  // reaches the joint run alone; the N-value and free-thickness fits fill history afterwards, and
  // the curve-by-curve run leaves it empty.
  control.onIteration = [&](const JointProgress& p) {
    report.Show(p.iteration, p.iterations,
                Printf("iteration %d of %d  RMSE %.2f m/s  %.1f s", p.iteration, p.iterations, p.rms * 1000.0,
                       p.elapsedSeconds));
    history.push_back(p.rms);
  };
  host.bar = &report;
  host.iterationBar = fit == Fit::kNValueRelation || fit == Fit::kFreeThickness;
  host.curveBar = fit == Fit::kPerCurve;
  if (a.Has("iterations")) {
    int n = 10;
    // The dialog answer was set in SetAnswers; the host gets the number separately. Text that is
    // not a whole number leaves the host's own count.
    if (a.GetInt("iterations", n)) host.iterations = n;
  }
  int result = 0;
  bool failed = false;
  // The commands report success differently: the relation fit by a result of 0 or more, the
  // free-thickness fit by 1, the other two by 0. Each case translates its own convention.
  switch (fit) {
    case Fit::kNValueRelation:
      result = NValueInversion2DCommand(*s, host);
      failed = result < 0;
      break;
    case Fit::kFreeThickness: {
      MultiCurveControl freeControl;
      // The free-thickness command has its own control type, and the memory limit is the one
      // setting carried over.
      freeControl.memoryLimit = control.memoryLimit;
      result = MultiCurveInversionCommand(*s, host, &freeControl);
      if (result != 1 && sec.layerNodes >= 1 && sec.layerNodes <= kMaxFreeLayers) {
        // The layer count was right: the workspace could not be had, and the command said so.
        std::cerr << "error: the line was not inverted; nothing was saved\n";
        return 1;
      }
      // Reached when the layer count is out of range, for instance when --layers was not given and
      // the initial model has more layers than this fit takes.
      if (result != 1) {
        std::cerr << "error: the inversion with free thicknesses did not run (" << sec.layerNodes
                  << " layers; it takes 1 to " << kMaxFreeLayers << ")\n";
        return 1;
      }
      break;
    }
    case Fit::kPerCurve:
      result = PerCurveInversionCommand(*s, host);
      failed = result != 0;
      break;
    case Fit::kJoint:
      result = JointInversionCommand(*s, host, nullptr, &control);
      failed = result != 0;
      break;
  }
  report.Finish();
  // The bar is a local object, so the host must not keep pointing to it during the save.
  host.bar = nullptr;
  // Checked before the tables, since there is no new model to show. The code belongs to the joint
  // command, so the results of other fits are not compared with it.
  if (result == kJointNoMemory && fit == Fit::kJoint) {
    std::cerr << "error: the line was not inverted; nothing was saved\n";
    return 1;
  }
  // Every dialog of the run has been asked: an option its dialog had no field for did nothing.
  if (!host.AllAnswersTaken()) return 2;
  if (fit == Fit::kNValueRelation || fit == Fit::kFreeThickness)
    history.assign(s->inversion.lastRmsHistory.begin(), s->inversion.lastRmsHistory.end());
  SectionCurveRmse(s->data, sec, after);
  // The tables come before the test for failure, so a failed run still shows which curves went
  // wrong.
  const double pooled = PrintRmse(sec, before, after);
  PrintSection(sec);
  if (fit == Fit::kNValueRelation)
    std::printf("# N-value relation a=%f b=%f (Vs = b N^a m/s)\n", s->data.nvExponent, s->data.nvFactor);
  // A section left by a failed run (columns skipped, a singular system) is not a result.
  if (failed) {
    std::cerr << "error: the inversion ended with error " << result << "; nothing was saved\n";
    return 1;
  }

  host.quiet = true;
  // LINE.pvs is saved as LINE_2d.pvs in the output folder, which leaves the input file untouched.
  host.savePath = out / (line.stem().string() + "_2d.pvs");
  // Emptied so that a failed save prints its own messages and not those of the inversion.
  host.messages.clear();
  if (SaveSectionCommand(*s, host) != 1) {
    for (const auto& m : host.messages) std::cerr << m << "\n";
    return 1;
  }
  std::printf("# saved %s\n", host.savePath->string().c_str());
  WriteSectionPictureBeside(*s, line.stem().string(), out / (line.stem().string() + "_2d_section.svg"));
  // Comes before the JSON, because Section2DJson reads the band this step leaves in the session.
  const int band =
      ensembleRuns > 0 ? WriteSectionEnsemble(*s, *start, after, a, ensembleRuns, seed, out, line.stem().string()) : 0;
  if (auto json = a.Get("json")) {
    if (!WriteJsonFile(*json, Section2DJson(*s, line, fit, before, after, history, pooled, ensembleRuns, seed))) return 1;
  }
  // A failed ensemble shows up in the exit code, but the section and the JSON have been written by
  // then.
  return band;
}

// The first list names the options without a value and the second those followed by one, so a new
// option has to be entered in the right list as well as in kUsage.
const Register reg({"analyze2d", kUsage,
                    {"increasing", "no-fill", "per-curve", "previous", "verbose", "fit-nvalue", "free-thickness", "fixed-vp"},
                    RunAnalyze2D,
                    {"every", "layers", "depth", "thickness", "model", "iterations", "alpha", "beta", "epsilon", "regularization", "horizontal", "min-velocity", "max-velocity", "memory-limit", "jacobian", "out", "ensemble", "seed", "json", "nvalue", "distance"}});

}  // namespace
}  // namespace tavrin::cli
