// tavrin-cli section and analyze2d on small lines of curves written by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "platform/text_output.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// A line of `curves` curves 10 m apart (spread 20 m), ten points each of the example's
// fundamental-mode curve, scaled up by 3 % per curve along the line.
std::string Line(int curves) {
  // Frequencies in Hz, each paired by index with the velocity in m/s below it; the loop reads ten
  // of both.
  const double f[] = {5.0, 9.6552, 14.3103, 18.9655, 23.6207, 28.2759, 32.931, 37.5862, 42.2414, 46.8966};
  const double c[] = {443.78, 384.16, 275.07, 225.26, 200.69, 185.28, 172.81, 163.16, 156.59, 152.34};
  // The middle number of the second header line is the curve count, so it has to agree with the
  // number of blocks the loop appends.
  std::string text = Printf("2000 7 3.0\n20 %d 1.0\n", curves);
  for (int k = 0; k < curves; ++k) {
    AppendPrintf(text, "%d 10 20\n", 10 * k);
    // The factor grows with k, so no two curves are equal: the first velocity is 443.78, 457.09
    // and 470.41 for the first three.
    for (int i = 0; i < 10; ++i) AppendPrintf(text, "%.4f %.2f 0 1\n", f[i], c[i] * (1.0 + 0.03 * k));
  }
  // The two zeros say that no boundary columns and no layer nodes follow. Tests that need shots or
  // N-value profiles append the remaining blocks themselves.
  return text + "0 0\n";
}

struct CurveRmse {
  int index = 0;
  double midpoint = 0, initial = 0, final = 0;
};

// Stops at the first line that does not start with five numbers, so text after the table is not
// taken for a row. A row in another format shortens the vector, so a test compares the size before
// it indexes.
std::vector<CurveRmse> RmseTable(const std::string& out) {
  std::vector<CurveRmse> rows;
  for (const auto& line : LinesAfter(out, "# curve  midpoint_m")) {
    CurveRmse r;
    int points = 0;
    if (std::sscanf(line.c_str(), "%d %lf %d %lf %lf", &r.index, &r.midpoint, &points, &r.initial, &r.final) != 5) break;
    rows.push_back(r);
  }
  return rows;
}

