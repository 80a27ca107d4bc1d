// tavrin-cli section on a line's Vs grid: the velocity-model smoothing commands, the smoothness
// and the RMSE against all the curves, against hand computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// Three curves, three boundary columns (x = 0, 20, 40 m) and a Vs grid of three layers (km/s).
constexpr const char* kLine =
    "2000 7 3.0\n20 3 1.0\n"
    "0 3 20\n5 300 0 1\n10 250 0 1\n20 200 0 1\n10 3 20\n5 310 0 1\n10 255 0 1\n20 205 0 1\n"
    "20 3 20\n5 300 0 1\n10 250 0 1\n20 200 0 1\n"
    "3 3\n0 0 0\n0 -5 -12\n20 20 20\n0 -5 -12\n40 40 40\n0 -5 -12\n0\n"
    "3 3\n0\n5 12\n0.15 0.25 0.4\n20\n5 12\n0.18 0.3 0.45\n40\n5 12\n0.21 0.33 0.5\n";

// The Vs rows (m/s) printed after the grid's heading.
std::vector<std::vector<double>> Grid(const std::string& out) {
  std::vector<std::vector<double>> rows;
  const auto at = out.find("# x_m");
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(out.find('\n', at) + 1));
  for (std::string line; std::getline(in, line) && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));) {
    std::istringstream l(line);
    double x = 0;
    l >> x;
    std::vector<double> row;
    for (double v; l >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

TEST(CliSectionModel, SmoothingCommandsGiveTheHandFilteredGrid) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", kLine);
  struct Case {
    const char* option;
    std::vector<std::vector<double>> vs;
  } cases[] = {
      // Each layer the mean of its three columns.
      {"--horizontal-averaging", {{180, 880.0 / 3, 450}, {180, 880.0 / 3, 450}, {180, 880.0 / 3, 450}}},
      // 1-2-1 across the columns, the ends 2-1 and 1-2: (2*150 + 180) / 3 = 160, ...
      {"--horizontal-smoothing", {{160, 800.0 / 3, 1250.0 / 3}, {180, 295, 450}, {200, 320, 1450.0 / 3}}},
      // 1-2-1 down each column, the top 2-1, the half-space kept: (2*150 + 250) / 3, ...
      {"--vertical-smoothing", {{550.0 / 3, 262.5, 400}, {220, 307.5, 450}, {250, 342.5, 500}}},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(dir, {"section", pvs.string(), c.option, "--values", "--save", (dir / "out.pvs").string()});
    ASSERT_EQ(r.exitCode, 0) << c.option << "\n" << r.err;
    const auto grid = Grid(r.out);
    ASSERT_EQ(grid.size(), 3u) << r.out;
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(grid[j][k], c.vs[j][k], 0.06) << c.option << " column " << j << " layer " << k;
    // The saved line holds the smoothed grid.
    const CliRun back = RunCli(dir, {"section", (dir / "out.pvs").string(), "--values"});
    EXPECT_EQ(Grid(back.out), grid) << c.option;
  }
}

TEST(CliSectionModel, SmoothnessAndRmseOfTheLine) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", kLine);
  const CliRun r = RunCli(dir, {"section", pvs.string(), "--smoothness", "--out", (dir / "o").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Layer 1: columns differ by 30 m/s; down the columns by 100, 120 and 120 m/s.
  const auto at = r.out.find("# smoothness");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::istringstream in(r.out.substr(r.out.find('\n', at) + 1));
  double lateral = 0, vertical = 0;
  in >> lateral >> vertical;
  EXPECT_NEAR(lateral, 0.030, 1e-6);
  EXPECT_NEAR(vertical, std::sqrt((0.1 * 0.1 + 2 * 0.12 * 0.12) / 3), 1e-6);
  EXPECT_TRUE(std::filesystem::exists(dir / "o" / "smoothness.txt"));

  // A uniform grid of 200 m/s is a half-space: every curve's theory is its Rayleigh velocity,
  // with Vp from the default relation max(1.11 Vs + 1290, 1.8 Vs) = 1512 m/s. The Rayleigh
  // equation (2 - x)^2 = 4 sqrt(1 - x b^2/a^2) sqrt(1 - x), x = (c/b)^2, solved by bisection.
  const double b = 200.0, a = 1512.0;
  auto f = [&](double x) { return (2 - x) * (2 - x) - 4 * std::sqrt(1 - x * b * b / (a * a)) * std::sqrt(1 - x); };
  double lo = 0.5, hi = 0.99;
  for (int i = 0; i < 100; ++i) {
    const double m = (lo + hi) / 2;
    (f(lo) * f(m) > 0 ? lo : hi) = m;
  }
  const double c = b * std::sqrt(lo);
  const auto uniform = dir.Write("u.pvs",
                                 "2000 7 3.0\n20 2 1.0\n0 2 20\n5 190 0 1\n20 180 0 1\n20 2 20\n5 200 0 1\n20 170 0 1\n"
                                 "2 3\n0 0 0\n0 -5 -12\n20 20 20\n0 -5 -12\n0\n"
                                 "2 3\n0\n5 12\n0.2 0.2 0.2\n20\n5 12\n0.2 0.2 0.2\n");
  const CliRun rms = RunCli(dir, {"section", uniform.string(), "--rms", "--out", (dir / "o").string()});
  ASSERT_EQ(rms.exitCode, 0) << rms.err;
  const double expected = std::sqrt((std::pow(190 - c, 2) + std::pow(180 - c, 2) + std::pow(200 - c, 2) +
                                     std::pow(170 - c, 2)) / 4);
  const auto r0 = rms.out.find("RMSE ");
  ASSERT_NE(r0, std::string::npos) << rms.out;
  EXPECT_NEAR(std::stod(rms.out.substr(r0 + 5)), expected, 0.01) << rms.out;
  EXPECT_NE(rms.out.find("over 4 points"), std::string::npos) << rms.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "o" / "rmse.txt"));

  // Curves without a grid: nothing to smooth or compare.
  const auto curves = dir.Write("c.pvs", "2000 7 3.0\n20 1 1.0\n0 3 20\n5 300 0 1\n10 250 0 1\n20 200 0 1\n0 0\n");
  for (const char* job : {"--rms", "--vertical-smoothing", "--smoothness"}) {
    const CliRun e = RunCli(dir, {"section", curves.string(), job});
    EXPECT_EQ(e.exitCode, 1) << job;
    EXPECT_NE(e.err.find("holds no velocity model"), std::string::npos) << e.err;
  }
}

