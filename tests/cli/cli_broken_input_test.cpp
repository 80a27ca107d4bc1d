// tavrin-cli on damaged files: cut short, empty, binary, with counts beyond what the program
// keeps, with CR-LF line ends. Every run ends normally, says what was wrong and never claims
// more than it read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "platform/text_output.h"

namespace tavrin::test {
namespace {

// Runs tavrin-cli on generated files that are cut, emptied, filled with mixed bytes or given huge
// counts, and checks the exit code and the printed texts. The builders and the two sample texts
// supply the contents held in the table of cases. The parameterized test writes one content into
// its own folder, runs the command on it and searches both output streams. The samples must stay
// above the table, which cuts and edits them while it is initialized, in order of definition.
std::string Curve(int points) {
  std::string text;
  for (int i = 0; i < points; ++i) AppendPrintf(text, "%.2f %.1f 1\n", 5.0 + 0.1 * i, 400.0 - 0.5 * i);
  return text;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Binary() {
  std::string bytes;
  // The multiplier is odd, so each stretch of 256 bytes holds every byte value once, zero and line
  // ends included. The bytes are the same in each run: 13, 252, 235 and so on.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  return bytes;
}

const std::string kResult =
    " 2 \n 200.000000 201.000000 10.000000 0.500000\n 150.000000 149.000000 20.000000 1.000000\n"
    " 2 \n 0 0.120000 0.004000 1.400000 1.700000 \n 1 0.300000 99.000000 1.600000 1.800000 \n 0 \n 0 \n";
const std::string kLine =
    "2000 7 3.0\n20 2 1.0\n0 3 10\n5 260 0 1\n10 230 0 1\n20 190 0 1\n10 3 10\n5 270 0 1\n10 235 0 1\n"
    "20 195 0 1\n0 0\n";

struct BrokenCase {
  const char* name;
  const char* file;
  std::string content;
  std::vector<std::string> args;  // the file's path goes after the first argument
  int exitCode;
  std::vector<const char*> said;  // texts expected on stdout or stderr
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class CliBrokenInput : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CliBrokenInput, EndsNormallyAndSaysWhatItRead) {
  const BrokenCase& c = GetParam();
  TempDir dir;
  const auto path = dir.Write(c.file, c.content);
  std::vector<std::string> args{c.args[0], path.string()};
  // The path goes second, so plot, --out, @x.svg runs as plot, path, --out and x.svg inside the
  // test folder. Arguments without a leading @ pass unchanged.
  for (size_t i = 1; i < c.args.size(); ++i) args.push_back(c.args[i][0] == '@' ? (dir / c.args[i].substr(1)).string() : c.args[i]);
  const CliRun r = RunCli(dir, args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  for (const char* text : c.said)
    EXPECT_TRUE(r.out.find(text) != std::string::npos || r.err.find(text) != std::string::npos)
        << "missing: " << text << "\nstdout:\n" << r.out << "\nstderr:\n" << r.err;
}

// Exit code 0 goes with files of which some part can be used, 1 with empty or binary ones. Of
// Curve(650) points 0 to 499 stay, the last at 5.0 + 49.9 = 54.9 and 400 - 249.5 = 150.5. kResult
// cut at 60 characters ends inside the second point's 149; kLine cut at 40 ends inside its first
// curve, so one curve of two is reported. The search for " 2 \n 0 " finds the layer count, since
// the equal point count is followed by " 200".
const BrokenCase kCases[] = {
    {"CurveCutInsideALine", "c.pv", Curve(4) + "5.4 38", {"curve"}, 0, {"# 4 points"}},
    {"CurveWithCrlfLineEnds", "c.pv", Crlf(Curve(3)), {"curve"}, 0, {"# 3 points", "5.2000 399.000 1.000"}},
    {"CurveEmpty", "c.pv", "", {"curve"}, 1, {"is not a phase velocity curve file"}},
    {"CurveBinary", "c.pv", Binary(), {"analyze", "--out", "@out"}, 1, {"is not a phase velocity curve file"}},
    {"CurveOfMoreThan500Points", "c.pv", Curve(650), {"curve"}, 0, {"# 500 points", "54.9000 150.500 1.000"}},
    {"CurveWithNotANumber", "c.pv", "5 400 1\n10 nan 1\n20 300 1\n", {"curve"}, 0, {"# 2 points", "1 point"}},
    {"ResultCutShort", "a.rst", kResult.substr(0, 60), {"result"}, 0, {"ends early"}},
    {"ResultWithCrlfLineEnds", "a.rst", Crlf(kResult), {"result"}, 0, {"# 2 layers", "99000.000 300.000"}},
    {"ResultEmpty", "a.rst", "", {"result"}, 1, {"is not an analysis result file"}},
    {"ResultBinary", "a.rst", Binary(), {"plot", "--out", "@x.svg"}, 1, {"could not be read as an analysis result"}},
    {"ResultOfAMillionPoints", "a.rst", " 999999 \n" + kResult.substr(kResult.find('\n') + 1), {"result"}, 0,
     {"points: 999999 -> 500"}},
    {"ResultOfAMillionLayers", "a.rst", kResult.substr(0, kResult.find(" 2 \n 0 ")) + " 999999 \n", {"result"}, 0,
     {"layers: 999999 -> 99"}},
    {"SectionCutShort", "l.pvs", kLine.substr(0, 40), {"section"}, 0, {"ends early", "# of curves = 1"}},
    {"SectionWithCrlfLineEnds", "l.pvs", Crlf(kLine), {"section"}, 0, {"# of curves = 2", "1 10.000 10.000 3"}},
    {"SectionEmpty", "l.pvs", "", {"analyze2d", "--out", "@out"}, 1, {"cannot be read as a multi-curve file"}},
    {"SectionBinary", "l.pvs", Binary(), {"section"}, 1, {"cannot be read as a multi-curve file"}},
    {"SectionCurveOfTooManyPoints", "l.pvs", "2000 7 3.0\n20 1 1.0\n0 99999 10\n5 260 0 1\n", {"section"}, 0,
     {"points of a curve: 99999 -> 201"}},
    {"SectionOfTooManyColumns", "l.pvs", kLine.substr(0, kLine.size() - 4) + "99999 99999\n", {"plot", "--out", "@x.svg"},
     0, {"columns: 99999 -> 201", "layer nodes: 99999 -> 50"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliBrokenInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
