// tavrin-cli result: the desktop program's jobs on a result (Comparison, the borehole
// comparisons, the depth-profile, KORLASP and travel-time files) against hand computations.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// The numbers of the data lines of a text (lines starting with '#' skipped) after `from`.
std::vector<std::vector<double>> Rows(const std::string& text, std::size_t from = 0, std::size_t to = std::string::npos) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    std::vector<double> row;
    for (double x; l >> x;) row.push_back(x);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Two equal layers (Vs 200 m/s, Vp = sqrt(3) Vs: Poisson's ratio 1/4) form a half-space whose
// Rayleigh velocity is Vs sqrt(2 - 2/sqrt(3)) = 183.880 m/s at every frequency.
constexpr const char* kUniform =
    " 3 \n 180.0 0.0 10.0 1.0\n 190.0 0.0 20.0 1.0\n 185.0 0.0 40.0 1.0\n 2 \n"
    " 0 0.200 0.004 0.3464102 2.0 \n 1 0.200 99.0 0.3464102 2.0 \n 0 \n 0 \n";

// 5 m at 150 m/s (Vp 500) over 300 m/s (Vp 1000); N-values at 2 and 8 m, PS rows to 4 and 30 m.
constexpr const char* kTwoLayers =
    " 1 \n 180.0 0.0 10.0 1.0\n 2 \n 0 0.150 0.005 0.500 1.8 \n 1 0.300 99.0 1.000 2.0 \n"
    " 2 \n 2.0 3.0\n 8.0 20.0\n 2 \n 4.0 400.0 150.0\n 30.0 1000.0 300.0\n";

TEST(CliResultJobs, ComparisonGivesTheHalfSpaceRayleighVelocityAndItsRmse) {
  TempDir dir;
  const auto rst = dir.Write("u.rst", kUniform);
  const CliRun r = RunCli(dir, {"result", rst.string(), "--rms", "--out", (dir / "o").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const double cr = 200.0 * std::sqrt(2.0 - 2.0 / std::sqrt(3.0));
  const auto rows = Rows(r.out, 0, r.out.find("# 2 layers"));
  ASSERT_EQ(rows.size(), 3u) << r.out;
  for (const auto& row : rows) EXPECT_NEAR(row[2], cr, 0.05) << r.out;
  const double rmse = std::sqrt((std::pow(180 - cr, 2) + std::pow(190 - cr, 2) + std::pow(185 - cr, 2)) / 3.0);
  const auto at = r.out.find("RMSE ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::stod(r.out.substr(at + 5)), rmse, 0.05) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "o" / "dispersion_out.txt"));
  // Without --rms the calculated column is the file's.
  const CliRun plain = RunCli(dir, {"result", rst.string()});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(Rows(plain.out)[0][2], 0.0);
  EXPECT_EQ(plain.out.find("RMSE"), std::string::npos);
}

TEST(CliResultJobs, BoreholeComparisonsAndExportFiles) {
  TempDir dir;
  const auto rst = dir.Write("t.rst", kTwoLayers);
  const CliRun r = RunCli(dir, {"result", rst.string(), "--compare-nvalue", "--compare-ps", "--depth-profile",
                                (dir / "dp.txt").string(), "--korlasp", (dir / "k.dat").string(), "--travel-time"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto n = r.out.find("# N-value comparison"), ps = r.out.find("# PS comparison");
  ASSERT_NE(n, std::string::npos) << r.out;
  ASSERT_NE(ps, std::string::npos) << r.out;
  const auto nRows = Rows(r.out, n, ps);
  ASSERT_EQ(nRows.size(), 2u);
  EXPECT_EQ(nRows[0], (std::vector<double>{2, 3, 150}));
  EXPECT_EQ(nRows[1], (std::vector<double>{8, 20, 300}));
  // Every metre from 1 cm to the 20 m of the depth axis: the log changes at 4 m, the model at 5 m.
  const auto psRows = Rows(r.out, ps);
  ASSERT_EQ(psRows.size(), 20u) << r.out;
  for (const auto& row : psRows) {
    EXPECT_EQ(row[1], row[0] < 4.0 ? 150.0 : 300.0) << row[0];
    EXPECT_EQ(row[2], row[0] < 5.0 ? 150.0 : 300.0) << row[0];
  }
  // Bottom depths (m) and Vs (km/s); the half-space line its top plus the nominal 99 km.
  const auto dp = Rows(TempDir::Read(dir / "dp.txt"));
  ASSERT_EQ(dp.size(), 3u);
  EXPECT_EQ(dp[0][0], 2.0);
  EXPECT_NEAR(dp[1][0], 5.0, 1e-4);
  EXPECT_NEAR(dp[1][1], 0.15, 1e-6);
  EXPECT_NEAR(dp[2][0], 99005.0, 0.01);
  // Poisson's ratio (r^2 - 2) / (2 (r^2 - 1)) with r = Vp/Vs = 10/3 for both layers: 41/91.
  const std::string k = TempDir::Read(dir / "k.dat");
  EXPECT_NE(k.find("Number of Layers: 2"), std::string::npos) << k;
  EXPECT_NE(k.find(std::to_string(41.0 / 91.0).substr(0, 7)), std::string::npos) << k;
  EXPECT_NE(k.find("unit = 2"), std::string::npos) << k;
  // One-way time: 5 m at 150 m/s is 33.33 ms, each metre below adds 1/300 s.
  const auto tt = Rows(TempDir::Read(dir / "TravelTime.txt"));
  ASSERT_EQ(tt.size(), 15u);
  EXPECT_NEAR(tt[4][1], 5000.0 / 150.0, 1e-3);
  EXPECT_NEAR(tt[14][1], 5000.0 / 150.0 + 10000.0 / 300.0, 1e-3);
}

TEST(CliResultJobs, BoreholeFilesFromOptionsAndRefusals) {
  TempDir dir;
  const auto rst = dir.Write("u.rst", kUniform);
  const auto bore = dir.Write("b.n", "1.0 4\n3.0 9\n6.0 12\n");
  const CliRun r = RunCli(dir, {"result", rst.string(), "--nvalue", bore.string(), "--compare-nvalue"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = Rows(r.out, r.out.find("# N-value comparison"));
  ASSERT_EQ(rows.size(), 3u) << r.out;
  EXPECT_EQ(rows[2], (std::vector<double>{6, 12, 200}));

  const CliRun none = RunCli(dir, {"result", rst.string(), "--compare-ps"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no PS rows"), std::string::npos) << none.err;
  EXPECT_EQ(RunCli(dir, {"result", rst.string(), "--nvalue", (dir / "none.n").string()}).exitCode, 1);
  const auto noModel = dir.Write("p.rst", " 1 \n 180.0 0.0 10.0 1.0\n 0 \n 0 \n 0 \n");
  for (const char* job : {"--rms", "--travel-time"}) {
    const CliRun e = RunCli(dir, {"result", noModel.string(), job});
    EXPECT_EQ(e.exitCode, 1) << job;
    EXPECT_NE(e.err.find("holds no layered model"), std::string::npos) << e.err;
  }
  EXPECT_EQ(RunCli(dir, {"result", rst.string(), "--korlasp"}).exitCode, 2);
}

}  // namespace
}  // namespace tavrin::test
