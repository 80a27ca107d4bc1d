// analyze2d --ensemble: the band of every cell of a small line, as a table and a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "platform/text_output.h"

namespace tavrin::test {
namespace {

// Three curves 10 m apart, ten points of a fundamental-mode curve each, 3 % faster per curve.
std::string ThreeCurveLine() {
  const double f[] = {5.0, 9.6552, 14.3103, 18.9655, 23.6207, 28.2759, 32.931, 37.5862, 42.2414, 46.8966};
  const double c[] = {443.78, 384.16, 275.07, 225.26, 200.69, 185.28, 172.81, 163.16, 156.59, 152.34};
  std::string text = "2000 7 3.0\n20 3 1.0\n";
  for (int k = 0; k < 3; ++k) {
    AppendPrintf(text, "%d 10 20\n", 10 * k);
    for (int i = 0; i < 10; ++i) AppendPrintf(text, "%.4f %.2f 0 1\n", f[i], c[i] * (1.0 + 0.03 * k) + (i % 2 ? 3 : -3));
  }
  return text + "0 0\n";
}

struct BandRow {
  int curve = 0, layer = 0;
  double vs = 0, p05 = 0, p50 = 0, p95 = 0, width = 0;
};

std::vector<BandRow> BandRows(const std::string& csv) {
  std::vector<BandRow> rows;
  for (const auto& line : LinesAfter(csv, "curve,midpoint_m,layer,top_m,bottom_m,vs_mps,vs_p05_mps,vs_p50_mps")) {
    BandRow r;
    double midpoint = 0, top = 0;
    char bottom[32] = {};
    // The half-space has no bottom: the field between two commas is empty.
    const std::string fixed = [&] {
      std::string l = line;
      const auto at = l.find(",,");
      if (at != std::string::npos) l.insert(at + 1, "-");
      return l;
    }();
    if (std::sscanf(fixed.c_str(), "%d,%lf,%d,%lf,%31[^,],%lf,%lf,%lf,%lf,%lf", &r.curve, &midpoint, &r.layer, &top,
                    bottom, &r.vs, &r.p05, &r.p50, &r.p95, &r.width) != 10)
      break;
    rows.push_back(r);
  }
  return rows;
}

TEST(CliAnalyze2DEnsemble, WritesTheBandOfEveryCellAndItsPictureAndRepeatsForASeed) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", ThreeCurveLine());
  const auto run = [&](const std::string& out, const std::string& seed) {
    return RunCli(dir, {"analyze2d", pvs.string(), "--layers", "5", "--iterations", "3", "--jacobian", "analytic",
                        "--ensemble", "6", "--seed", seed, "--out", (dir / out).string(), "--json",
                        (dir / out / "line.json").string()});
  };
  const CliRun r = run("a", "3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("# ensemble of 6 runs (seed 3) in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# 5-95 % band width / median (%)"), std::string::npos) << r.out;
  const std::string csv = TempDir::Read(dir / "a" / "line_2d_band.csv");
  const std::vector<BandRow> rows = BandRows(csv);
  ASSERT_EQ(rows.size(), 15u) << csv;  // 3 columns of 5 layers
  for (const auto& b : rows) {
    EXPECT_LE(b.p05, b.p50) << b.curve << " " << b.layer;
    EXPECT_LE(b.p50, b.p95) << b.curve << " " << b.layer;
    EXPECT_GT(b.p95, b.p05) << b.curve << " " << b.layer;  // noisy curves give a band
    EXPECT_NEAR(b.width, (b.p95 - b.p05) / b.p50, 1e-3) << b.curve << " " << b.layer;
  }
  // The JSON result carries each layer's band and the ensemble's settings.
  const std::string json = TempDir::Read(dir / "a" / "line.json");
  EXPECT_NE(json.find("\"vs_p05_mps\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"vs_p95_mps\""), std::string::npos);
  EXPECT_NE(json.find("\"ensemble\": 6"), std::string::npos) << json;
  const std::string svg = TempDir::Read(dir / "a" / "line_2d_band.svg");
  EXPECT_NE(svg.find("relative width of the 5-95 % band"), std::string::npos);
  EXPECT_NE(svg.find("5-95 % band / median (%)"), std::string::npos);
  // The same seed gives the same table; another seed another.
  ASSERT_EQ(run("b", "3").exitCode, 0);
  EXPECT_EQ(TempDir::Read(dir / "b" / "line_2d_band.csv"), csv);
  ASSERT_EQ(run("c", "4").exitCode, 0);
  EXPECT_NE(TempDir::Read(dir / "c" / "line_2d_band.csv"), csv);
  // plot draws the same picture from the saved section and the table.
  const auto drawn = dir.path() / "band.svg";
  const CliRun plot = RunCli(dir, {"plot", (dir / "a" / "line_2d.pvs").string(), "--mode", "section", "--band",
                                   (dir / "a" / "line_2d_band.csv").string(), "--out", drawn.string()});
  ASSERT_EQ(plot.exitCode, 0) << plot.err;
  // (the line named after the saved file)
  std::string redrawn = TempDir::Read(drawn);
  const auto named = redrawn.find("Line ID=line_2d");
  ASSERT_NE(named, std::string::npos);
  redrawn.erase(named + 12, 3);
  EXPECT_TRUE(redrawn == svg);
  // Rows naming no cell of the section, or unreadable, are skipped and counted; a table
  // without its header is refused.
  const auto odd = dir.Write("odd.csv", "# hand-made\ncurve,layer,relative_width\n0,1,0.2\n2,5,0.1\n3,1,0.5\n"
                                        "1,0,0.3\n1,x,0.3\n1,2,\n");
  const CliRun skipped = RunCli(dir, {"plot", (dir / "a" / "line_2d.pvs").string(), "--mode", "section", "--band",
                                      odd.string(), "--out", (dir.path() / "odd.svg").string()});
  ASSERT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("3 rows skipped"), std::string::npos) << skipped.err;
  const auto headless = dir.Write("headless.csv", "0,1,0.2\n");
  const CliRun refused = RunCli(dir, {"plot", (dir / "a" / "line_2d.pvs").string(), "--mode", "section", "--band",
                                      headless.string(), "--out", (dir.path() / "no.svg").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("no header line with the columns curve, layer and relative_width"), std::string::npos)
      << refused.err;
  // Without --ensemble there is no band.
  EXPECT_FALSE(std::filesystem::exists(dir / "line_2d_band.csv"));
  const CliRun bad = RunCli(dir, {"analyze2d", pvs.string(), "--ensemble", "-2", "--out", (dir / "d").string()});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--ensemble must lie between 0 and 10000"), std::string::npos) << bad.err;
  const CliRun mixed = RunCli(dir, {"analyze2d", pvs.string(), "--ensemble", "4", "--free-thickness", "--out",
                                    (dir / "e").string()});
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_NE(mixed.err.find("--ensemble goes with the velocity inversions, not with --free-thickness"), std::string::npos)
      << mixed.err;
}

}  // namespace
}  // namespace tavrin::test
