// tavrin-cli analyze and analyze2d: the model a run ends with when its misfit rises, the N-value
// relation fit and the inversions with free thicknesses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// The number after `text` in `out`; NaN when `text` is absent.
double NumberAfter(const std::string& out, const std::string& text) {
  const auto at = out.find(text);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + text.size(), nullptr);
}

std::vector<double> RmseHistory(const std::string& out) {
  std::vector<double> h;
  int i = 0;
  double v = 0;
  for (const auto& line : LinesAfter(out, "# RMSE history")) {
    if (std::sscanf(line.c_str(), "%d %lf", &i, &v) != 2) break;
    h.push_back(v);
  }
  return h;
}

// Twelve points alternating between 200 and 350 m/s: no layered model follows the zigzag, and a
// full step (--alpha 1) soon overshoots, so the misfit rises after a few iterations.
std::string ZigzagCurve() {
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::to_string(5 + 3 * i) + " " + (i % 2 ? "350" : "200") + " 1\n";
  return text;
}

// A run stopped by a rising misfit ends with the model before the rise: the final RMSE, the
// JSON's and the result file's model are those of the best model evaluated, not of the worse one.
TEST(CliMisfitRise, TheRunKeepsTheModelBeforeTheRise) {
  TempDir dir;
  const auto curve = dir.Write("zig.pv", ZigzagCurve());
  const CliRun r = RunCli(dir, {"analyze", curve.string(), "--layers", "4", "--depth", "20", "--alpha", "1",
                                "--iterations", "10", "--out", dir.path().string(), "--json", (dir / "z.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(r.err.find("RMSE has increased"), std::string::npos) << r.err;
  const auto history = RmseHistory(r.out);
  ASSERT_GE(history.size(), 3u) << r.out;
  const std::size_t rise = history.size() - 1;
  ASSERT_GT(history[rise], history[rise - 1]);
  EXPECT_NE(r.out.find("# stopped at iteration " + std::to_string(rise) + ": the RMSE increased; the model of iteration " +
                       std::to_string(rise - 1) + " is kept"),
            std::string::npos)
      << r.out;
  const double finalRmse = NumberAfter(r.out, "# final RMSE ");
  EXPECT_NEAR(finalRmse, history[rise - 1], 0.002) << r.out;
  EXPECT_NEAR(NumberAfter(TempDir::Read(dir / "z.json"), "\"final_rmse_mps\": "), history[rise - 1], 0.002);
  // The result file's theoretical curve is that of the kept model: its RMSE over the points.
  const CliRun back = RunCli(dir, {"result", (dir / "zig.rst").string()});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  double sum = 0;
  int points = 0;
  for (const auto& line : Lines(back.out)) {
    double f = 0, obs = 0, calc = 0, w = 0;
    if (line.empty() || line[0] == '#') {
      if (points > 0) break;
      continue;
    }
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &f, &obs, &calc, &w) != 4) break;
    sum += (obs - calc) * (obs - calc);
    ++points;
  }
  ASSERT_EQ(points, 12) << back.out;
  EXPECT_NEAR(std::sqrt(sum / points), history[rise - 1], 0.01);
}

}  // namespace
}  // namespace tavrin::test
