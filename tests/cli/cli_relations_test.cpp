// tavrin-cli analyze --vp-relation and --nv-relation: the fields of the "Vp and Vs" and "N and
// Vs " dialogs, set before the run, against the relations computed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// Vs and Vp (m/s) of the recovered model's rows.
std::vector<std::pair<double, double>> Model(const std::string& out) {
  std::vector<std::pair<double, double>> rows;
  const auto at = out.find("# top_m");
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(out.find('\n', at) + 1));
  for (std::string line; std::getline(in, line) && !line.empty() && line[0] != '#';) {
    std::istringstream l(line);
    std::string top, bottom;
    double vs = 0, vp = 0;
    l >> top >> bottom >> vs >> vp;
    rows.emplace_back(vs, vp);
  }
  return rows;
}

constexpr const char* kCurve = "5 300 1\n8 280 1\n10 260 1\n15 240 1\n20 220 1\n30 200 1\n";

TEST(CliRelations, TheInitialModelTakesTheRelationsGiven) {
  TempDir dir;
  const auto pv = dir.Write("c.pv", kCurve);
  const std::vector<std::string> base{"analyze", pv.string(), "--layers", "3", "--depth", "10", "--iterations",
                                      "0", "--out", dir.path().string()};
  // Vp = max(A Vs + B, 1.8 Vs) in km/s: the default 1.11 Vs + 1.29, then 2 Vs + 0.5.
  struct Case {
    const char* relation;
    double a, b;
  } cases[] = {{nullptr, 1.11, 1290}, {"2:0.5", 2.0, 500}, {"1:0", 1.8, 0}};
  for (const Case& c : cases) {
    auto args = base;
    if (c.relation) args.insert(args.end(), {"--vp-relation", c.relation});
    const CliRun r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Model(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    for (const auto& [vs, vp] : rows) EXPECT_NEAR(vp, std::max(c.a * vs + c.b, 1.8 * vs), 0.15) << r.out;
  }
  // N = 16 everywhere: Vs = B N^A m/s, the default 97 16^0.314 = 231.6, then 60 16^0.5 = 240
  // (both inside the curve's velocities, to which the initial model keeps).
  const auto bore = dir.Write("b.n", "1 16\n3 16\n5 16\n7 16\n9 16\n12 16\n");
  for (const auto& [relation, vsExpected] :
       {std::pair<const char*, double>{nullptr, 97.0 * std::pow(16.0, 0.314)}, {"0.5:60", 240.0}}) {
    auto args = base;
    args.insert(args.end(), {"--model", "nvalue", "--nvalue", bore.string()});
    if (relation) args.insert(args.end(), {"--nv-relation", relation});
    const CliRun r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Model(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    for (const auto& row : rows) EXPECT_NEAR(row.first, vsExpected, 0.15) << r.out;
  }
  for (const char* bad : {"2", "2:", "a:1", ":1"}) {
    auto args = base;
    args.insert(args.end(), {"--vp-relation", bad});
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.err.find("--vp-relation wants A:B"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tavrin::test
