// tavrin-cli ga: the genetic-algorithm searches on curves of known models. A seed repeats a run
// exactly, on any number of threads; the model found fits the target, judged by the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "forward/dispersion.h"
#include "platform/text_output.h"

namespace tavrin::test {
namespace {

struct Layer {
  double thickness_m, vs_mps, vp_mps, density;
};

// The default relations of the layer-model file, so the files below need only two columns.
double Vp(double vs) { return std::max(1.11 * vs + 1290.0, 1.8 * vs); }

std::vector<float> Grid(double first, double last, int n) {
  std::vector<float> f;
  for (int i = 0; i < n; ++i) f.push_back(static_cast<float>(first + (last - first) * i / (n - 1)));
  return f;
}

// Fundamental-mode velocities (m/s) of a model from the solver.
std::vector<double> CurveOf(const std::vector<Layer>& model, const std::vector<float>& f) {
  std::vector<SolverLayer> layers;
  std::vector<double> vp, density;
  for (const Layer& l : model) {
    layers.push_back({l.vs_mps * 0.001, l.thickness_m * 0.001});
    vp.push_back(l.vp_mps * 0.001);
    density.push_back(l.density);
  }
  layers.back().thickness = 99.0;
  std::vector<float> c(f.size(), 0.0f);
  EXPECT_EQ(DispersionAtFrequencies(layers, vp, density, f, c, 1, 0, {}), 0);
  return {c.begin(), c.end()};
}

std::string CurveFile(const std::vector<float>& f, const std::vector<double>& c) {
  std::string text;
  for (size_t i = 0; i < f.size(); ++i) AppendPrintf(text, "%.5f %.4f\n", f[i], c[i] * 1000.0);
  return text;
}

// The model printed after "# the best model": thickness, Vs, Vp, density per layer.
std::vector<Layer> BestModel(const std::string& out) {
  std::vector<Layer> model;
  for (const auto& row : NumberRows(out.substr(out.find("# the best model"))))
    if (row.size() == 4) model.push_back({row[0], row[1], row[2], row[3]});
  return model;
}

double Printed(const std::string& out, const char* format) {
  double v = -1;
  for (const auto& line : Lines(out))
    if (std::sscanf(line.c_str(), format, &v) == 1) return v;
  return v;
}

double Rmse(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / a.size()) * 1000.0;
}

const std::vector<Layer> kSite = {{2, 150, Vp(150), 0}, {4, 250, Vp(250), 0}, {8, 400, Vp(400), 0}, {0, 600, Vp(600), 0}};

struct CliGa : ::testing::Test {
  TempDir dir;
  std::vector<float> f = Grid(5, 50, 31);
  std::vector<double> target;
  std::filesystem::path curve, start;
  void SetUp() override {
    // Densities as the layer-model file fills them in: the file below gives only Vs.
    std::vector<Layer> site = kSite;
    for (auto& l : site) {
      const double vp = l.vp_mps * 0.001;
      l.density = 1.2475 + 0.3992 * vp - 0.026 * vp * vp;
    }
    target = CurveOf(site, f);
    curve = dir.Write("site.pv", CurveFile(f, target));
    // The start: every velocity 30 % too fast, the interfaces where they are.
    start = dir.Write("start.txt", "2 195\n4 325\n8 520\n0 780\n");
  }
  CliRun Run(std::vector<std::string> options) {
    std::vector<std::string> args = {"ga", curve.string(), "--out", dir.path().string(), "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(dir, args);
  }
};

TEST_F(CliGa, TheVelocitySearchFitsTheSiteAndASeedRepeatsIt) {
  const CliRun first = Run({"--start", start.string(), "--seed", "5"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Run({"--start", start.string(), "--seed", "5", "--threads", "1"}).out, first.out);
  EXPECT_EQ(Run({"--start", start.string(), "--seed", "5", "--threads", "3"}).out, first.out);
  // Other seeds start from other populations; they need not end the same.
  const std::string second = Run({"--start", start.string(), "--seed", "6"}).out;
  const std::string third = Run({"--start", start.string(), "--seed", "7"}).out;
  EXPECT_FALSE(second == first.out && third == first.out);

  for (const std::string& out : {first.out, second, third}) {
    const double startRms = Printed(out, "# RMSE of the start %lf m/s");
    ASSERT_GT(startRms, 100.0) << out;
    const std::vector<Layer> model = BestModel(out);
    ASSERT_EQ(model.size(), 4u) << out;
    // The interfaces stay; the model's own curve lies close to the target and its misfit is
    // the one printed.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(model[i].thickness_m, kSite[i].thickness_m);
    const double rms = Rmse(CurveOf(model, f), target);
    EXPECT_LT(rms, 0.1 * startRms) << out;
    EXPECT_NEAR(Printed(out, "# RMSE %lf m/s"), rms, 0.5) << out;
    EXPECT_NEAR(model[0].vs_mps, 150, 15) << out;
    // Each velocity is one of the 32 codes of its band: 0.5 to 1.5 times the start's.
    EXPECT_NEAR(std::fmod((model[0].vs_mps - 97.5) / (195.0 / 31.0) + 0.5, 1.0), 0.5, 0.01) << model[0].vs_mps;
  }
  EXPECT_NE(TempDir::Read(dir / "GA.txt").find(" i=9 Minimum RMS="), std::string::npos);
}

// Three layers over a half-space in Vs and thickness, on a deeper site the parameter ranges fit.
TEST(CliGaVsH, FitsADeepSiteFillsTheBestSolutionsAndASeedRepeatsIt) {
  TempDir dir;
  const std::vector<Layer> site = {
      {300, 600, Vp(600), 1.9}, {500, 1000, Vp(1000), 2.0}, {1000, 1500, Vp(1500), 2.2}, {0, 2500, Vp(2500), 2.4}};
  const std::vector<float> f = Grid(0.3, 5, 30);
  const std::vector<double> target = CurveOf(site, f);
  const auto curve = dir.Write("deep.pv", CurveFile(f, target));
  const auto saved = dir / "best_solutions.txt";
  const std::vector<std::string> args = {"ga", curve.string(), "--vsh", "--seed", "3", "--save-best", saved.string(),
                                         "--out", dir.path().string(), "--quiet"};
  const CliRun r = RunCli(dir, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(RunCli(dir, args).out, r.out);
  const std::vector<Layer> model = BestModel(r.out);
  ASSERT_EQ(model.size(), 4u) << r.out;
  // Typical velocities of 1000 m/s and more: a misfit of a few per cent.
  EXPECT_LT(Rmse(CurveOf(model, f), target), 60.0) << r.out;
  for (int i = 0; i < 3; ++i) EXPECT_LE(model[i].vs_mps, model[i + 1].vs_mps);

  // Fifty solutions of a population of 100, best first, as the store's file.
  const CliRun listed = RunCli(dir, {"best", saved.string()});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const auto rows = NumberRows(listed.out);
  ASSERT_EQ(rows.size(), 50u) << listed.out;
  for (size_t k = 1; k < rows.size(); ++k) EXPECT_LE(rows[k - 1][8], rows[k][8] + 1e-3) << k;
  EXPECT_NEAR(rows[0][1], model[0].vs_mps, 1e-3);
  EXPECT_NEAR(rows[0][5], model[0].thickness_m, 1e-3);
}

// The dialogs' fields reach the searches: population and generations (a population of 20
// leaves 20 best solutions), the binary digits (6 bits: 64 codes across the band), the search
// area, and the initial model's layers and depth when no start is given.
TEST_F(CliGa, TheDialogFieldsReachTheSearch) {
  const CliRun small = Run({"--start", start.string(), "--seed", "2", "--population", "20", "--iterations", "3",
                            "--digits", "6", "--area", "20", "--crossover", "0.5", "--mutation", "0.3"});
  ASSERT_EQ(small.exitCode, 0) << small.err;
  EXPECT_NE(small.out.find("population 20, 3 generations, 6 binary digits, crossover 0.5, mutation 0.3, seed 2"),
            std::string::npos)
      << small.out;
  EXPECT_NE(small.out.find("# i=2 Minimum RMS="), std::string::npos) << small.out;
  EXPECT_EQ(small.out.find("# i=3 "), std::string::npos) << small.out;
  const std::vector<Layer> model = BestModel(small.out);
  ASSERT_EQ(model.size(), 4u);
  // 0.8 to 1.2 times 195 m/s in 63 steps.
  const double step = 0.4 * 195.0 / 63.0;
  EXPECT_GE(model[0].vs_mps, 0.8 * 195.0 - 1e-3);
  EXPECT_LE(model[0].vs_mps, 1.2 * 195.0 + 1e-3);
  EXPECT_NEAR(std::fmod((model[0].vs_mps - 156.0) / step + 0.5, 1.0), 0.5, 0.01) << model[0].vs_mps;

  const CliRun shaped = Run({"--layers", "3", "--depth", "12", "--seed", "2", "--iterations", "2"});
  ASSERT_EQ(shaped.exitCode, 0) << shaped.err;
  EXPECT_EQ(BestModel(shaped.out).size(), 3u) << shaped.out;

  const auto saved = dir.path() / "twenty.txt";
  const CliRun vsh = RunCli(dir, {"ga", curve.string(), "--vsh", "--population", "20", "--iterations", "2", "--seed",
                                  "4", "--save-best", saved.string(), "--out", dir.path().string(), "--quiet"});
  ASSERT_EQ(vsh.exitCode, 0) << vsh.err;
  EXPECT_EQ(Lines(TempDir::Read(saved)).size(), 20u);
}

TEST(CliGaOptions, RefusesWhatTheSearchesCannotTake) {
  TempDir dir;
  const auto curve = dir.Write("c.pv", "5 300\n10 250\n20 200\n");
  const auto model = dir.Write("m.txt", "5 200\n0 400\n");
  struct Case {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--vsh", "--area", "30"}, "--vsh searches its own ranges"},
      {{"--population", "0"}, "--population must lie between 1 and 10000"},
      {{"--crossover", "1.5"}, "--crossover must lie between 0 and 1"},
      {{"--area", "5"}, "--area must lie between 10 and 100"},
      {{"--digits", "31"}, "--digits must lie between 1 and 30"},
      {{"--seed", "-1"}, "--seed must lie between 0"},
      {{"--save-best", "b.txt"}, "--save-best goes with --vsh"},
      {{"--start", model.string(), "--layers", "4"}, "--start is the model"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"ga", curve.string(), "--out", dir.path().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tavrin::test
