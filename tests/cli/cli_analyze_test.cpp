// tavrin-cli analyze and plot: the 1D analysis of the bundled example, its result file and pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(TAVRIN_SOURCE_DIR) / "examples";

struct ModelRow {
  double top, bottom, vs, trueVs;
};

// The rows of the recovered-model table (bottom -1 for the half-space).
std::vector<ModelRow> ModelTable(const std::string& out) {
  std::vector<ModelRow> rows;
  for (const auto& line : LinesAfter(out, "# top_m  bottom_m     Vs_m/s   Vp_m/s")) {
    if (line.empty() || line[0] == '#') break;
    ModelRow r{0, -1, 0, 0};
    double vp = 0, rho = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &r.top, &r.bottom, &r.vs, &vp, &rho, &r.trueVs) != 6 &&
        std::sscanf(line.c_str(), "%lf - %lf %lf %lf %lf", &r.top, &r.vs, &vp, &rho, &r.trueVs) != 5)
      ADD_FAILURE() << "model line: " << line;
    rows.push_back(r);
  }
  return rows;
}

class CliAnalyze : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kExamples / "synthetic_4layer.pv", dir / "synthetic_4layer.pv");
    fs::copy_file(kExamples / "synthetic_4layer_model.txt", dir / "synthetic_4layer_model.txt");
  }
  CliRun Analyze(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"analyze", (dir / "synthetic_4layer.pv").string(), "--layers", "6",
                                  "--depth", "20", "--iterations", "4", "--out", (dir / "out").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(dir, args);
  }
  TempDir dir;
};

TEST_F(CliAnalyze, RmseFallsAndTheResultAndPicturesAreWritten) {
  const CliRun r = Analyze();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(0), "# " + (dir / "synthetic_4layer.pv").string() + ": 30 points, 5.000 - 50.000 Hz");
  const auto history = RmseHistory(r.out);
  ASSERT_EQ(history.size(), 4u) << r.out;
  for (size_t i = 1; i < history.size(); ++i) EXPECT_LT(history[i], history[i - 1]) << i;
  double finalRmse = 0;
  const auto at = r.out.find("# final RMSE ");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::sscanf(r.out.c_str() + at, "# final RMSE %lf m/s", &finalRmse), 1);
  EXPECT_LT(finalRmse, history.back());
  EXPECT_LT(finalRmse, 0.5 * history.front());
  // The iterations are shown as they run.
  EXPECT_NE(r.err.find(" iter=0 RMS="), std::string::npos) << r.err;

  for (const char* name : {"synthetic_4layer.rst", "synthetic_4layer_dispersion.svg", "synthetic_4layer_model.svg"}) {
    const fs::path p = dir / "out" / name;
    EXPECT_TRUE(fs::is_regular_file(p)) << name;
    EXPECT_NE(r.out.find(p.string()), std::string::npos) << name << " not reported";
  }
  const std::string svg = TempDir::Read(dir / "out" / "synthetic_4layer_model.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find(">Depth (m)<"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// A curve whose longest wavelength (900 m at 1 Hz) samples far below the default model: the
// run says which depth would reach it; with that depth, or any given depth, it says nothing.
TEST_F(CliAnalyze, ACurveReachingBelowTheModelSuggestsADepth) {
  const fs::path deep =
      dir.Write("deep.pv", "1.0 900.0 1.0\n2.0 700.0 1.0\n5.0 400.0 1.0\n10.0 250.0 1.0\n20.0 200.0 1.0\n");
  const std::vector<std::string> args{"analyze", deep.string(), "--iterations", "0", "--out",
                                      (dir / "deep_out").string()};
  const CliRun plain = RunCli(dir, args);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("# note: the longest wavelength (900 m) samples down to about 300 m"),
            std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("--depth 300 lets the inversion fit the low frequencies"), std::string::npos);
  for (const char* depth : {"300", "20"}) {
    std::vector<std::string> withDepth = args;
    withDepth.insert(withDepth.end(), {"--depth", depth});
    const CliRun given = RunCli(dir, withDepth);
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(given.out.find("# note:"), std::string::npos) << depth;
  }
  // The bundled example lies well within its model.
  EXPECT_EQ(RunCli(dir, {"analyze", (dir / "synthetic_4layer.pv").string(), "--iterations", "0",
                         "--out", (dir / "out").string()})
                .out.find("# note:"),
            std::string::npos);
}

