// Every command of tavrin-cli refuses what it does not understand before doing any work: an
// unknown option, a flag given a value, an option without its value. Each command's options are
// the ones its usage names.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// The commands and their usage lines as `tavrin-cli --help` lists them.
std::vector<std::pair<std::string, std::string>> CommandsFromHelp(const TempDir& dir) {
  const CliRun help = RunCli(dir, {"--help"});
  std::vector<std::pair<std::string, std::string>> commands;
  std::istringstream in(help.err + help.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.rfind("  ", 0) == 0 && std::isalpha(static_cast<unsigned char>(line[2]))) {
      const std::string name = line.substr(2, line.find(' ', 2) - 2);
      commands.emplace_back(name, line);
    } else if (!commands.empty() && line.rfind("   ", 0) == 0) {
      commands.back().second += "\n" + line;  // a usage continued on further lines
    }
  }
  return commands;
}

size_t FilesIn(const TempDir& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind(".cli_", 0) != 0) ++n;
  return n;
}

TEST(CliOptions, EveryCommandRefusesAnUnknownOptionBeforeDoingAnything) {
  TempDir dir;
  const auto curve = dir.Write("curve.pv", "5 260 1\n10 230 1\n20 190 1\n").string();
  const auto commands = CommandsFromHelp(dir);
  ASSERT_GE(commands.size(), 8u);
  for (const auto& [name, usage] : commands) {
    const size_t before = FilesIn(dir);
    const CliRun r = RunCli(dir, {name, curve, "--ensembel", "30"});
    EXPECT_EQ(r.exitCode, 2) << name << ": " << r.err;
    EXPECT_NE(r.err.find("unknown option --ensembel"), std::string::npos) << name << ": " << r.err;
    EXPECT_EQ(FilesIn(dir), before) << name << " wrote a file";
  }
}

TEST(CliOptions, EveryOptionAUsageNamesIsKnown) {
  TempDir dir;
  const std::regex option("--([a-z][a-z0-9-]*)");
  for (const auto& [name, usage] : CommandsFromHelp(dir)) {
    std::set<std::string> named;
    for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) named.insert((*it)[1]);
    for (const auto& o : named) {
      // With --help nothing is run: a known option is accepted (or, a flag, refused a value).
      const CliRun r = RunCli(dir, {name, "--help", "--" + o + "=1"});
      EXPECT_TRUE(r.exitCode == 0 || r.err.find("takes no value") != std::string::npos)
          << name << " --" << o << ": " << r.err;
    }
  }
}

TEST(CliOptions, MalformedOptionsAreRefusedWithAClearMessage) {
  TempDir dir;
  const auto curve = dir.Write("curve.pv", "5 260 1\n10 230 1\n20 190 1\n").string();
  const auto line = dir.Write("line.pvs", "2000 7 3.0\n20 1 1.0\n0 3 10\n5 260 0 1\n10 230 0 1\n20 190 0 1\n0 0\n").string();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"analyze", curve, "--ensembel", "30"}, 2, "tavrin-cli analyze: unknown option --ensembel"},
      {{"analyze", curve, "--layers"}, 2, "option --layers needs a value"},
      {{"analyze", curve, "--out", "--verbose"}, 2, "option --out needs a value"},
      {{"analyze", curve, "--verbose=yes"}, 2, "option --verbose takes no value"},
      {{"analyze", curve, "-v"}, 2, "unknown option -v"},
      {{"section", line, "--", "x"}, 2, "unknown option --"},
      {{"curve", curve, "--old=1"}, 2, "option --old takes no value"},
      {{"analyze", line}, 1, "use tavrin-cli analyze2d"},
      {{"curve", line}, 1, "use tavrin-cli analyze2d"},
  };
  for (const auto& c : cases) {
    const size_t before = FilesIn(dir);
    const CliRun r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(FilesIn(dir), before) << c.message;
  }
  // A value that starts with a single '-' is a value.
  const CliRun shifted = RunCli(dir, {"plot", curve, "--shift", "-2", "--out", (dir / "p.svg").string()});
  EXPECT_EQ(shifted.exitCode, 0) << shifted.err;
}

}  // namespace
}  // namespace tavrin::test
