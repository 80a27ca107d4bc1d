#include <gtest/gtest.h>

#include "cli/cli_runner.h"
#include "support/project_version.h"

namespace tavrin::test {
namespace {

TEST(CliVersion, PrintsTheVersionTheBuildDeclares) {
  const std::string version = DeclaredProjectVersion();
  ASSERT_FALSE(version.empty());
  TempDir dir;
  const CliRun r = RunCli(dir, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "tavrin-cli " + version + "\n");
  // The help names the option too.
  EXPECT_NE(RunCli(dir, {"--help"}).err.find("--version"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

// The JSON results have room for the version that made them; the fixed-layout files have not.
TEST(CliVersion, JsonResultsNameTheVersion) {
  const std::string version = DeclaredProjectVersion();
  TempDir dir;
  const auto pv = dir.Write("c.pv", "5 300 1\n8 260 1\n12 220 1\n18 190 1\n25 170 1\n");
  const CliRun analyzed = RunCli(dir, {"analyze", pv.string(), "--layers", "4", "--iterations", "2", "--out",
                                       dir.path().string(), "--json", (dir / "a.json").string()});
  ASSERT_EQ(analyzed.exitCode, 0) << analyzed.err;
  const CliRun site = RunCli(dir, {"site", (dir / "c.rst").string(), "--json", (dir / "s.json").string()});
  ASSERT_EQ(site.exitCode, 0) << site.err;
  for (const char* name : {"a.json", "s.json"})
    EXPECT_NE(TempDir::Read(dir / name).find("\"tavrin_version\": \"" + version + "\""), std::string::npos)
        << name << ": " << TempDir::Read(dir / name).substr(0, 200);
  // The analysis result itself stays the numbers-only layout other programs read.
  EXPECT_EQ(TempDir::Read(dir / "c.rst").find("Tavrin"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::test