TEST_F(CliAnalyze, ModelTableStandsBesideTheTrueModel) {
  const CliRun r = Analyze();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# recovered model (6 layers) beside the true one\n"), std::string::npos) << r.out;
  const auto rows = ModelTable(r.out);
  ASSERT_EQ(rows.size(), 6u) << r.out;
  EXPECT_DOUBLE_EQ(rows[0].top, 0.0);
  EXPECT_DOUBLE_EQ(rows.back().bottom, -1.0);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(rows[i].top, rows[i - 1].bottom, 0.011) << i;
  // The true model of the example: 2 m at 150, 4 m at 220, 8 m at 330 over 500 m/s.
  EXPECT_DOUBLE_EQ(rows[0].trueVs, 150.0);
  EXPECT_DOUBLE_EQ(rows.back().trueVs, 500.0);
  // Four iterations bring the top layer and the half-space close to the truth.
  EXPECT_NEAR(rows[0].vs, 150.0, 15.0);
  EXPECT_NEAR(rows.back().vs, 500.0, 60.0);
  EXPECT_NE(r.out.find("# true model\n# top_m  bottom_m     Vs_m/s\n   0.00      2.00      150.0\n"
                       "   2.00      6.00      220.0\n   6.00     14.00      330.0\n  14.00         -      500.0\n"),
            std::string::npos)
      << r.out;
}

// A damaged true-model file: lines without a usable thickness and velocity are left out.
TEST_F(CliAnalyze, TrueModelLinesThatAreNotALayerAreLeftOut) {
  dir.Write("synthetic_4layer_model.txt", "2 150\nnan nan\n-5 300\ninf 400\n4 220\n0 500\n");
  const CliRun r = Analyze();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# true model\n# top_m  bottom_m     Vs_m/s\n   0.00      2.00      150.0\n"
                       "   2.00      6.00      220.0\n   6.00         -      500.0\n# RMSE"),
            std::string::npos)
      << r.out;
}

