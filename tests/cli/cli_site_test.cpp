// tavrin-cli site: the site numbers of a result written by hand, their JSON, and its refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// Layers of 5 m at 150 m/s and 10 m at 250 m/s over 400 m/s down to 25 m, then a 900 m/s
// half-space (index, vs km/s, thickness km, vp km/s, density).
constexpr const char* kResult =
    " 2 \n 300.0 299.0 5.0 1.0\n 200.0 201.0 20.0 1.0\n 4 \n"
    " 0 0.150 0.005 0.500 1.8 \n 1 0.250 0.010 0.900 1.9 \n 2 0.400 0.010 1.200 2.0 \n"
    " 3 0.900 99.0 2.000 2.2 \n 0 \n 0 \n";

TEST(CliSite, PrintsTheNumbersOfTheProfile) {
  TempDir dir;
  const auto rst = dir.Write("a.rst", kResult);
  const auto json = dir / "a.json";
  const CliRun r = RunCli(dir, {"site", rst.string(), "--json", json.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Vs30 = 30 / (5/150 + 10/250 + 10/400 + 5/900) = 288.8 m/s; T = 4 (5/150 + 10/250).
  EXPECT_NE(r.out.find("Vs30 288.8 m/s\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Vs5 150.0 m/s\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Vs10 187.5 m/s\n"), std::string::npos) << r.out;  // 10 / (5/150 + 5/250)
  EXPECT_NE(r.out.find("NEHRP D\n"), std::string::npos);
  EXPECT_NE(r.out.find("EC8 C\n"), std::string::npos);
  EXPECT_NE(r.out.find("Depth to 800 m/s 25.00 m\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Ground period = 0.2933 s, ground type = 2\n"), std::string::npos) << r.out;
  // The half-space starts at 25 m: its velocity fills the last 5 m of the 30.
  EXPECT_NE(r.out.find("# note: the profile ends at 25.00 m"), std::string::npos) << r.out;
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"nehrp\": \"D\""), std::string::npos) << text.str();
  const auto at = text.str().find("\"depth_to_800_mps_m\": ");
  ASSERT_NE(at, std::string::npos) << text.str();
  EXPECT_NEAR(std::stod(text.str().substr(at + 22)), 25.0, 1e-4);
}

TEST(CliSite, SaysWhenTheHalfSpaceCarriesOnAndRefusesWhatItCannotUse) {
  TempDir dir;
  const auto shallow = dir.Write("s.rst", " 0 \n 2 \n 0 0.200 0.010 0.600 1.8 \n 1 0.400 99.0 1.200 2.0 \n 0 \n 0 \n");
  const CliRun r = RunCli(dir, {"site", shallow.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Vs30 300.0 m/s\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Depth to 800 m/s not reached"), std::string::npos);
  EXPECT_NE(r.out.find("the half-space is taken to carry on"), std::string::npos);
  EXPECT_EQ(RunCli(dir, {"site", shallow.string(), "--jsn", "x"}).exitCode, 2);
  EXPECT_EQ(RunCli(dir, {"site"}).exitCode, 2);
  EXPECT_EQ(RunCli(dir, {"site", (dir / "none.rst").string()}).exitCode, 1);
  const auto empty = dir.Write("e.rst", " 0 \n 0 \n 0 \n 0 \n");
  const CliRun e = RunCli(dir, {"site", empty.string()});
  EXPECT_EQ(e.exitCode, 1);
  EXPECT_NE(e.err.find("holds no layered model"), std::string::npos) << e.err;
}

}  // namespace
}  // namespace tavrin::test
