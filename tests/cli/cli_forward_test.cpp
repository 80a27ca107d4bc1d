// tavrin-cli run as a user runs it: reading curves, forward modelling, reading results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// Two layers of 5 m and 10 m over a half-space, the published check of the solver, in the
// model-file units (m, m/s, m/s, g/cm3).
constexpr const char* kValidationModel =
    "# two-layer check model\n"
    "5 200 500 1.8\n"
    "10 350 1200 1.9\n"
    "0 600 1800 2.0\n";

// A request for help succeeds with exit code 0, yet the list is looked for in the error stream,
// not in standard output.
TEST(CliHelp, ListsEveryCommand) {
  TempDir dir;
  const CliRun r = RunCli(dir, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  // The newline and two spaces pin each name to the start of its help line, and the trailing blank
  // ends it, so "analyze2d" cannot stand in for "analyze".
  for (const char* c : {"analyze2d ", "analyze ", "curve ", "dispersion ", "plot ", "result ", "section "})
    EXPECT_NE(r.err.find(std::string("\n  ") + c), std::string::npos) << c << "\n" << r.err;
}

TEST(CliHelp, NoCommandOrAnUnknownOneIsAUsageError) {
  TempDir dir;
  // An empty argument list gets the same exit code 2 as an unknown command; only the latter's
  // message is checked.
  EXPECT_EQ(RunCli(dir, {}).exitCode, 2);
  const CliRun r = RunCli(dir, {"invert"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("unknown command 'invert'"), std::string::npos) << r.err;
}

TEST(CliCurve, PrintsThePointsSortedWithEqualFrequenciesMerged) {
  TempDir dir;
  // The two 10 Hz rows merge into plain means: velocity (420.6 + 420.8) / 2 = 420.7 and weight
  // (0.5 + 1) / 2 = 0.75. Weighting the velocities would print 420.733 instead.
  const auto pv = dir.Write("c.pv", "40 200 1\n10 420.6 0.5\n5 524.8 1\n10 420.8 1\n20 222.7 0.8\n");
  const CliRun r = RunCli(dir, {"curve", pv.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "# 4 points: frequency (Hz), velocity (m/s), weight\n"
            "5.0000 524.800 1.000\n"
            "10.0000 420.700 0.750\n"
            "20.0000 222.700 0.800\n"
            "40.0000 200.000 1.000\n");
}

TEST(CliCurve, OldFormatReadsTwoColumnsWithWeightOne) {
  TempDir dir;
  const auto pv = dir.Write("old.pv", "10 300\n5 400\n");
  // The input has no third column, so the 1.000 in the output is filled in by the reader; the rows
  // are still sorted, 5 Hz before 10 Hz.
  const CliRun r = RunCli(dir, {"curve", pv.string(), "--old"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "# 2 points: frequency (Hz), velocity (m/s), weight\n5.0000 400.000 1.000\n"
                   "10.0000 300.000 1.000\n");
}

TEST(CliDispersion, ReproducesTheValidationValuesOfTheTwoLayerModel) {
  TempDir dir;
  const auto model = dir.Write("model.txt", kValidationModel);
  const auto freq = dir.Write("f.txt", "5\n10\n20\n40\n");
  const CliRun r = RunCli(dir, {"dispersion", model.string(), "--freq-file", freq.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = NumberRows(r.out);
  // An assertion, because the loop below indexes four rows; a shorter output has to end the test
  // here.
  ASSERT_EQ(rows.size(), 4u) << r.out;
  const double f[] = {5, 10, 20, 40}, c[] = {524.8, 420.6, 222.7, 190.2};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(rows[i].size(), 2u) << r.out;
    EXPECT_DOUBLE_EQ(rows[i][0], f[i]);
    EXPECT_NEAR(rows[i][1], c[i], 0.1) << f[i] << " Hz";
  }
}

TEST(CliDispersion, HigherModesAt40HzAndNanWhereAModeDoesNotExist) {
  TempDir dir;
  const auto model = dir.Write("model.txt", kValidationModel);
  // The range reads first:last:count, so 5:40:8 steps by (40 - 5) / 7 = 5 Hz, which puts 10 Hz in
  // row 1 and 40 Hz in row 7. Five modes make six columns, the frequency first.
  const CliRun r = RunCli(dir, {"dispersion", model.string(), "--freq", "5:40:8", "--modes", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = NumberRows(r.out);
  ASSERT_EQ(rows.size(), 8u) << r.out;
  // 5 Hz: only the fundamental lies below the half-space's velocity.
  ASSERT_EQ(rows[0].size(), 6u);
  EXPECT_NEAR(rows[0][1], 524.8, 0.1);
  // Column 1 is the fundamental, so the higher modes are columns 2 to 5. An absent mode prints as
  // nan and keeps its column, which is why the row still has six entries.
  for (int k = 2; k <= 5; ++k) EXPECT_TRUE(std::isnan(rows[0][k])) << r.out;
  ASSERT_EQ(rows[7].size(), 6u);
  EXPECT_DOUBLE_EQ(rows[7][0], 40.0);
  // All five lie below the half-space's 600 m/s, and the first is the 40 Hz value of the test
  // above.
  const double c40[] = {190.2, 296.0, 355.7, 454.5, 565.3};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(rows[7][k + 1], c40[k], 0.5) << "mode " << k + 1;
  // The range spreads the frequencies evenly.
  EXPECT_DOUBLE_EQ(rows[1][0], 10.0);
}

TEST(CliResult, PrintsAHandWrittenResultFile) {
  TempDir dir;
  // A count precedes each block. Points are stored as observed, calculated, frequency, weight, and
  // layers as index, Vs, thickness, Vp, density in km and km/s.
  const auto rst = dir.Write("a.rst",
                             " 2 \n"
                             " 200.000000 201.000000 10.000000 0.500000\n"
                             " 150.000000 149.000000 20.000000 1.000000\n"
                             " 2 \n"
                             " 0 0.120000 0.004000 1.400000 1.700000 \n"
                             " 1 0.300000 99.000000 1.600000 1.800000 \n"
                             " 1 \n 3.000000 5.000000 \n"
                             " 1 \n 4.000000 1500.000000 150.000000 \n");
  const CliRun r = RunCli(dir, {"result", rst.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The frequency moves to the front, and layers change order and units: 0.12 km/s and 0.004 km
  // become 4 m and 120 m/s, while density stays as it is. The last two blocks are reported by
  // their counts alone.
  EXPECT_EQ(r.out,
            "# 2 points: frequency (Hz), observed (m/s), calculated (m/s), weight\n"
            "10.0000 200.000 201.000 0.500\n"
            "20.0000 150.000 149.000 1.000\n"
            "# 2 layers: thickness (m), Vs (m/s), Vp (m/s), density (g/cm3)\n"
            "4.000 120.000 1400.000 1.7000\n"
            "99000.000 300.000 1600.000 1.8000\n"
            "N-value pairs = 1\n"
            "PS rows = 1\n");
}

}  // namespace
}  // namespace tavrin::test
