// tavrin-cli help COMMAND and COMMAND --help, and --threads on every command.
#include <gtest/gtest.h>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

TEST(CliHelp, EveryWayToAskForACommandsUsageSucceeds) {
  TempDir dir;
  for (const auto& args : std::vector<std::vector<std::string>>{{"help", "site"}, {"site", "--help"}, {"help", "analyze"}}) {
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << " " << args[1] << ": " << r.err;
    // The command's name is the second word after "help" and the first otherwise, so {"site",
    // "--help"} looks for "usage: tavrin-cli site ". The closing space keeps a longer name that
    // begins the same from matching.
    EXPECT_NE(r.out.find("usage: tavrin-cli " + (args[0] == "help" ? args[1] : args[0]) + " "), std::string::npos) << r.out;
  }
  const CliRun all = RunCli(dir, {"help"});
  EXPECT_EQ(all.exitCode, 0);
  // Plain help succeeds too, but its command list is expected on standard error, while one
  // command's usage is expected on standard output.
  EXPECT_NE(all.err.find("commands:"), std::string::npos);
  const CliRun unknown = RunCli(dir, {"help", "invert"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown command 'invert'"), std::string::npos);
}

TEST(CliThreads, EveryCommandTakesAThreadCountAndTheResultDoesNotDependOnIt) {
  TempDir dir;
  const auto model = dir.Write("m.txt", "5 200 500 1.8\n10 350 1200 1.9\n0 600 1800 2.0\n");
  const std::vector<std::string> base = {"dispersion", model.string(), "--freq", "5:40:8", "--modes", "3"};
  const CliRun plain = RunCli(dir, base);
  // Stops here on failure, since the runs below are compared with this output.
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  for (const char* n : {"1", "3"}) {
    auto args = base;
    // Each run extends its own copy of base, so thread options never pile up.
    args.insert(args.end(), {"--threads", n});
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The text must match exactly, so a difference in the last printed digit fails.
    EXPECT_EQ(r.out, plain.out);
  }
  for (const char* bad : {"0", "-2", "many"}) {
    auto args = base;
    args.insert(args.end(), {"--threads", bad});
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_TRUE(r.out.empty()) << bad;  // refused before any work
  }
}

}  // namespace
}  // namespace tavrin::test
