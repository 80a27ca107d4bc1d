// The curve editing commands from the command line: band, smoothing and median filter on the
// curves of a line (section) and on one curve (curve), each written back with --save.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

struct Point {
  double frequency = 0, velocity = 0;
};

// The curves of a multi-curve file as this program writes it (two header lines, then per curve
// "position count spread" and count lines "frequency velocity tag weight").
std::vector<std::vector<Point>> SavedCurves(const fs::path& path) {
  std::istringstream in(TempDir::Read(path));
  double version = 0, kind = 0, spacing = 0, type = 0, count = 0;
  in >> version >> kind >> spacing >> type >> count >> spacing;
  std::vector<std::vector<Point>> curves;
  for (int k = 0; k < static_cast<int>(count) && in; ++k) {
    double position = 0, spread = 0;
    int n = 0;
    in >> position >> n >> spread;
    std::vector<Point> points;
    for (int i = 0; i < n && in; ++i) {
      Point p;
      double tag = 0, weight = 0;
      in >> p.frequency >> p.velocity >> tag >> weight;
      points.push_back(p);
    }
    curves.push_back(points);
  }
  return curves;
}

// A line of curves 10 m apart, each given as "frequency velocity" pairs.
std::string Line(const std::vector<std::vector<Point>>& curves) {
  std::string text = "2000 7 3.0\n20 " + std::to_string(curves.size()) + " 1.0\n";
  for (size_t k = 0; k < curves.size(); ++k) {
    text += std::to_string(10 * k) + " " + std::to_string(curves[k].size()) + " 20\n";
    for (const Point& p : curves[k]) text += std::to_string(p.frequency) + " " + std::to_string(p.velocity) + " 0 1\n";
  }
  return text + "0 0\n";
}

void ExpectCurves(const std::vector<std::vector<Point>>& got, const std::vector<std::vector<Point>>& want,
                  const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k) {
    ASSERT_EQ(got[k].size(), want[k].size()) << what << " curve " << k;
    for (size_t i = 0; i < want[k].size(); ++i) {
      EXPECT_NEAR(got[k][i].frequency, want[k][i].frequency, 1e-4) << what << " curve " << k << " point " << i;
      EXPECT_NEAR(got[k][i].velocity, want[k][i].velocity, 2e-3) << what << " curve " << k << " point " << i;
    }
  }
}

// Expected values worked by hand. The three-point filter weighs a point 0.4 and each neighbour
// 0.3, an end point 0.4 and its one neighbour 0.3 over 0.7: 100 200 400 become 100/0.7 = 142.857,
// 0.3 (100 + 400) + 80 = 230, 220/0.7 = 314.286; 200 300 become 242.857 and 257.143. The
// average of a line blends each point with the mean of all curves at its frequency, and gives a
// curve a point at a frequency only others have.
TEST(CliSectionEdit, BandSmoothingAndAverageAsWorkedByHand) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line({{{5, 900}, {10, 100}, {20, 200}, {30, 400}, {40, 50}},
                                               {{10, 200}, {30, 300}},
                                               {{4, 700}, {45, 800}}}));
  struct Case {
    std::vector<std::string> options;
    std::vector<std::vector<Point>> curves;
  } cases[] = {
      // The third curve has no point from 10 to 30 Hz and leaves the line.
      {{"--band", "10:30"}, {{{10, 100}, {20, 200}, {30, 400}}, {{10, 200}, {30, 300}}}},
      {{"--band", "10:30", "--smooth", "--passes", "1"},
       {{{10, 142.857}, {20, 230}, {30, 314.286}}, {{10, 242.857}, {30, 257.143}}}},
      // Means: 150 at 10 Hz, 200 at 20 Hz (the first curve alone), 350 at 30 Hz.
      {{"--band", "10:30", "--average"},
       {{{10, 125}, {20, 200}, {30, 375}}, {{10, 175}, {20, 200}, {30, 325}}}},
  };
  for (const Case& c : cases) {
    const auto saved = dir / "edited.pvs";
    std::vector<std::string> args = {"section", pvs.string(), "--save", saved.string(), "--out", dir.path().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("# of curves = 2\n"), std::string::npos) << r.out;
    ExpectCurves(SavedCurves(saved), c.curves, c.options.back());
  }
  // The average curve the smoothing used is left beside the results.
  EXPECT_NE(TempDir::Read(dir / "AverageDispersionCurve.txt").find("2 10.000000 0.150000"), std::string::npos);
  // Three passes unless told otherwise.
  const auto three = dir / "three.pvs", deflt = dir / "default.pvs";
  ASSERT_EQ(RunCli(dir, {"section", pvs.string(), "--smooth", "--passes", "3", "--save", three.string()}).exitCode, 0);
  ASSERT_EQ(RunCli(dir, {"section", pvs.string(), "--smooth", "--save", deflt.string()}).exitCode, 0);
  EXPECT_EQ(TempDir::Read(three), TempDir::Read(deflt));
}

TEST(CliSectionEdit, RefusesABandOrPassesThatMakeNoSense) {
  TempDir dir;
  const auto pvs = dir.Write("line.pvs", Line({{{10, 100}, {20, 200}}, {{10, 150}}}));
  struct Case {
    std::vector<std::string> options;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--band", "30:10"}, 2, "--band wants F1:F2"},
      {{"--band", "50:60"}, 1, "no point of"},
      {{"--passes", "2"}, 2, "--passes goes with --smooth"},
      {{"--smooth", "--passes", "0"}, 2, "--passes must lie between"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"section", pvs.string(), "--save", (dir / "x.pvs").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.pvs")) << c.message;
  }
}

// One curve through the median filter: each point against the points up to two frequencies
// away, an even count taking the mean of the two middle values: 100 300 200 500 400 become
// med(100, 300, 200) = 200, med(300, 200, 100, 500) = 250, 300, med(500, 400, 200, 300) = 350,
// 400. Before smoothing, after the band.
TEST(CliCurveMedian, FiltersAlongTheCurveAndSaves) {
  TempDir dir;
  const auto pv = dir.Write("c.pv", "2 999 1\n5 100 1\n10 300 1\n20 200 0.5\n30 500 1\n40 400 1\n");
  const auto saved = dir / "out.pv";
  const CliRun r = RunCli(dir, {"curve", pv.string(), "--band", "5:40", "--median", "--save", saved.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = NumberRows(r.out);
  ASSERT_EQ(rows.size(), 5u) << r.out;
  const double f[] = {5, 10, 20, 30, 40}, v[] = {200, 250, 300, 350, 400}, w[] = {1, 1, 0.5, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(rows[i][0], f[i]);
    EXPECT_NEAR(rows[i][1], v[i], 1e-3) << r.out;
    EXPECT_DOUBLE_EQ(rows[i][2], w[i]);
  }
  const CliRun back = RunCli(dir, {"curve", saved.string()});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(NumberRows(back.out), rows);
  // Then one pass of the filter: 200 250 300 becomes (80 + 75)/0.7 at the first point.
  const CliRun both = RunCli(dir, {"curve", pv.string(), "--band", "5:40", "--median", "--smooth", "--passes", "1"});
  ASSERT_EQ(both.exitCode, 0) << both.err;
  EXPECT_NEAR(NumberRows(both.out).at(0).at(1), 155.0 / 0.7, 1e-3) << both.out;
}

}  // namespace
}  // namespace tavrin::test
