// tavrin-cli fewlayer and best: the few-layer workbench and the store of best solutions run on
// curves of known models.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "forward/dispersion.h"
#include "platform/text_output.h"

namespace tavrin::test {
namespace {

struct Layer {
  double thickness, vs, vp, density;  // km, km/s, km/s, g/cm3
};

// A four-layer site with Vp on the linear relation the tool applies (1.11 Vs + 1.29 km/s).
const std::vector<Layer> kSite = {{0.002, 0.15, 1.11 * 0.15 + 1.29, 1.8},
                                  {0.004, 0.25, 1.11 * 0.25 + 1.29, 1.9},
                                  {0.008, 0.40, 1.11 * 0.40 + 1.29, 2.0},
                                  {99.0, 0.60, 1.11 * 0.60 + 1.29, 2.1}};

// The fundamental-mode curve of `model` on the grid 5 + 1.5 k Hz, 31 points, from the solver,
// as "frequency velocity(m/s)" lines.
std::string GridCurve(const std::vector<Layer>& model) {
  std::vector<SolverLayer> layers;
  std::vector<double> vp, density;
  for (const Layer& l : model) layers.push_back({l.vs, l.thickness}), vp.push_back(l.vp), density.push_back(l.density);
  std::vector<float> f(31), c(31);
  EXPECT_EQ(DispersionOnGrid(layers, vp, density, 1.5, 5.0, 50.0, 31, f, c), 0);
  std::string text;
  for (int i = 0; i < 31; ++i) AppendPrintf(text, "%.4f %.4f\n", f[i], c[i] * 1000.0);
  return text;
}

// A layer-model file (m, m/s, m/s, g/cm3) of `model` with every Vs and thickness scaled.
std::string ModelFile(const std::vector<Layer>& model, double vsScale, double thicknessScale) {
  std::string text;
  for (const Layer& l : model)
    AppendPrintf(text, "%.4f %.4f %.4f %.4f\n", l.thickness * 1000.0 * thicknessScale, l.vs * 1000.0 * vsScale,
                 l.vp * 1000.0, l.density);
  return text;
}

// The layer table of the output: thickness, Vs, Vp, density per layer.
std::vector<std::vector<double>> LayerRows(const std::string& out) {
  std::vector<std::vector<double>> rows;
  for (const auto& row : NumberRows(out))
    if (row.size() == 4) rows.push_back(row);
  return rows;
}

double Rmse(const std::string& out) {
  double v = -1;
  for (const auto& line : Lines(out))
    if (std::sscanf(line.c_str(), "# RMSE %lf m/s", &v) == 1) return v;
  return v;
}

TEST(CliFewLayer, FourLayersRecoverTheSiteFromAStartTwentyPercentOff) {
  TempDir dir;
  const auto obs = dir.Write("obs.pv", GridCurve(kSite));
  const auto start = dir.Write("start.txt", ModelFile(kSite, 1.2, 0.8));
  const CliRun r = RunCli(dir, {"fewlayer", obs.string(), "--start", start.string(), "--iterations", "25", "--alpha",
                                "0.5", "--out", dir.path().string(), "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# L.S.M. inversion: 25 iterations"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# iter=24 * "), std::string::npos) << r.out;
  const auto rows = LayerRows(r.out);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  // The upper layers and the half-space are fitted closely; the deepest interface is felt only
  // by the longest wavelengths.
  EXPECT_NEAR(rows[0][1], 150, 3);
  EXPECT_NEAR(rows[1][1], 250, 10);
  EXPECT_NEAR(rows[3][1], 600, 30);
  EXPECT_NEAR(rows[0][0], 2.0, 0.2);
  EXPECT_LT(Rmse(r.out), 2.0) << r.out;
  EXPECT_NE(TempDir::Read(dir / "matrix.txt").find(" m=7 n=31 \n"), std::string::npos);
}

// The workbench's round: a stored solution becomes the start, the fitted model goes back into
// its slot with the RMSE of its curve, and the store is saved; best then lists it and makes it
// the model "Select model" does (Vp 1.11 Vs + 1.29 km/s, densities 2.0, 2.1, 2.3, 2.5).
TEST(CliFewLayer, ASelectedBestSolutionIsRefinedAndStoredBack) {
  TempDir dir;
  const auto obs = dir.Write("obs.pv", GridCurve(kSite));
  const auto store = dir.Write("best.txt",
                               " 0.300000  0.500000  0.700000  0.900000  0.010000  0.010000  0.010000 0.100000 \n"
                               " 0.180000  0.300000  0.480000  0.720000  0.001600  0.003200  0.006400 0.000000 \n");
  const auto saved = dir / "refined.txt";
  const CliRun r = RunCli(dir, {"fewlayer", obs.string(), "--best", store.string(), "--select", "1", "--iterations",
                                "25", "--alpha", "0.5", "--save-best", saved.string(), "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# saved 2 solutions"), std::string::npos) << r.out;

  const CliRun listed = RunCli(dir, {"best", saved.string(), "--select", "1"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const auto rows = NumberRows(listed.out);
  ASSERT_GE(rows.size(), 6u) << listed.out;
  // Solution 0 as it was read; solution 1 the fitted model and its RMSE (m/s).
  const std::vector<double> first = {0, 300, 500, 700, 900, 10, 10, 10, 100};
  ASSERT_EQ(rows[0].size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(rows[0][i], first[i], 1e-3) << i;
  EXPECT_NEAR(rows[1][1], 150, 3);
  EXPECT_NEAR(rows[1][5], 2.0, 0.2);
  EXPECT_LT(rows[1][8], 2.0);
  EXPECT_GT(rows[1][8], 0.0);
  const auto model = LayerRows(listed.out.substr(listed.out.find("# solution 1")));
  ASSERT_EQ(model.size(), 4u) << listed.out;
  const double density[] = {2.0, 2.1, 2.3, 2.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(model[i][2], 1.11 * model[i][1] + 1290.0, 0.01) << i;
    EXPECT_DOUBLE_EQ(model[i][3], density[i]);
  }
  EXPECT_DOUBLE_EQ(model[3][0], 99000.0);
}

TEST(CliFewLayer, TwoLayersFromTheToolsOwnStart) {
  TempDir dir;
  const auto obs = dir.Write("obs.txt", GridCurve({{0.025, 0.8, 2.0, 2.0}, {99.0, 1.5, 3.0, 2.8}}));
  const CliRun r = RunCli(dir, {"fewlayer", obs.string(), "--layers", "2", "--iterations", "20", "--alpha", "0.5",
                                "--out", dir.path().string(), "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# 2 layer analysis: 20 iterations"), std::string::npos) << r.out;
  const auto rows = LayerRows(r.out);
  ASSERT_EQ(rows.size(), 2u) << r.out;
  EXPECT_NEAR(rows[0][1], 800, 10);
  EXPECT_NEAR(rows[1][1], 1500, 30);
  EXPECT_NEAR(rows[0][0], 25, 1);
  EXPECT_DOUBLE_EQ(rows[0][2], 2000.0);  // two-layer runs leave Vp alone
}

// The "Least Square Method" and "Velocity model" fields reach the tool: the damping starts at
// epsilon and falls by beta each iteration, fixed Vp keeps the file's Vp, a perturbation as
// large as a layer makes derivatives of no use; the first-break format reads three columns.
TEST(CliFewLayer, TheDialogFieldsReachTheTool) {
  TempDir dir;
  const std::string curve = GridCurve(kSite);
  const auto obs = dir.Write("obs.pv", curve);
  std::string firstBreak;
  for (const auto& line : Lines(curve)) firstBreak += line + " 7\n";
  const auto fb = dir.Write("obs.fb", firstBreak);
  const auto start = dir.Write("start.txt", "1.6 180 1000 1.8\n3.2 300 1200 1.9\n6.4 480 1500 2.0\n0 720 2000 2.1\n");
  const std::vector<std::string> common = {"--start", start.string(), "--out", dir.path().string(), "--quiet"};
  auto run = [&](const std::filesystem::path& file, std::vector<std::string> options) {
    std::vector<std::string> args = {"fewlayer", file.string()};
    args.insert(args.end(), common.begin(), common.end());
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(dir, args);
  };
  const CliRun damped = run(obs, {"--iterations", "2", "--epsilon", "0.05", "--beta", "2", "--fixed-vp"});
  ASSERT_EQ(damped.exitCode, 0) << damped.err;
  EXPECT_NE(damped.out.find("e=0.050000 ns=1"), std::string::npos) << damped.out;
  EXPECT_NE(damped.out.find("e=0.025000 ns=1"), std::string::npos) << damped.out;
  const auto rows = LayerRows(damped.out);
  ASSERT_EQ(rows.size(), 4u);
  const double vp[] = {1000, 1200, 1500, 2000};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(rows[i][2], vp[i]) << i;

  const CliRun fine = run(obs, {"--iterations", "8", "--alpha", "0.5"});
  const CliRun coarse = run(obs, {"--iterations", "8", "--alpha", "0.5", "--difference", "0.5"});
  ASSERT_EQ(fine.exitCode, 0) << fine.err;
  ASSERT_EQ(coarse.exitCode, 0) << coarse.err;
  EXPECT_LT(Rmse(fine.out), 0.5 * Rmse(coarse.out)) << fine.out << coarse.out;

  const CliRun three = run(fb, {"--format", "firstbreak", "--iterations", "8", "--alpha", "0.5"});
  ASSERT_EQ(three.exitCode, 0) << three.err;
  EXPECT_EQ(LayerRows(three.out), LayerRows(fine.out));
}

TEST(CliFewLayer, RefusesWhatTheToolsCannotDo) {
  TempDir dir;
  const auto obs = dir.Write("obs.pv", "5 300\n10 250\n15 200\n");
  const auto store = dir.Write("best.txt", " 0.18 0.3 0.48 0.72 0.0016 0.0032 0.0064 0.0 \n");
  const auto zero = dir.Write("zero.txt", "2 150\n4 0\n0 600\n");
  struct Case {
    std::vector<std::string> options;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--layers", "3"}, 2, "--layers must be 4"},
      {{"--layers", "2", "--format", "result"}, 2, "standard format only"},
      {{"--format", "csv"}, 2, "--format must be"},
      {{"--best", store.string()}, 2, "go together"},
      {{"--best", store.string(), "--select", "0", "--start", zero.string()}, 2, "cannot go with it"},
      {{"--best", store.string(), "--select", "3"}, 1, "there is no solution 3"},
      {{"--start", zero.string()}, 1, "zero.txt"},
      {{"--alpha", "0"}, 2, "--alpha must be above 0"},
      {{"--iterations", "-1"}, 2, "--iterations must lie between"},
      {{"--format", "firstbreak"}, 1, "line 1 holds 2 numbers"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"fewlayer", obs.string(), "--out", dir.path().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A three-column curve read as pairs would take each weight for a frequency.
  const auto weighted = dir.Write("w.pv", "5 300 1\n10 250 1\n15 200 1\n");
  const CliRun three = RunCli(dir, {"fewlayer", weighted.string(), "--out", dir.path().string()});
  EXPECT_EQ(three.exitCode, 1);
  EXPECT_NE(three.err.find("line 1 holds 3 numbers"), std::string::npos) << three.err;
  // Uneven frequencies are taken on the grid from the first to the last: said, not refused.
  const auto uneven = dir.Write("uneven.pv", "5 300\n6 280\n15 200\n");
  const CliRun warned = RunCli(dir, {"fewlayer", uneven.string(), "--iterations", "1", "--out", dir.path().string()});
  EXPECT_EQ(warned.exitCode, 0) << warned.err;
  EXPECT_NE(warned.err.find("are not evenly spaced"), std::string::npos) << warned.err;
  const CliRun even = RunCli(dir, {"fewlayer", obs.string(), "--iterations", "1", "--out", dir.path().string()});
  EXPECT_EQ(even.exitCode, 0) << even.err;
  EXPECT_EQ(even.err.find("evenly"), std::string::npos) << even.err;

  // A value an option hands to a dialog field outside the field's range is refused as the
  // desktop dialog refuses it, before the command runs.
  const auto deep = dir.Write("deep.txt", "5 200\n0 600\n");
  const CliRun tooLong = RunCli(dir, {"fdm", deep.string(), "--time", "1e9", "--out", (dir / "w.8hd").string()});
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_NE(tooLong.err.find("\"Time\" takes 0 to "), std::string::npos) << tooLong.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "w.8hd"));

  const CliRun missing = RunCli(dir, {"best", (dir / "none.txt").string()});
  EXPECT_EQ(missing.exitCode, 1);
  const CliRun none = RunCli(dir, {"best", store.string(), "--select", "1"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("there is no solution 1"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace tavrin::test
