// tavrin-cli on wrong input: missing and malformed files, bad option values. Each case must end
// with a non-zero exit and a message that names the problem, and never write a result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Runs tavrin-cli once for each row of a table of wrong inputs and expects a given exit code, a
// given text on stderr and no .rst file in the test folder. The test writes the same small set of
// good and faulty files for each row, turns arguments that start with @ into paths in that folder,
// and then runs the command. A row can thus name a fixture, a file yet to be written, or a path
// that does not exist.
struct ErrorCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::vector<std::string> args;  // "@x" stands for the path of fixture x in the test folder
  int exitCode;
  // Any part of the stderr text will do, so a row can leave out what varies, such as the folder's
  // path. Text on stdout does not count.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CliErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliErrors, FailsWithAClearMessage) {
  TempDir dir;
  dir.Write("curve.pv", "5 260 1\n10 230 1\n20 190 1\n");
  dir.Write("model.txt", "5 200 500 1.8\n0 600 1800 2.0\n");
  dir.Write("short_model.txt", "5 200 500\n0 600 1800 2.0\n");
  dir.Write("negative_model.txt", "5 -200 500 1.8\n0 600 1800 2.0\n");
  // The row of thickness 0 is the half-space, so this model is well formed but has no layer above
  // it.
  dir.Write("half_space_only.txt", "0 600 1800 2.0\n");
  // The second line alone would be a usable point. The rows expect the whole file to be refused,
  // not the heading to be skipped.
  dir.Write("heading.pv", "Site A survey\n5 260\n");
  // Readable as a curve; only the inversion, which needs two points, has a reason to refuse it.
  dir.Write("one_point.pv", "5 260 1\n");
  // Serves as the empty file for several readers: result, section, analyze2d and the --ps option
  // of plot. Each has its own message.
  dir.Write("empty.pvs", "");
  // A sound line with a single curve, so 0 is the only valid curve number and --curve 1 must be
  // answered with the range 0 .. 0.
  dir.Write("line.pvs", "2000 7 3.0\n20 1 1.0\n0 3 10\n5 260 0 1\n10 230 0 1\n20 190 0 1\n0 0\n");
  dir.Write("freq.txt", "5\n");
  // Two rows use this file. One expects the complaint that it holds no N-values; the other gives
  // --distance inf as well and expects that option to be named instead, with exit code 2.
  dir.Write("heading.n", "depth N-value\n1.3 4\n");
  std::vector<std::string> args;
  // Only the first character is tested, so "@no/such/x.svg" becomes a path below a folder that
  // nobody creates, while "--save=" goes through as it is.
  for (const auto& a : GetParam().args) args.push_back(a[0] == '@' ? (dir / a.substr(1)).string() : a);
  const CliRun r = RunCli(dir, args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // No fixture ends in .rst, so one found here was written by the run. The iterator does not
  // descend into subfolders.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().extension(), ".rst") << e.path();
}

