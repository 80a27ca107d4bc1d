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
