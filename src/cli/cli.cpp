/*
 * Turns a command line into checked option values and runs the program's dialogs without a person
 * present. ParseArgs sorts the raw arguments into positionals and named options, and the typed
 * readers then fetch an option by name, convert it and print their own error to standard error
 * when it is malformed. CliHost stands in for the desktop windows: it answers questions, file
 * choices and forms from values set beforehand and remembers which of them a form took. Its
 * leftover check reads that record, so it means something only after the run's forms have been
 * shown.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/conversions.h"
#include "forward/layer_model_file.h"
#include "platform/c_locale.h"

namespace tavrin::cli {

// The list is built on the first call, so static initialisers in other source files can add
// commands whatever order they run in.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

std::optional<std::string> Args::Get(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

// An absent option counts as success and leaves out untouched, so the caller puts its default
// there first. On refusal out is also unchanged.
bool Args::GetNumber(const std::string& name, double& out) const {
  auto v = Get(name);
  if (!v) return true;
  // strtod follows the process locale; under one with a decimal comma, "2.5" would stop at the
  // point and be refused.
  ScopedCLocale c;
  char* end = nullptr;
  const double x = std::strtod(v->c_str(), &end);
  // nan and inf parse as numbers but make no sense as any option's value.
  if (v->empty() || *end != '\0' || !std::isfinite(x)) {
    std::cerr << "error: --" << name << " needs a number, got '" << *v << "'\n";
    return false;
  }
  out = x;
  return true;
}

bool Args::GetInt(const std::string& name, int& out) const {
  auto v = Get(name);
  if (!v) return true;
  char* end = nullptr;
  const long x = std::strtol(v->c_str(), &end, 10);
  // The end check refuses trailing text: "12abc" stops at 'a'. The accepted range is symmetric, so
  // -2147483648 is refused.
  if (v->empty() || *end != '\0' || x < -2147483647L || x > 2147483647L) {
    std::cerr << "error: --" << name << " needs an integer, got '" << *v << "'\n";
    return false;
  }
  out = static_cast<int>(x);
  return true;
}

std::optional<std::filesystem::path> OutputFolder(const Args& a, const std::filesystem::path& input) {
  std::filesystem::path out = a.Get("out").value_or(input.parent_path().string());
  // A bare file name such as "model.txt" has no parent path, which means the current folder.
  if (out.empty()) out = ".";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // The error code from the creation is not consulted; what decides is whether a folder exists
  // there afterwards, which also covers one that was there before.
  if (!std::filesystem::is_directory(out)) {
    std::cerr << "error: cannot create the output folder " << out.string() << "\n";
    return std::nullopt;
  }
  return out;
}

// Unlike the numeric readers, this one writes the default itself when the option is absent. The
// match is case-sensitive, and a refused value leaves kind as it was.
bool JacobianOption(const Args& a, JacobianKind& kind) {
  const auto value = a.Get("jacobian");
  if (!value || *value == "difference") {
    kind = JacobianKind::kDifference;
    return true;
  }
  if (*value == "analytic") {
    kind = JacobianKind::kAnalytic;
    return true;
  }
  std::cerr << "error: --jacobian must be one of: difference analytic\n";
  return false;
}

bool BandOption(const Args& a, float& f1, float& f2) { return FrequencyRangeOption(a, "band", f1, f2); }

// An absent option returns true and keeps both limits. After a false return f1 and f2 may already
// hold parsed values, so the caller must not use them.
bool FrequencyRangeOption(const Args& a, const std::string& name, float& f1, float& f2) {
  const auto v = a.Get(name);
  if (!v) return true;
  const char* end = v->data() + v->size();
  // For "5:50" the first parse stops at the colon with f1 = 5, and the second must use up the
  // rest, giving f2 = 50. from_chars ignores the locale, so no locale guard is needed here.
  auto r1 = std::from_chars(v->data(), end, f1);
  bool ok = r1.ec == std::errc() && r1.ptr != end && *r1.ptr == ':';
  if (ok) {
    auto r2 = std::from_chars(r1.ptr + 1, end, f2);
    // The comparisons also reject nan, which fails each of them, and an infinite upper limit,
    // which fails the last.
    ok = r2.ec == std::errc() && r2.ptr == end && f1 >= 0 && f2 > f1 && f2 < 1e30f;
  }
  if (!ok) std::cerr << "error: --" << name << " wants F1:F2 with 0 <= F1 < F2 (Hz)\n";
  return ok;
}

bool PassesOption(const Args& a, int& passes) {
  passes = 3;
  if (!a.GetInt("passes", passes)) return false;
  if (passes < 1 || passes > 1000) {
    std::cerr << "error: --passes must lie between 1 and 1000\n";
    return false;
  }
  // Checked after the range, so a valid count is still refused when there is no smoothing for it
  // to apply to.
  if (a.Has("passes") && !a.Has("smooth")) {
    std::cerr << "error: --passes goes with --smooth\n";
    return false;
  }
  return true;
}

void PrintLayerTable(const AnalysisData& d) {
  // The clamp keeps the loop inside the fixed-size arrays. Lengths and speeds are stored in km and
  // km/s, so a thickness of 0.005 prints as 5.000.
  const int n = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  std::printf("# %d layers: thickness (m), Vs (m/s), Vp (m/s), density (g/cm3)\n", n);
  for (int i = 0; i < n; ++i)
    std::printf("%.3f %.3f %.3f %.4f\n", d.solverLayers[i].thickness * 1000.0, d.solverLayers[i].vs * 1000.0,
                d.solverVp[i] * 1000.0, d.solverDensity[i]);
}

bool LoadLayerModel(const std::filesystem::path& path, AnalysisData& d, int maxLayers) {
  LayerModelText model;
  std::string error;
  if (!ReadLayerModel(path, model, &error)) {
    std::cerr << "error: " << error << "\n";
    return false;
  }
  const int n = static_cast<int>(model.layers.size());
  // Checked before anything is written, so a refused file leaves d unchanged.
  if (n > maxLayers) {
    std::cerr << "error: " << path.string() << " holds " << n << " layers; at most " << maxLayers << " here\n";
    return false;
  }
  d.layerCount = n;
  for (int i = 0; i < n; ++i) {
    d.solverLayers[i] = model.layers[i];
    d.solverVp[i] = model.vp[i];
    d.solverDensity[i] = model.density[i];
  }
  // The last layer is the half-space: whatever thickness the file gave it is replaced by the fixed
  // one. This must come before SolverToProfile, which works from the solver arrays filled above.
  d.solverLayers[n - 1].thickness = kHalfSpaceThicknessKm;
  SolverToProfile(d);
  return true;
}

bool InputFileExists(const std::filesystem::path& path) {
  if (std::filesystem::is_regular_file(path)) return true;
  std::cerr << "error: cannot open file " << path.string() << "\n";
  return false;
}

// True means the file is the wrong kind and the error has been printed, so the caller should stop.
// The extension is lowered first, so ".PVS" matches too.
bool IsSectionFileFor1D(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext != ".pvs") return false;
  std::cerr << "error: " << path.string()
            << " is a multi-curve (Kelvotar) file; use tavrin-cli analyze2d for a line of curves\n";
  return true;
}

void SuggestDepth(double longestWavelength, double modelBottom) {
  const double reach = longestWavelength / 3.0;
  // With a longest wavelength of 90 m the reach is 30 m: a model ending at 10 m gets the note, one
  // ending at 15 m does not, since 30 is not above 30.
  if (modelBottom > 0.0 && reach > 2.0 * modelBottom)
    std::printf("# note: the longest wavelength (%.0f m) samples down to about %.0f m, the model "
                "ends at %.1f m; --depth %.0f lets the inversion fit the low frequencies\n",
                longestWavelength, reach, modelBottom, reach);
  std::fflush(stdout);  // before the inversion's progress on stderr
}

// Parses from index first onward, accepting only names the command lists plus the common ones. The
// result is built in a local and moved to out at the end, so a refusal leaves out untouched. A
// repeated option keeps its last value.
bool ParseArgs(int argc, char** argv, int first, const Command& c, Args& out, std::string* error) {
  auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  auto listed = [](const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
      if (n == name) return true;
    return false;
  };
  Args a;
  for (int i = first; i < argc; ++i) {
    std::string s = argv[i];
    // A single '-' before a letter is an option mistyped, not a file; "-5" may be a value.
    if (s.size() >= 2 && s[0] == '-' && s[1] != '-' && !std::isdigit(static_cast<unsigned char>(s[1])) && s[1] != '.')
      return refuse("unknown option " + s + " (options start with --)");
    if (s.rfind("--", 0) != 0) {
      a.positional.push_back(std::move(s));
      continue;
    }
    std::string name = s.substr(2);
    std::optional<std::string> value;
    // Only the first '=' splits, so a value may itself contain one.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    // --quiet is every command's too: no progress on standard error.
    const bool isFlag = listed(c.flags, name) || name == "help" || name == "quiet";
    // --threads is every command's: how many threads its parallel loops may use.
    if (name.empty() || (!isFlag && !listed(c.options, name) && name != "threads"))
      return refuse("unknown option --" + name);
    if (isFlag) {
      if (value) return refuse("option --" + name + " takes no value");
      // A flag is stored with an empty value, so Get returns an empty string for it rather than
      // nullopt.
      a.options[name] = "";
      continue;
    }
    if (!value) {
      // The next argument is taken as the value unless it begins with "--"; such a value has to be
      // written as --name=value. A single dash is accepted, so "--name -5" works.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
        return refuse("option --" + name + " needs a value");
      value = argv[++i];
    }
    a.options[name] = *value;
  }
  out = std::move(a);
  return true;
}

// The text is recorded even when quiet; quiet silences only the printing.
void CliHost::Message(std::string_view text) {
  messages.emplace_back(text);
  if (!quiet) std::cerr << text << (text.empty() || text.back() != '\n' ? "\n" : "");
}

bool CliHost::AskOkCancel(std::string_view text) {
  Message(text);
  return true;
}

int CliHost::AskTwoWay(const TwoWayQuestion& q) {
  Message(q.text);
  // Nobody is at the keyboard: the answer is the one the question preselects.
  return q.selected == 2 ? 2 : 1;
}

// The requested choice is ignored, so every open request in a run gets the same path, and likewise
// every save request.
std::optional<std::filesystem::path> CliHost::OpenFile(const FileChoice&) { return openPath; }
std::optional<std::filesystem::path> CliHost::SaveFile(const FileChoice&) { return savePath; }

bool CliHost::Edit(Form& form) {
  shownDialogs.insert(form.title);
  // General values come first, then those meant for this dialog's title. The flags AnswerForm
  // returns are matched to this list by index, so its order must not change in between.
  std::vector<std::pair<std::string, std::string>> values(formValues.begin(), formValues.end());
  if (const auto it = dialogAnswers.find(form.title); it != dialogAnswers.end())
    values.insert(values.end(), it->second.begin(), it->second.end());
  const std::vector<bool> named = AnswerForm(form, values);
  for (std::size_t k = 0; k < values.size(); ++k)
    if (named[k]) answered.emplace(form.title, values[k].first);
  // The desktop dialog keeps itself open on a number outside a field's range; here the value
  // came from an option, so the dialog is not confirmed and the command does not run with it.
  if (const std::string refused = AnswerOutOfRange(form, values, named); !refused.empty()) {
    std::cerr << "error: " << refused << "\n";
    return false;
  }
  return true;
}

// A general value counts as taken if any form used it, while a value addressed to a dialog must
// have been used by that very dialog.
std::vector<std::string> CliHost::UnmatchedAnswers() const {
  std::vector<std::string> missing;
  for (const auto& [key, value] : formValues) {
    bool taken = false;
    for (const auto& a : answered) taken = taken || a.second == key;
    if (!taken) missing.push_back(key);
  }
  for (const auto& [title, values] : dialogAnswers) {
    if (shownDialogs.count(title) == 0) continue;  // a dialog this run did not need
    for (const auto& [key, value] : values)
      if (answered.count({title, key}) == 0) missing.push_back(key);
  }
  return missing;
}

bool CliHost::AllAnswersTaken() const {
  const std::vector<std::string> missing = UnmatchedAnswers();
  for (const auto& key : missing) std::cerr << "error: no dialog of the run has a field '" << key << "' for an option\n";
  return missing.empty();
}

// One flag for the whole process, read by every host's Progress in addition to its own quiet
// setting. Message does not consult it.
bool& QuietProgress() {
  static bool quiet = false;
  return quiet;
}

void CliHost::Progress(int, int, std::string_view text) {
  if (!quiet && !QuietProgress()) std::cerr << text << (!text.empty() && text.back() == '\n' ? "" : "\n");
}

}  // namespace tavrin::cli
