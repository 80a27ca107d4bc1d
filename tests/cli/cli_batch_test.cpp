// tavrin-cli as a scripting user runs it: the depth chosen from the data, a warning where the
// inversion has not converged, the Vs grid of a line, several curves in one run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Five points; the longest wavelength is not at the lowest frequency: 300 m/s at 5 Hz is 60 m
// (200 m/s at 4 Hz only 50 m). A third of 60 m is 20 m.
constexpr const char* kCurve = "4 200 1\n5 300 1\n10 250 1\n20 200 1\n30 180 1\n";

TEST(CliAnalyzeDepthAuto, TakesAThirdOfTheLongestWavelength) {
  TempDir dir;
  const auto curve = dir.Write("site.pv", kCurve);
  const auto autoJson = dir / "auto.json", fixedJson = dir / "fixed.json";
  const CliRun a = RunCli(dir, {"analyze", curve.string(), "--depth", "auto", "--layers", "5", "--iterations", "2",
                                "--out", (dir / "a").string(), "--json", autoJson.string()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_NE(a.out.find("# depth auto: 20.00 m"), std::string::npos) << a.out;
  EXPECT_EQ(a.out.find("# note:"), std::string::npos) << a.out;  // the rule applied, no note
  const CliRun f = RunCli(dir, {"analyze", curve.string(), "--depth", "20", "--layers", "5", "--iterations", "2",
                                "--out", (dir / "f").string(), "--json", fixedJson.string()});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  const std::string text = TempDir::Read(autoJson);
  EXPECT_NE(text.find("\"depth_m\": 20,"), std::string::npos) << text;
  EXPECT_EQ(text, TempDir::Read(fixedJson));  // the same analysis as --depth 20
  // Anything else than a number or auto is refused.
  const CliRun bad = RunCli(dir, {"analyze", curve.string(), "--depth", "deep"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--depth needs a number"), std::string::npos) << bad.err;
}

TEST(CliAnalyzeConvergence, WarnsWhenTheLastIterationStillGained) {
  TempDir dir;
  const auto curve = dir.Write("site.pv", kCurve);
  struct Case {
    const char* iterations;
    bool warned;
  } cases[] = {
      {"1", true},    // one step from the start takes a large share off the misfit
      {"2", true},
      {"100", false},  // the run stops once the RMSE rises
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(dir, {"analyze", curve.string(), "--layers", "5", "--depth", "20", "--iterations",
                                  c.iterations, "--out", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("warning: the RMSE still fell at the last iteration") != std::string::npos, c.warned)
        << c.iterations << " iterations\n" << r.err;
    EXPECT_EQ(r.out.find("warning:"), std::string::npos);  // on standard error only
  }
}

TEST(CliSectionValues, PrintsTheVsGridColumnByColumn) {
  TempDir dir;
  // Two curves, then two boundary columns of three nodes at x = 0 and 20 m, no shots, and the
  // velocity columns: position, two boundaries, three Vs in km/s.
  const auto pvs = dir.Write("line.pvs",
                             "2000 7 3.0\n20 2 1.0\n"
                             "0 3 20\n5 300 0 1\n10 250 0 1\n20 200 0 1\n"
                             "10 3 20\n5 310 0 1\n10 255 0 1\n20 205 0 1\n"
                             "2 3\n0 0 0\n0 -5 -12\n20 20 20\n0 -5 -12\n"
                             "0\n"
                             "2 3\n0\n5 12\n0.15 0.25 0.4\n20\n5 12\n0.18 0.3 0.45\n");
  const CliRun r = RunCli(dir, {"section", pvs.string(), "--values"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(LinesAfter(r.out, "# Vs grid (m/s): 2 columns x 3 layers"),
            (std::vector<std::string>{"# x_m vs1_mps vs2_mps vs3_mps", "0.000 150.0 250.0 400.0",
                                      "20.000 180.0 300.0 450.0"}))
      << r.out;
  // Curves only: no grid to print, and without --values none is asked for.
  const auto curves = dir.Write("curves.pvs", "2000 7 3.0\n20 1 1.0\n0 3 20\n5 300 0 1\n10 250 0 1\n20 200 0 1\n0 0\n");
  const CliRun n = RunCli(dir, {"section", curves.string(), "--values"});
  ASSERT_EQ(n.exitCode, 0) << n.err;
  EXPECT_NE(n.out.find("# no Vs grid\n"), std::string::npos) << n.out;
  const CliRun plain = RunCli(dir, {"section", pvs.string()});
  EXPECT_EQ(plain.out.find("# Vs grid"), std::string::npos) << plain.out;
}

TEST(CliAnalyzeMany, RunsEachCurveIntoItsOwnFolderAndSumsUp) {
  TempDir dir;
  // Six lines, two at the same frequency: the program holds 5 points of each curve.
  const auto a = dir.Write("north.pv", std::string(kCurve) + "10 252 1\n");
  const auto b = dir.Write("south.pv", "4 210 1\n5 320 1\n10 260 1\n20 210 1\n30 190 1\n");
  const auto bad = dir.Write("short.pv", "5 300 1\n");
  const fs::path out = dir / "batch";
  const std::vector<std::string> options = {"--layers", "5", "--depth", "20", "--iterations", "2"};
  std::vector<std::string> args = {"analyze", a.string(), b.string(), bad.string(), "--out", out.string()};
  args.insert(args.end(), options.begin(), options.end());
  const CliRun r = RunCli(dir, args);
  EXPECT_EQ(r.exitCode, 1) << r.err;  // one curve failed; the others are done all the same
  for (const char* name : {"north", "south"}) {
    for (const std::string suffix : {".rst", ".json", "_analyze.txt", "_messages.txt", "_model.svg", "initial_model.txt"}) {
      const std::string file = suffix[0] == '.' || suffix[0] == '_' ? std::string(name) + suffix : suffix;
      EXPECT_TRUE(fs::is_regular_file(out / name / file)) << name << "/" << file;
    }
  }
  EXPECT_FALSE(fs::exists(out / "short" / "short.rst"));
  // Each run is the analysis of its curve alone, into the same kind of files.
  const fs::path single = dir / "single.json";
  std::vector<std::string> one = {"analyze", b.string(), "--out", (dir / "one").string(), "--json", single.string()};
  one.insert(one.end(), options.begin(), options.end());
  ASSERT_EQ(RunCli(dir, one).exitCode, 0);
  const std::string many = TempDir::Read(out / "south" / "south.json"), alone = TempDir::Read(single);
  EXPECT_EQ(many.substr(many.find("\"points\"")), alone.substr(alone.find("\"points\""))) << many << "\n" << alone;
  // The summary: one line per curve in the order given.
  const auto rows = LinesAfter(r.out, "# file  points  layers  final_rmse_m/s  vs30_m/s");
  ASSERT_GE(rows.size(), 3u) << r.out;
  EXPECT_EQ(rows[0].rfind(a.string() + "  5  5  ", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind(b.string() + "  5  5  ", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind(bad.string() + "  failed", 0), 0u) << rows[2];
  EXPECT_NE(r.out.find("# 1 of 3 failed"), std::string::npos) << r.out;
  EXPECT_NE(TempDir::Read(out / "short" / "short_messages.txt").find("holds 1 point"), std::string::npos);
}

TEST(CliAnalyzeMany, RefusesWhatCannotGoToSeparateFolders) {
  TempDir dir;
  const auto a = dir.Write("north.pv", kCurve);
  fs::create_directories(dir / "other");
  const auto twin = dir.Write("other/north.pv", kCurve);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"analyze", a.string(), twin.string()}, "would share the folder north"},
      {{"analyze", a.string(), twin.string(), "--json", "x.json"}, "--json names the file of one curve"},
      {{"analyze", a.string(), (dir / "missing.pv").string()}, "cannot open file"},
      {{"analyze", a.string(), twin.string(), "--layers", "1"}, "--layers must lie between"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(dir, c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "north" / "north.rst"));
  }
}

TEST(CliCurveEdit, BandThenSmoothingAsWorkedByHand) {
  TempDir dir;
  const auto pv = dir.Write("c.pv", "2 500 1\n5 100 1\n10 200 0.5\n20 400 1\n60 150 1\n");
  // The band keeps 5, 10 and 20 Hz; each pass of the filter (0.3, 0.4, 0.3, the ends 0.4 and
  // 0.3 over 0.7) sees the values before it. One pass of 100, 200, 400: 100/0.7, 230, 220/0.7.
  // A second: 126.143/0.7, 0.3 (142.857 + 314.286) + 92, 194.714/0.7.
  struct Case {
    std::vector<std::string> options;
    std::vector<double> velocity;
  } cases[] = {
      {{"--band", "5:20"}, {100, 200, 400}},
      {{"--band", "5:20", "--smooth", "--passes", "1"}, {142.857, 230.0, 314.286}},
      {{"--band", "5:20", "--smooth", "--passes", "2"}, {180.204, 229.143, 278.163}},
  };
  for (const Case& c : cases) {
    const auto saved = dir / "out.pv";
    std::vector<std::string> args = {"curve", pv.string(), "--save", saved.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = NumberRows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    const double f[] = {5, 10, 20}, w[] = {1, 0.5, 1};
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(rows[i][0], f[i]);
      EXPECT_NEAR(rows[i][1], c.velocity[i], 0.002) << r.out;
      EXPECT_DOUBLE_EQ(rows[i][2], w[i]);
    }
    // The saved curve reads back as the points printed.
    const CliRun back = RunCli(dir, {"curve", saved.string()});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(NumberRows(back.out), rows) << back.out;
  }
  const CliRun smooth = RunCli(dir, {"curve", pv.string(), "--smooth"});  // three passes by default
  const CliRun three = RunCli(dir, {"curve", pv.string(), "--smooth", "--passes", "3"});
  EXPECT_EQ(smooth.out, three.out);
  EXPECT_NE(smooth.out, RunCli(dir, {"curve", pv.string()}).out);
}

TEST(CliCurveEdit, RefusesABandOrPassesThatMakeNoSense) {
  TempDir dir;
  const auto pv = dir.Write("c.pv", "5 100 1\n10 200 1\n");
  struct Case {
    std::vector<std::string> options;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--band", "20:5"}, 2, "--band wants F1:F2"},
      {{"--band", "5"}, 2, "--band wants F1:F2"},
      {{"--band", "30:40"}, 1, "no point of"},
      {{"--passes", "2"}, 2, "--passes goes with --smooth"},
      {{"--smooth", "--passes", "0"}, 2, "--passes must lie between"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"curve", pv.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(CliQuiet, LeavesOutTheProgressButNotTheWarnings) {
  TempDir dir;
  const auto a = dir.Write("north.pv", kCurve);
  const auto b = dir.Write("south.pv", kCurve);
  const std::vector<std::string> one = {"analyze", a.string(), "--layers", "5", "--depth", "20", "--iterations", "2",
                                        "--out", dir.path().string()};
  const CliRun loud = RunCli(dir, one);
  auto quietArgs = one;
  quietArgs.push_back("--quiet");
  const CliRun quiet = RunCli(dir, quietArgs);
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_NE(loud.err.find(" iter="), std::string::npos) << loud.err;
  EXPECT_EQ(quiet.err.find(" iter="), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("warning: the RMSE still fell"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.out, loud.out);
  // Several curves: plain progress lines when standard error is no terminal, none when quiet.
  const std::vector<std::string> many = {"analyze", a.string(), b.string(), "--iterations", "1", "--out",
                                         (dir / "batch").string()};
  const CliRun lines = RunCli(dir, many);
  ASSERT_EQ(lines.exitCode, 0) << lines.err;
  EXPECT_NE(lines.err.find("analyze: 1/2 "), std::string::npos) << lines.err;
  EXPECT_NE(lines.err.find("analyze: 2/2 "), std::string::npos) << lines.err;
  auto quietMany = many;
  quietMany.push_back("--quiet");
  const CliRun none = RunCli(dir, quietMany);
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.err, "");
  // Every command knows it.
  const auto model = dir.Write("model.txt", "5 200\n0 600\n");
  EXPECT_EQ(RunCli(dir, {"dispersion", model.string(), "--freq", "5:40:4", "--quiet"}).exitCode, 0);
}

}  // namespace
}  // namespace tavrin::test
