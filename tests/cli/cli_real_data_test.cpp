// tavrin-cli on field-measured curves, and what a user's locale must not change.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Runs the built command-line program on measured curves and checks its text output and the files
// it writes. Each test passes arguments to RunCli with a temporary folder, requires exit code 0,
// then feeds the written file back through a second command or compares it with another run. The
// two field-data tests skip when their input is absent; the locale test carries its own curve.
const fs::path kShared = TAVRIN_SHARED_DATA_DIR;

double FinalRmse(const std::string& out) {
  double v = -1.0;
  const auto at = out.find("# final RMSE ");
  if (at != std::string::npos) std::sscanf(out.c_str() + at, "# final RMSE %lf", &v);
  return v;
}

// Reads the first row under the history heading as an index and a value and drops the index. With
// no such row the result stays -1, which fails the caller's check for a value above 0.
double FirstRmse(const std::string& out) {
  const auto lines = LinesAfter(out, "# RMSE history");
  int i = 0;
  double v = -1.0;
  if (!lines.empty()) std::sscanf(lines[0].c_str(), "%d %lf", &i, &v);
  return v;
}

TEST(CliRealData, EveryFieldCurveInvertsWithAFallingMisfit) {
  // Must come before the loop, since directory_iterator throws on a missing folder.
  if (!fs::is_directory(kShared)) GTEST_SKIP() << "no field data at " << kShared;
  TempDir dir;
  int curves = 0;
  for (const auto& e : fs::directory_iterator(kShared)) {
    if (e.path().extension() != ".pv") continue;
    ++curves;
    const std::string stem = e.path().stem().string();
    const CliRun r = RunCli(dir, {"analyze", e.path().string(), "--layers", "8", "--iterations", "3", "--out",
                                  (dir / stem).string()});
    ASSERT_EQ(r.exitCode, 0) << stem << ": " << r.err;
    EXPECT_GT(FirstRmse(r.out), 0.0) << stem;
    EXPECT_LT(FinalRmse(r.out), FirstRmse(r.out)) << stem;
    EXPECT_TRUE(fs::is_regular_file(dir / stem / (stem + ".rst"))) << stem;
    const CliRun back = RunCli(dir, {"result", (dir / stem / (stem + ".rst")).string()});
    EXPECT_EQ(back.exitCode, 0) << stem << ": " << back.err;
    EXPECT_NE(back.out.find("# 8 layers"), std::string::npos) << stem;
  }
  // Without this, a folder holding no .pv file would pass with nothing tested.
  EXPECT_GE(curves, 1);
}

TEST(CliRealData, TheGarnerValleyLineRoundTripsThroughSection) {
  const fs::path line = kShared / "GVDA_das_line1.pvs";
  if (!fs::is_regular_file(line)) GTEST_SKIP() << "no field data at " << line;
  TempDir dir;
  const auto saved = dir / "copy.pvs";
  const CliRun r = RunCli(dir, {"section", line.string(), "--save", saved.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(0), "# of curves = 101");
  const CliRun back = RunCli(dir, {"section", saved.string()});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // The first run also reports the save, so its output is cut there; the rest must match the
  // copy's listing byte for byte.
  EXPECT_EQ(back.out, r.out.substr(0, r.out.find("saved ")));
}

// The program writes and reads its files in the C conventions whatever the user's locale.
TEST(CliLocale, ACommaDecimalLocaleChangesNeitherOutputNorFiles) {
  TempDir dir;
  const auto pv = dir.Write("c.pv", "5 443.78 1\n9.6552 384.16 0.9\n14.3103 275.07 1\n23.6207 200.69 1\n"
                                    "32.931 172.81 1\n46.8966 152.34 1\n");
  std::string outputs[2], files[2];
  const char* locales[2] = {"LC_ALL=C", "LC_ALL=de_DE.UTF-8"};
  for (int i = 0; i < 2; ++i) {
    const fs::path out = dir / std::to_string(i);
    const CliRun r = RunCli(dir, {"analyze", pv.string(), "--layers", "4", "--depth", "12.5", "--iterations", "2",
                                  "--out", out.string()},
                            {locales[i], "LANG=de_DE.UTF-8"});
    ASSERT_EQ(r.exitCode, 0) << locales[i] << ": " << r.err;
    outputs[i] = r.out.substr(0, r.out.find("# saved "));  // the rest names the output folder
    files[i] = TempDir::Read(out / "c.rst");
  }
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_EQ(files[1], files[0]);
  // Two files wrong in the same way would pass the comparisons above, so one number is pinned.
  // 443.78 in single precision is about 443.7799988, which prints to six decimals as 443.779999.
  EXPECT_NE(files[0].find(" 443.779999 "), std::string::npos) << files[0];
}

}  // namespace
}  // namespace tavrin::test