TEST_F(CliAnalyze, TheResultFileReadsBackAsTheModelShown) {
  const CliRun a = Analyze();
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const auto model = ModelTable(a.out);
  const CliRun r = RunCli(dir, {"result", (dir / "out" / "synthetic_4layer.rst").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 40u);
  EXPECT_EQ(lines[0], "# 30 points: frequency (Hz), observed (m/s), calculated (m/s), weight");
  EXPECT_EQ(lines[1].rfind("5.0000 443.783 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[31], "# 6 layers: thickness (m), Vs (m/s), Vp (m/s), density (g/cm3)");
  for (size_t i = 0; i < model.size(); ++i) {
    double h = 0, vs = 0;
    ASSERT_EQ(std::sscanf(lines[32 + i].c_str(), "%lf %lf", &h, &vs), 2) << lines[32 + i];
    EXPECT_NEAR(vs, model[i].vs, 0.06) << i;
    if (model[i].bottom >= 0) EXPECT_NEAR(h, model[i].bottom - model[i].top, 0.011) << i;
    else EXPECT_DOUBLE_EQ(h, 99000.0);
  }
}

TEST_F(CliAnalyze, ZeroIterationsEvaluatesTheInitialModelOnly) {
  const CliRun r = Analyze({"--iterations", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(RmseHistory(r.out).size(), 0u) << r.out;
  EXPECT_TRUE(fs::is_regular_file(dir / "out" / "synthetic_4layer.rst"));
}

TEST_F(CliAnalyze, ResultsGoBesideTheCurveWithoutOut) {
  const CliRun r = RunCli(dir, {"analyze", (dir / "synthetic_4layer.pv").string(), "--layers", "4", "--iterations", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "synthetic_4layer.rst"));
  EXPECT_TRUE(fs::is_regular_file(dir / "dispersion_out.txt"));
}

// Layers of 2 m over N-values 4, 9, 16 and 25: the initial model takes 97 x N^0.314 m/s per
// layer and the half-space the fastest of them.
// Every option that answers a dialog names a field the dialogs of the run have, for each
// choice of the initial model: a label that changed in the program would otherwise leave the
// option silently without effect, and the run fails instead.
TEST_F(CliAnalyze, EveryDialogOptionFindsItsField) {
  const auto n = dir.Write("hole.n", "1.0 4\n3.0 9\n5.0 16\n7.0 25\n");
  for (const char* model : {"linear", "homogeneous", "depth", "nvalue"}) {
    for (const char* thickness : {"identical", "variable"}) {
      const CliRun r = Analyze({"--layers", "4", "--depth", "8", "--thickness", thickness, "--model", model,
                                "--nvalue", n.string(), "--increasing", "--iterations", "1", "--alpha", "0.3",
                                "--beta", "1.1", "--epsilon", "0.02", "--regularization", "0.1", "--robust",
                                "--quality", "--min-velocity", "50", "--max-velocity", "2000"});
      EXPECT_EQ(r.exitCode, 0) << model << " " << thickness << "\n" << r.err;
      EXPECT_EQ(r.err.find("no dialog of the run has a field"), std::string::npos) << r.err;
    }
  }
}

TEST_F(CliAnalyze, AnNValueInitialModelUsesTheBoreholeFile) {
  const auto n = dir.Write("hole.n", "1.0 4\n3.0 9\n5.0 16\n7.0 25\n");
  const CliRun r = Analyze({"--layers", "4", "--depth", "8", "--thickness", "identical", "--model", "nvalue", "--nvalue", n.string(),
                            "--iterations", "0", "--min-velocity", "50", "--max-velocity", "2000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("No N-value data"), std::string::npos) << r.err;
  const auto rows = ModelTable(r.out);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  const double expected[] = {97.0 * std::pow(4.0, 0.314), 97.0 * std::pow(9.0, 0.314), 97.0 * std::pow(16.0, 0.314),
                             97.0 * std::pow(25.0, 0.314)};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rows[i].vs, expected[i], 0.1) << i;
  // The result file carries the borehole's pairs.
  const CliRun back = RunCli(dir, {"result", (dir / "out" / "synthetic_4layer.rst").string()});
  EXPECT_NE(back.out.find("N-value pairs = 4\n"), std::string::npos) << back.out;
}

TEST_F(CliAnalyze, AnNValueModelWithoutABoreholeFileIsRefused) {
  const CliRun r = Analyze({"--model", "nvalue"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--model nvalue needs --nvalue FILE"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out" / "synthetic_4layer.rst"));
}

// What the view shows for each file kind and display mode, by the texts of its axes.
struct PlotCase {
  const char* file;
  std::vector<std::string> options;
  std::vector<const char*> texts;
};

TEST_F(CliAnalyze, PlotWritesTheViewOfEveryFileKind) {
  ASSERT_EQ(Analyze().exitCode, 0);
  const std::string rst = (dir / "out" / "synthetic_4layer.rst").string();
  const std::string pv = (dir / "synthetic_4layer.pv").string();
  const std::string pvs =
      dir.Write("two.pvs", "2000 7 3.0\n20 2 1.0\n0 3 10\n5 260 0 1\n10 230 0 1\n20 190 0 1\n"
                           "10 3 10\n5 270 0 1\n10 235 0 1\n20 195 0 1\n0 0\n")
          .string();
  const std::string one = dir.Write("one.pvs", "2000 7 3.0\n20 1 1.0\n0 3 10\n5 260 0 1\n10 230 0 1\n20 190 0 1\n0 0\n").string();
  const PlotCase cases[] = {
      {"curve", {pv}, {">Phase velocity(m/s)<", ">Frequency (Hz)<"}},
      {"result model", {rst}, {">Depth (m)<", ">Velocity (m/s)<"}},
      {"result curve", {rst, "--mode", "3", "--theory", "--fit"}, {">Phase velocity(m/s)<", ">Frequency (Hz)<"}},
      {"result initial", {rst, "--mode", "6"}, {">Depth (m)<"}},
      {"section", {pvs, "--curve", "1", "--style", "1"}, {">Phase velocity(m/s)<"}},
      {"one-curve section", {one, "--curve", "0"}, {">Phase velocity(m/s)<"}},
  };
  for (const auto& c : cases) {
    const fs::path svg = dir / (std::string(c.file) + ".svg");
    std::vector<std::string> args{"plot"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--out", svg.string()});
    const CliRun r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
    const std::string text = TempDir::Read(svg);
    EXPECT_NE(text.find("</svg>"), std::string::npos) << c.file;
    for (const char* t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << c.file << ": " << t;
    EXPECT_EQ(text.find("nan"), std::string::npos) << c.file;
  }
}

// The amplification of the result's model as the data viewer would get it, without the viewer:
// 201 frequencies from 0 (taken as 0.0001 Hz) to 20 Hz, where a layered ground over a half-space
// doubles a slow incident wave at the free surface; the time response has 1024 samples at 10 ms.
TEST_F(CliAnalyze, AmplificationWritesTablesAndPictures) {
  ASSERT_EQ(Analyze().exitCode, 0);
  const std::string rst = (dir / "out" / "synthetic_4layer.rst").string();
  const CliRun r = RunCli(dir, {"amplification", rst, "--out", (dir / "amp").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto table = Lines(TempDir::Read(dir / "amp" / "synthetic_4layer_amplification.csv"));
  ASSERT_EQ(table.size(), 202u);
  EXPECT_EQ(table[0], "frequency_hz,amplification");
  double f = 0, a = 0;
  ASSERT_EQ(std::sscanf(table[1].c_str(), "%lf,%lf", &f, &a), 2);
  EXPECT_DOUBLE_EQ(f, 0.0001);
  EXPECT_NEAR(a, 2.0, 1e-3);
  ASSERT_EQ(std::sscanf(table[201].c_str(), "%lf,%lf", &f, &a), 2);
  EXPECT_DOUBLE_EQ(f, 20.0);
  const auto series = Lines(TempDir::Read(dir / "amp" / "synthetic_4layer_time_response.csv"));
  ASSERT_EQ(series.size(), 1025u);
  EXPECT_EQ(series[0], "time_ms,amplitude");
  EXPECT_EQ(series[1024].substr(0, 6), "10230,");
  for (const char* name : {"synthetic_4layer_amplification.svg", "synthetic_4layer_time_response.svg"}) {
    const std::string svg = TempDir::Read(dir / "amp" / name);
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << name;
  }
  EXPECT_NE(TempDir::Read(dir / "amp" / "synthetic_4layer_amplification.svg").find(">Frequency (Hz)<"), std::string::npos);
}

// N-values are drawn as circles of radius 6 over the model, one per pair.
TEST_F(CliAnalyze, PlotDrawsTheBoreholeOverlaysOverTheModel) {
  ASSERT_EQ(Analyze().exitCode, 0);
  const std::string rst = (dir / "out" / "synthetic_4layer.rst").string();
  const auto n = dir.Write("hole.n", "1.3 2\n2.3 5\n3.3 11\n");
  const auto ps = dir.Write("hole.ps", "4 1400 150\n10 1600 300\n");
  const fs::path svg = dir / "overlays.svg";
  const CliRun r = RunCli(dir, {"plot", rst, "--mode", "4", "--nvalue", n.string(), "--ps", ps.string(), "--out", svg.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = TempDir::Read(svg);
  size_t circles = 0;
  for (size_t at = text.find("rx=\"6\""); at != std::string::npos; at = text.find("rx=\"6\"", at + 1)) ++circles;
  EXPECT_EQ(circles, 3u);
}

}  // namespace
}  // namespace tavrin::test
