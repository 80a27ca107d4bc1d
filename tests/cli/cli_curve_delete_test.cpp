// tavrin-cli curve --delete and --delete-weight: points marked by a rule and deleted as the
// Delete command deletes marked points.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// The frequencies of the printed points.
std::vector<double> Frequencies(const std::string& out) {
  std::vector<double> f;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    f.push_back(std::stod(line));
  }
  return f;
}

TEST(CliCurveDelete, DeletesThePointsTheRulesName) {
  TempDir dir;
  const auto pv = dir.Write("c.pv", "5 300 1\n8 280 0.2\n10 260 1\n15 240 1\n20 220 0.5\n30 200 1\n");
  struct Case {
    std::vector<std::string> options;
    std::vector<double> kept;
  } cases[] = {
      {{"--delete", "8:15"}, {5, 20, 30}},                     // both ends included
      {{"--delete-weight", "0.6"}, {5, 10, 15, 30}},           // weights 0.2 and 0.5 go
      {{"--delete", "25:40", "--delete-weight", "0.3"}, {5, 10, 15, 20}},
      {{"--delete", "25:40", "--band", "9:50"}, {10, 15, 20}},  // delete, then the band
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"curve", pv.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--save", (dir / "out.pv").string()});
    const CliRun r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << c.options[0] << "\n" << r.err;
    EXPECT_EQ(Frequencies(r.out), c.kept) << r.out;
    // The saved curve reads back with the same points.
    const CliRun back = RunCli(dir, {"curve", (dir / "out.pv").string()});
    EXPECT_EQ(Frequencies(back.out), c.kept) << back.out;
  }
  const CliRun all = RunCli(dir, {"curve", pv.string(), "--delete", "1:100"});
  EXPECT_EQ(all.exitCode, 1);
  EXPECT_NE(all.err.find("every point"), std::string::npos) << all.err;
  EXPECT_EQ(RunCli(dir, {"curve", pv.string(), "--delete", "15:8"}).exitCode, 2);
  EXPECT_EQ(RunCli(dir, {"curve", pv.string(), "--delete-weight", "heavy"}).exitCode, 2);
}

}  // namespace
}  // namespace tavrin::test