// Names such as @nothing.pv are not among the fixtures, which makes them the missing files. Bad
// option values and wrong usage go with exit code 2, for example --layers 1 or --freq 40:5:4,
// whose ends are reversed. Files that cannot be opened, read or written go with 1. The range
// 5:inf:3 also expects 1, because there the refusal comes from the solver, whereas inf for
// --distance expects 2. A new row that needs a new file also needs a Write in the test body.
const ErrorCase kCases[] = {
    {"CurveMissingFile", {"curve", "@nothing.pv"}, 1, "cannot open file"},
    {"CurveHeading", {"curve", "@heading.pv"}, 1, "is not a phase velocity curve file"},
    {"CurveNoFile", {"curve"}, 2, "usage: tavrin-cli curve"},
    {"DispersionMissingModel", {"dispersion", "@nothing.txt", "--freq", "5:40:4"}, 1, "cannot open file"},
    {"DispersionShortLine", {"dispersion", "@short_model.txt", "--freq", "5:40:4"}, 1, "line 1: expected two numbers"},
    {"DispersionNegativeVs", {"dispersion", "@negative_model.txt", "--freq", "5:40:4"}, 1, "line 1: values must be positive"},
    {"DispersionHalfSpaceOnly", {"dispersion", "@half_space_only.txt", "--freq", "5:40:4"}, 1, "at least one layer"},
    {"DispersionBadRange", {"dispersion", "@model.txt", "--freq", "40:5:4"}, 2, "--freq wants F1:F2:N"},
    {"DispersionOneFrequency", {"dispersion", "@model.txt", "--freq", "5:40:1"}, 2, "--freq wants F1:F2:N"},
    {"DispersionInfiniteRange", {"dispersion", "@model.txt", "--freq", "5:inf:3"}, 1, "error: the solver refused"},
    {"DispersionOneListedFrequency", {"dispersion", "@model.txt", "--freq-file", "@freq.txt"}, 1, "at least two frequencies"},
    {"DispersionMissingFrequencyFile", {"dispersion", "@model.txt", "--freq-file", "@nothing.txt"}, 1, "cannot open file"},
    {"DispersionBadModes", {"dispersion", "@model.txt", "--freq", "5:40:4", "--modes", "0"}, 2, "--modes wants"},
    {"DispersionTextModes", {"dispersion", "@model.txt", "--freq", "5:40:4", "--modes", "two"}, 2, "--modes needs an integer"},
    {"DispersionBothFrequencyForms", {"dispersion", "@model.txt", "--freq", "5:40:4", "--freq-file", "@freq.txt"}, 2, "usage:"},
    {"AnalyzeMissingFile", {"analyze", "@nothing.pv"}, 1, "cannot open file"},
    {"AnalyzeOnePoint", {"analyze", "@one_point.pv"}, 1, "holds 1 point; an inversion needs at least 2"},
    {"AnalyzeHeading", {"analyze", "@heading.pv"}, 1, "is not a phase velocity curve file"},
    {"AnalyzeTooFewLayers", {"analyze", "@curve.pv", "--layers", "1"}, 2, "--layers must lie between 2 and 99"},
    {"AnalyzeTextLayers", {"analyze", "@curve.pv", "--layers", "many"}, 2, "--layers needs an integer, got 'many'"},
    {"AnalyzeCommaDepth", {"analyze", "@curve.pv", "--depth", "12,5"}, 2, "--depth needs a number, got '12,5'"},
    {"AnalyzeZeroDepth", {"analyze", "@curve.pv", "--depth", "0"}, 2, "--depth must be above 0"},
    {"AnalyzeNanAlpha", {"analyze", "@curve.pv", "--alpha", "nan"}, 2, "--alpha needs a number, got 'nan'"},
    {"AnalyzeNegativeAlpha", {"analyze", "@curve.pv", "--alpha", "-1"}, 2, "--alpha must be 0 or more"},
    {"AnalyzeZeroBeta", {"analyze", "@curve.pv", "--beta", "0"}, 2, "--beta must be above 0"},
    {"AnalyzeIterations", {"analyze", "@curve.pv", "--iterations", "-1"}, 2, "--iterations must lie between 0 and 1000"},
    {"AnalyzeThickness", {"analyze", "@curve.pv", "--thickness", "thin"}, 2, "--thickness must be identical or variable"},
    {"AnalyzeModel", {"analyze", "@curve.pv", "--model", "guess"}, 2, "--model must be linear, homogeneous, depth or nvalue"},
    {"AnalyzeVelocityRange", {"analyze", "@curve.pv", "--min-velocity", "400", "--max-velocity", "100"}, 2,
     "--min-velocity must lie below --max-velocity"},
    {"ResultMissingFile", {"result", "@nothing.rst"}, 1, "cannot open file"},
    {"ResultEmptyFile", {"result", "@empty.pvs"}, 1, "is not an analysis result file"},
    {"SectionMissingFile", {"section", "@nothing.pvs"}, 1, "cannot open file"},
    {"SectionEmptyFile", {"section", "@empty.pvs"}, 1, "cannot be read as a multi-curve file"},
    {"SectionSaveWithoutName", {"section", "@line.pvs", "--save="}, 2, "--save needs a file name"},
    {"PlotWithoutOut", {"plot", "@curve.pv"}, 2, "usage: tavrin-cli plot"},
    {"PlotUnknownKind", {"plot", "@model.txt", "--out", "@x.svg"}, 1, "unknown file kind"},
    {"PlotBadMode", {"plot", "@curve.pv", "--mode", "7", "--out", "@x.svg"}, 2, "--mode must be 3, 4, 5, 6 or section"},
    {"PlotBadPictureKind", {"plot", "@curve.pv", "--out", "@x.gif"}, 2, "--out must name a .svg, .png or .pdf file"},
    {"PlotSectionOfACurve", {"plot", "@curve.pv", "--mode", "section", "--out", "@x.svg"}, 2,
     "--mode section needs a multi-curve file"},
    {"PlotBadStyle", {"plot", "@curve.pv", "--style", "3", "--out", "@x.svg"}, 2, "--style must be 0, 1 or 2"},
    {"PlotCurveOfASingleCurve", {"plot", "@curve.pv", "--curve", "0", "--out", "@x.svg"}, 2,
     "--curve needs a curve of a multi-curve file (.pvs)"},
    {"PlotCurveBeyondTheSection", {"plot", "@line.pvs", "--curve", "1", "--out", "@x.svg"}, 2,
     "--curve needs a curve of the section, 0 .. 0"},
    {"PlotIntoAMissingFolder", {"plot", "@curve.pv", "--out", "@no/such/x.svg"}, 1, "cannot write"},
    {"PlotMissingNValueFile", {"plot", "@curve.pv", "--nvalue", "@nothing.n", "--out", "@x.svg"}, 1, "cannot open file"},
    {"PlotNanShift", {"plot", "@curve.pv", "--shift", "nan", "--out", "@x.svg"}, 2, "--shift needs a number, got 'nan'"},
    {"PlotInfiniteDistance", {"plot", "@line.pvs", "--nvalue", "@heading.n", "--distance", "inf", "--out", "@x.svg"}, 2,
     "--distance needs a number, got 'inf'"},
    {"PlotNValueFileWithoutPairs", {"plot", "@curve.pv", "--nvalue", "@heading.n", "--out", "@x.svg"}, 1,
     "holds no N-values"},
    {"PlotPsFileWithoutRows", {"plot", "@curve.pv", "--ps", "@empty.pvs", "--out", "@x.svg"}, 1,
     "holds no PS-logging rows"},
    {"FdmZeroGrid", {"fdm", "@model.txt", "--grid", "0", "--out", "@w.8hd"}, 2, "--grid must be above 0"},
    {"FdmNegativeTime", {"fdm", "@model.txt", "--time", "-5", "--out", "@w.8hd"}, 2, "--time must be above 0"},
    {"FdmMalformedModel", {"fdm", "@short_model.txt"}, 1, "line 1: expected two numbers"},
    {"Analyze2DMissingFile", {"analyze2d", "@nothing.pvs"}, 1, "cannot open file"},
    {"Analyze2DEmptyFile", {"analyze2d", "@empty.pvs"}, 1, "cannot be read as a multi-curve file"},
    {"Analyze2DEvery", {"analyze2d", "@line.pvs", "--every", "0"}, 2, "--every must be a whole number of 1 or more"},
    {"Analyze2DLayers", {"analyze2d", "@line.pvs", "--layers", "51"}, 2, "--layers must lie between 2 and 50"},
    {"Analyze2DModel", {"analyze2d", "@line.pvs", "--model", "guess"}, 2, "--model must be one of:"},
    {"Analyze2DVelocityRange", {"analyze2d", "@line.pvs", "--min-velocity", "400", "--max-velocity", "100"}, 2,
     "--min-velocity must lie below --max-velocity"},
};

// The lambda replaces the default numbering, so a failure shows the row's name, for example
// Cases/CliErrors.FailsWithAClearMessage/CurveHeading, and a filter can pick that row alone.
INSTANTIATE_TEST_SUITE_P(Cases, CliErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