TEST(CliSectionModel, TopographyRaisesEachBoundaryColumnByTheGroundAtIt) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", kLine);
  // Ground at 10 m at x = 0 rising to 30 m at x = 40: 10, 20 and 30 m at the three columns.
  const auto topo = dir.Write("topo.txt", "0 10\n40 30\n");
  const auto out = dir / "t.pvs";
  const CliRun r = RunCli(dir, {"section", pvs.string(), "--topography", topo.string(), "--save", out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# topography: 2 points"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  // The boundary block of the saved line: per column a line of node positions, then a line of
  // node elevations (0, -5 and -12 m before).
  std::istringstream in(TempDir::Read(out));
  std::vector<std::vector<double>> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::vector<double> row;
    for (double v; l >> v;) row.push_back(v);
    lines.push_back(row);
  }
  const std::vector<double> header{3, 3};
  const auto block = std::find(lines.begin(), lines.end(), header);
  ASSERT_NE(block, lines.end()) << TempDir::Read(out);
  ASSERT_GE(lines.end() - block, 7);
  const double ground[] = {10, 20, 30};
  for (int j = 0; j < 3; ++j) {
    const auto& z = *(block + 2 + 2 * j);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_NEAR(z[0], ground[j], 1e-4);
    EXPECT_NEAR(z[1], ground[j] - 5, 1e-4);
    EXPECT_NEAR(z[2], ground[j] - 12, 1e-4);
  }
  EXPECT_EQ(RunCli(dir, {"section", pvs.string(), "--topography", (dir / "none.txt").string()}).exitCode, 1);
  const auto empty = dir.Write("empty.txt", "");
  EXPECT_EQ(RunCli(dir, {"section", pvs.string(), "--topography", empty.string()}).exitCode, 1);
}

TEST(CliSectionModel, SaveRecordsTheFileInTheLinesXml) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", kLine);
  const std::string before = "<?xml version=\"1.0\"?>\n<line id=\"7\">\n  <shot/>\n</line>\n";
  const auto xml = dir.Write("sx7.xml", before);
  const CliRun r = RunCli(dir, {"section", pvs.string(), "--save", (dir / "out.pvs").string(), "--xml", xml.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string after = TempDir::Read(xml);
  // The element names the saved file by its short name, as the root's last child; the rest stays.
  EXPECT_NE(after.find("<resultfile>out.pvs</resultfile></line>"), std::string::npos) << after;
  EXPECT_EQ(after.substr(0, after.find("<resultfile>")), before.substr(0, before.find("</line>"))) << after;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.pvs"));

  const auto bad = dir.Write("bad.xml", "not xml");
  const CliRun b = RunCli(dir, {"section", pvs.string(), "--save", (dir / "o2.pvs").string(), "--xml", bad.string()});
  EXPECT_EQ(b.exitCode, 1);
  EXPECT_NE(b.err.find("was not updated"), std::string::npos) << b.err;
  EXPECT_EQ(TempDir::Read(bad), "not xml");
  EXPECT_EQ(RunCli(dir, {"section", pvs.string(), "--xml", xml.string()}).exitCode, 2);
  EXPECT_EQ(RunCli(dir, {"section", pvs.string(), "--save", (dir / "o3.pvs").string(), "--xml",
                         (dir / "none.xml").string()}).exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "o3.pvs"));
}

}  // namespace
}  // namespace tavrin::test
