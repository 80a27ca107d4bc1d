#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/analysis_data.h"
#include "core/inversion_settings.h"
#include "platform/host.h"

namespace tavrin::cli {

// Options of one subcommand: positional arguments and "--name value" / "--flag" options.
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // flag without value: ""

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::optional<std::string> Get(const std::string& name) const;
  // Parses a number option; false (with a message on stderr) when present but malformed.
  bool GetNumber(const std::string& name, double& out) const;
  bool GetInt(const std::string& name, int& out) const;
};

// The "--out" folder of a command (default: the folder of its input file), created when missing;
// nullopt, with the reason on stderr, when it cannot be.
std::optional<std::filesystem::path> OutputFolder(const Args& a, const std::filesystem::path& input);

// "--jacobian difference|analytic" (default difference) into `kind`; false, with the reason on
// stderr, for another value.
bool JacobianOption(const Args& a, JacobianKind& kind);

// True when `path` is a readable regular file; otherwise says so on stderr.
bool InputFileExists(const std::filesystem::path& path);
// True (with the command to use on stderr) when `path` is a multi-curve file (.pvs), which the
// single-curve commands would misread as one curve.
bool IsSectionFileFor1D(const std::filesystem::path& path);

// Phase velocities at low frequencies sample depths of a third of their wavelength and more:
// a model that ends far above that cannot fit them, however long the inversion runs. Prints a
// note with the depth to try when the longest wavelength (m) reaches below twice the model's
// depth to the half-space (m).
void SuggestDepth(double longestWavelength, double modelBottom);

// "--band F1:F2" (Hz, 0 <= F1 < F2) into f1, f2 and "--passes N" of "--smooth" (default 3, the
// smoothing setting's start value) into passes: false, with the reason on stderr, when malformed.
bool BandOption(const Args& a, float& f1, float& f2);
// The same rule for another option giving a frequency range F1:F2 (Hz).
bool FrequencyRangeOption(const Args& a, const std::string& name, float& f1, float& f2);
bool PassesOption(const Args& a, int& passes);

// The solver-form model of d, one line per layer from the top: thickness (m; the half-space's
// 99 km as held), Vs and Vp (m/s), density (g/cm3), under a '#' heading. The lines read back as
// a layer-model file (dispersion, fdm, --start).
void PrintLayerTable(const AnalysisData& d);
// A layer-model file made the solver form of d (half-space thickness 99 km) and its profile
// form; false with the reason on stderr when the file cannot be read or has more than maxLayers.
bool LoadLayerModel(const std::filesystem::path& path, AnalysisData& d, int maxLayers);

struct Command {
  std::string name;
  std::string usage;
  std::vector<std::string> flags;  // options without a value
  std::function<int(const Args&)> run;
  std::vector<std::string> options;  // options with a value
};

// Parses argv into Args for command `c`: "--name value", "--name=value" and "--flag". An option
// the command does not know, a flag given a value, or an option without its value (at the end,
// or followed by another option) is refused before any work: false with *error saying which.
// "--help" is known to every command.
bool ParseArgs(int argc, char** argv, int first, const Command& c, Args& out, std::string* error);

// Set by --quiet (every command): no progress lines on standard error; warnings and errors stay.
bool& QuietProgress();

// Subcommands register themselves from their own files.
std::vector<Command>& Registry();
struct Register {
  explicit Register(Command c) { Registry().push_back(std::move(c)); }
};

// The CLI's Host: messages go to stderr, dialogs are answered from preset values by the keys of
// their fields (unset fields keep their defaults), file dialogs answer with a preset path.
class CliHost : public Host {
 public:
  std::map<std::string, std::string> formValues;  // field or option key -> value, for every dialog
  // Answers for the dialog of one title only: dialog title -> field or option key -> value.
  std::map<std::string, std::map<std::string, std::string>> dialogAnswers;
  std::optional<std::filesystem::path> openPath;
  std::optional<std::filesystem::path> savePath;
  bool quiet = false;
  std::vector<std::string> messages;
  // Answers that named a field of a form asked so far, with the form's title.
  std::set<std::pair<std::string, std::string>> answered;
  std::set<std::string> shownDialogs;  // titles of the forms asked so far

  // The entries of formValues that no form asked so far had a field for, and the entries of
  // dialogAnswers that their dialog, once asked, had no field for: an option that would
  // otherwise be dropped without a word (a key of the program changed, say).
  std::vector<std::string> UnmatchedAnswers() const;
  // Says so on stderr for each of them; true when there was none.
  bool AllAnswersTaken() const;

  void Message(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;
  int AskTwoWay(const TwoWayQuestion& q) override;
  std::optional<std::filesystem::path> OpenFile(const FileChoice& c) override;
  std::optional<std::filesystem::path> SaveFile(const FileChoice& c) override;
  bool Edit(Form& form) override;
  void Progress(int x, int y, std::string_view text) override;
  void Redraw() override {}
};

}  // namespace tavrin::cli