TEST(CliSection, PrintsTheCurvesOfAHandWrittenFile) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line(3));
  const CliRun r = RunCli(dir, {"section", pvs.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The whole output is compared, so an extra or reworded line fails too. The file gives position,
  // count, spread, while the listing prints position, spread, count: "0 10 20" becomes "0 0.000
  // 20.000 10".
  EXPECT_EQ(r.out,
            "# of curves = 3\n"
            "# index position spread points\n"
            "0 0.000 20.000 10\n1 10.000 20.000 10\n2 20.000 20.000 10\n"
            "boundary columns = 0, layer nodes = 0\n"
            "velocity columns = 0, layers = 0\n"
            "shots = 0\n"
            "N-value profiles = 0\n");
}

TEST(CliSection, SaveWritesAFileThatReadsBackTheSame) {
  TempDir dir;
  // One shot follows the curves, then empty blocks, then one N-value profile of two rows at 10 m,
  // so the round trip covers more than curves.
  const auto pvs = dir.Write("line.pvs", Line(3) + "1\n 2 0.0 1.0 2.0\n 1.5 2.5\n 3.5 4.5\n0 0\n0\n0 0\n0\n"
                                                    "1\n 2 10.0\n 1.0 4\n 2.0 9\n");
  const auto saved = dir / "saved.pvs";
  const CliRun first = RunCli(dir, {"section", pvs.string(), "--save", saved.string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("shots = 1\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("N-value profiles = 1\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("saved " + saved.string() + "\n"), std::string::npos) << first.out;
  const std::string text = TempDir::Read(saved);
  // rfind from position 0 can match only at the start, so this is a prefix test. 443.78 comes back
  // as 443.779999 because that is its single-precision value at six decimals.
  EXPECT_EQ(text.rfind("2000 7 3.000000\n20 3 1.000000\n0.000000 10 20.000000\n5.000000 443.779999 0 1.000000\n", 0), 0u)
      << text.substr(0, 200);

  const CliRun again = RunCli(dir, {"section", saved.string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The second run has no --save and prints no saved line, so the first output is cut there before
  // the two are compared.
  EXPECT_EQ(again.out, first.out.substr(0, first.out.find("saved ")));
}

TEST(CliSection, ASaveIntoAMissingFolderFailsWithAReason) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line(2));
  // Neither folder above x.pvs exists, and the command has to fail instead of creating them.
  const CliRun r = RunCli(dir, {"section", pvs.string(), "--save", (dir / "no" / "such" / "x.pvs").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(r.out.find("saved "), std::string::npos) << r.out;
}

TEST(CliAnalyze2D, JointInversionLowersEveryCurvesRmseAndSavesTheSection) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line(3));
  const CliRun r = RunCli(dir, {"analyze2d", pvs.string(), "--layers", "5", "--iterations", "2", "--out",
                                (dir / "out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(0), "# " + pvs.string() + ": 3 curves");
  const auto rmse = RmseTable(r.out);
  ASSERT_EQ(rmse.size(), 3u) << r.out;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(rmse[k].index, k);
    // The midpoint is the curve's position plus half its 20 m spread: 10, 20 and 30 m.
    EXPECT_DOUBLE_EQ(rmse[k].midpoint, 10.0 * k + 10.0);
    EXPECT_GT(rmse[k].initial, 0.0);
    // Checked curve by curve, since a lower pooled value could hide one curve that got worse.
    EXPECT_LT(rmse[k].final, rmse[k].initial) << k;
  }
  EXPECT_NE(r.out.find("# pooled final RMSE "), std::string::npos);
  EXPECT_NE(r.out.find("# Vs section (m/s)"), std::string::npos);
  // The file name is the input's stem with _2d added.
  const fs::path saved = dir / "out" / "line_2d.pvs";
  ASSERT_TRUE(fs::is_regular_file(saved));
  EXPECT_NE(r.out.find("# saved " + saved.string()), std::string::npos);

  // The saved section holds the curves and the inverted model columns.
  const CliRun s = RunCli(dir, {"section", saved.string()});
  ASSERT_EQ(s.exitCode, 0) << s.err;
  EXPECT_NE(s.out.find("# of curves = 3\n"), std::string::npos) << s.out;
  int columns = 0, nodes = 0;
  const auto at = s.out.find("boundary columns = ");
  ASSERT_NE(at, std::string::npos);
  // Asserting that both counts were read keeps the checks below from testing the zeros the
  // variables start with.
  ASSERT_EQ(std::sscanf(s.out.c_str() + at, "boundary columns = %d, layer nodes = %d", &columns, &nodes), 2);
  EXPECT_GE(columns, 3);
  EXPECT_EQ(nodes, 5);

  // The colour section beside it, and the same section drawn again by "plot" as PNG and PDF.
  const fs::path picture = dir / "out" / "line_2d_section.svg";
  ASSERT_TRUE(fs::is_regular_file(picture)) << r.out << r.err;
  const std::string svg = TempDir::Read(picture);
  // The angle brackets make a label match the full content of an SVG text element, not part of a
  // longer string. The line ID is the input file's stem.
  for (const char* text : {">Distance (m)<", ">Elevation (m)<", ">Vs (m/s)<", "Line ID=line"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  for (const char* name : {"again.png", "again.pdf"}) {
    const CliRun p = RunCli(dir, {"plot", saved.string(), "--mode", "section", "--out", (dir / name).string()});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::string bytes = TempDir::Read(dir / name);
    // The first four bytes identify the format, so the extension given to --out must choose the
    // kind of file and not just its name.
    EXPECT_EQ(bytes.substr(0, 4), std::string(name).ends_with("png") ? "\x89PNG" : "%PDF") << name;
  }
}

// Curves that reach 300 m down (900 m/s at 1 Hz) over the default section: the run says which
// depth would fit them; with a depth given it says nothing.
TEST(CliAnalyze2D, CurvesReachingBelowTheSectionSuggestADepth) {
  TempDir dir;
  // The longest wavelength is 900 / 1.0 = 900 m, and a third of it is the 300 m the note names.
  // The next point gives only 400 / 5 = 80 m.
  std::string text = "2000 7 3.0\n20 2 1.0\n";
  for (int k = 0; k < 2; ++k)
    text += Printf("%d 10 20\n", 10 * k) + "1.0 900.0 0 1\n5.0 400.0 0 1\n10.0 250.0 0 1\n20.0 200.0 0 1\n";
  const auto pvs = dir.Write("deep.pvs", text + "0 0\n");
  const std::vector<std::string> args{"analyze2d", pvs.string(), "--iterations", "0", "--out",
                                      (dir / "out").string()};
  const CliRun plain = RunCli(dir, args);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("# note: the longest wavelength (900 m) samples down to about 300 m"),
            std::string::npos) << plain.out;
  std::vector<std::string> withDepth = args;
  // The same arguments plus the depth the note named, so --depth alone accounts for the missing
  // note.
  withDepth.insert(withDepth.end(), {"--depth", "300"});
  const CliRun given = RunCli(dir, withDepth);
  ASSERT_EQ(given.exitCode, 0) << given.err;
  EXPECT_EQ(given.out.find("# note:"), std::string::npos) << given.out;
}

TEST(CliAnalyze2D, AFailedSaveIsAnErrorThatSaysWhy) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line(2));
  fs::create_directories(dir / "out" / "line_2d.pvs");  // a folder where the file should go
  const CliRun r = RunCli(dir, {"analyze2d", pvs.string(), "--layers", "4", "--iterations", "1", "--out",
                                (dir / "out").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("line_2d.pvs"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("# saved "), std::string::npos) << r.out;
}

// The joint inversion and the one with free thicknesses alike.
TEST(CliAnalyze2D, ALineLargerThanTheMemoryIsAMessageAndNoFile) {
  for (const char* fit : {"--joint", "--free-thickness"}) {
    // A fresh folder for each fit, so a file left by the first cannot affect the check on the
    // second.
    TempDir dir;
    const auto pvs = dir.Write("line.pvs", Line(3));
    std::vector<std::string> args = {"analyze2d", pvs.string(), "--layers", "5", "--iterations", "2", "--memory-limit",
                                     "0.001", "--out", (dir / "out").string()};
    // The joint fit is the default; "--joint" is only a label in this loop and is not passed on.
    if (std::string(fit) != "--joint") args.push_back(fit);
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 1) << fit;
    EXPECT_NE(r.err.find("This line needs about 1 MB; "), std::string::npos) << fit << r.err;
    EXPECT_NE(r.err.find("error: the line was not inverted; nothing was saved"), std::string::npos) << fit << r.err;
    EXPECT_EQ(r.err.find("Inversion has been completed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("did not run ("), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out" / "line_2d.pvs")) << fit;
  }
}

TEST(CliAnalyze2D, CurveByCurveOnEveryOtherCurve) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line(4));
  // Every second curve of four leaves curves 0 and 2, at positions 0 and 20 m.
  const CliRun r = RunCli(dir, {"analyze2d", pvs.string(), "--every", "2", "--per-curve", "--layers", "4",
                                "--iterations", "2", "--out", (dir / "out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(0), "# " + pvs.string() + ": 2 curves (every 2-th)");
  const auto rmse = RmseTable(r.out);
  ASSERT_EQ(rmse.size(), 2u) << r.out;
  // Row 1 is the curve at 20 m, so its midpoint is 20 + 20 / 2 = 30 m; keeping the first two
  // curves instead would give 20.
  EXPECT_DOUBLE_EQ(rmse[1].midpoint, 30.0);
  for (const auto& c : rmse) EXPECT_LT(c.final, c.initial);
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST(CliAnalyze2D, AnalyticJacobianOnTheCommandLine) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line(3));
  const CliRun r = RunCli(dir, {"analyze2d", pvs.string(), "--layers", "5", "--iterations", "2", "--jacobian",
                                "analytic", "--out", (dir / "out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const auto& c : RmseTable(r.out)) EXPECT_LT(c.final, c.initial);
  // An unknown value is refused with code 2, apart from the code 1 of a run that fails.
  const CliRun bad = RunCli(dir, {"analyze2d", pvs.string(), "--jacobian", "exact", "--out", (dir / "o2").string()});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--jacobian must be one of: difference analytic"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

// One borehole beside the first curve: the N-value rule models that column, the interpolation
// the others, and the joint inversion then runs on a whole section.
TEST(CliAnalyze2D, NValueModelIsInterpolatedBeforeTheInversion) {
  TempDir dir;
  // The zeros are the empty blocks that come before the profiles. The one profile has three rows
  // of depth and N at 10 m, the first curve's midpoint (0 + 20 / 2).
  const auto pvs = dir.Write("line.pvs", Line(3) + "0\n0 0\n0\n0 0\n0\n1\n 3 10.0\n 1.0 4\n 3.0 9\n 6.0 15\n");
  const CliRun r = RunCli(dir, {"analyze2d", pvs.string(), "--model", "nvalue", "--layers", "4", "--iterations", "2",
                                "--out", (dir / "out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  for (const auto& c : RmseTable(r.out)) {
    EXPECT_GT(c.initial, 0.0) << c.index;
    EXPECT_LT(c.final, c.initial) << c.index;
  }
  // The spelling is that of the file the program writes, so it has to stay as it is here.
  EXPECT_TRUE(fs::exists(dir / "out" / "interporation.txt"));
  // Every column of the section has positive velocities.
  const auto table = LinesAfter(r.out, "# Vs section (m/s)");
  ASSERT_GE(table.size(), 5u) << r.out;
  for (size_t l = 1; l < 5; ++l) {
    std::vector<double> v;
    double x = 0;
    const char* p = table[l].c_str();
    int used = 0;
    // %n stores the characters consumed and does not count in the return value, so 1 means a
    // number was read and p can move past it. The loop ends at the end of the line or at text that
    // is no number.
    while (std::sscanf(p, " %lf%n", &x, &used) == 1) {
      v.push_back(x);
      p += used;
    }
    for (size_t c = 2; c < v.size(); ++c) EXPECT_GT(v[c], 0.0) << table[l];
  }
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

// Every file a run writes, result and diagnostics, relative to the folder given.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> names;
  // A folder that was never made counts as holding no files; the iterator would throw on it.
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
  // Directory order is unspecified, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Two lines of one folder, each with its own --out: every file of a run, its fixed-name
// diagnostics included, lands in its own folder and nowhere else, with each run's progress on
// standard error.
TEST(CliAnalyze2D, RunsWithTheirOwnOutFoldersTouchNoOtherFile) {
  TempDir dir;
  const auto a = dir.Write("a.pvs", Line(3) + "0\n0 0\n0\n0 0\n0\n1\n 3 10.0\n 1.0 4\n 3.0 9\n 6.0 15\n");
  const auto b = dir.Write("b.pvs", Line(2));
  const CliRun ra = RunCli(dir, {"analyze2d", a.string(), "--model", "nvalue", "--layers", "4", "--iterations", "2",
                                 "--out", (dir / "out_a").string()});
  const CliRun rb = RunCli(dir, {"analyze2d", b.string(), "--per-curve", "--layers", "4", "--iterations", "2",
                                 "--out", (dir / "out_b").string()});
  ASSERT_EQ(ra.exitCode, 0) << ra.err;
  ASSERT_EQ(rb.exitCode, 0) << rb.err;
  // Whole lists are compared, so an extra file fails as well as a missing one. The expected names
  // must stand in sorted order, where '.' comes before '_'.
  EXPECT_EQ(FilesUnder(dir / "out_a"), (std::vector<std::string>{"a_2d.pvs", "a_2d_section.svg", "interporation.txt"}));
  EXPECT_EQ(FilesUnder(dir / "out_b"), (std::vector<std::string>{"b_2d.pvs", "b_2d_section.svg", "conversion.txt"}));
  std::vector<std::string> top;
  // This pass does not descend, so the out folders are skipped and just the two inputs may lie
  // beside them.
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.is_regular_file()) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"a.pvs", "b.pvs"}));
  EXPECT_NE(ra.err.find("iteration 1 of 2  RMSE "), std::string::npos) << ra.err;
  EXPECT_NE(ra.err.find("iteration 2 of 2  RMSE "), std::string::npos) << ra.err;
}

}  // namespace
}  // namespace tavrin::test
