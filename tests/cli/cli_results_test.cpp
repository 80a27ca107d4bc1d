// tavrin-cli analyze for other programs: the model as JSON and CSV, and the ensemble band, which
// a seed repeats exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// Checks the machine-readable results of analyze on one synthetic falling curve. The first test
// looks for fixed keys in the JSON and for the header, row count and open-ended last layer in the
// CSV. The second runs an ensemble three times, compares the tables across seeds and thread
// counts, checks each row's band, and then has site read the result left in the same folder.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A curve of 12 points, 5 to 38 Hz, falling from 320 to 180 m/s.
std::string Curve() {
  std::string text;
  // Frequency rises by 3 Hz and velocity falls by 12 m/s per point, so the last one, i = 11, is 5
  // + 33 = 38 Hz at 320 - 132 = 188 m/s.
  for (int i = 0; i < 12; ++i) text += std::to_string(5 + 3 * i) + " " + std::to_string(320 - 12 * i) + " 1\n";
  return text;
}

TEST(CliResults, TheModelAsJsonAndCsv) {
  TempDir dir;
  const auto curve = dir.Write("c.pv", Curve());
  const CliRun r = RunCli(dir, {"analyze", curve.string(), "--layers", "5", "--iterations", "3", "--json",
                                (dir / "m.json").string(), "--csv", (dir / "m.csv").string(), "--out", dir.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string json = Slurp(dir / "m.json");
  for (const char* key : {"\"layers\": [{\"top_m\": 0, \"bottom_m\": ", "\"vs_mps\": ", "\"vp_mps\": ", "\"density\": ",
                          "\"bottom_m\": null", "\"rmse_history_mps\": [", "\"final_rmse_mps\": ",
                          "\"settings\": {\"layers\": 5, ", "\"iterations\": 3"})
    EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
  const std::string csv = Slurp(dir / "m.csv");
  // rfind with position 0 matches at the start alone, so the header and a first layer starting at
  // depth 0 must open the file.
  EXPECT_EQ(csv.rfind("top_m,bottom_m,vs_mps,vp_mps,density,vs_sd_mps,resolution\n0.000,", 0), 0u) << csv;
  EXPECT_NE(json.find("\"vs_sd_mps\": "), std::string::npos);
  EXPECT_NE(json.find("\"resolution\": "), std::string::npos);
  // Counts line ends, so the last row must have one too; the search for that row below steps over
  // it with size() - 2.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6);  // header and five layers
  // The half-space, the last row, has no bottom.
  const std::string last = csv.substr(csv.rfind('\n', csv.size() - 2) + 1);
  EXPECT_NE(last.find(",,"), std::string::npos) << last;
}

TEST(CliResults, AnEnsembleGivesABandThatItsSeedRepeats) {
  TempDir dir;
  const auto curve = dir.Write("c.pv", Curve());
  // The first letter of the CSV name picks the thread count: "a.csv" runs on one thread, the
  // others on three. All runs share the output folder and differ there in the CSV name.
  auto run = [&](const char* seed, const char* name) {
    return RunCli(dir, {"analyze", curve.string(), "--layers", "5", "--iterations", "4", "--ensemble", "6", "--seed", seed,
                        "--csv", (dir / name).string(), "--out", dir.path().string()},
                  {"OMP_NUM_THREADS=" + std::string(name[0] == 'a' ? "1" : "3")});
  };
  const CliRun a = run("5", "a.csv"), b = run("5", "b.csv"), c = run("6", "c.csv");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_NE(a.out.find("Vs_p05_m/s  Vs_p95_m/s"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("# Vs30 "), std::string::npos);
  EXPECT_NE(a.out.find("(5-95 %: "), std::string::npos);
  EXPECT_EQ(Slurp(dir / "a.csv"), Slurp(dir / "b.csv"));  // one thread or three
  // A different seed must change the table, or the equality above could hold for a seed that is
  // ignored.
  EXPECT_NE(Slurp(dir / "a.csv"), Slurp(dir / "c.csv"));
  std::istringstream rows(Slurp(dir / "a.csv"));
  std::string line;
  std::getline(rows, line);
  EXPECT_EQ(line, "top_m,bottom_m,vs_mps,vp_mps,density,vs_sd_mps,resolution,vs_p05_mps,vs_p95_mps");
  while (std::getline(rows, line)) {
    double v[9] = {};
    // Blanks let >> split the fields. An empty bottom turns into two blanks in a row, as
    // "30.000,,400" becomes "30.000  400", and that marks the half-space.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    if (line.find("  ") != std::string::npos) {  // the half-space: no bottom
      // Skips v[1]; otherwise Vs would land in the bottom's place and each later column would
      // shift by one, leaving v[8] unread.
      fields >> v[0] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8];
    } else {
      fields >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8];
    }
    // Indices follow the header: v[5] is the standard deviation, v[6] the resolution, v[7] and
    // v[8] the 5 and 95 % velocities.
    EXPECT_LE(v[7], v[8]) << line;
    EXPECT_GT(v[7], 0.0) << line;
    EXPECT_GE(v[5], 0.0) << line;
    EXPECT_LE(v[6], 1.0) << line;
  }
  EXPECT_EQ(RunCli(dir, {"analyze", curve.string(), "--ensemble", "-2"}).exitCode, 2);
  // The runs stay beside the result, and site gives the Vs30 range from them.
  ASSERT_TRUE(std::filesystem::exists(dir / "c_ensemble.csv"));
  // Only the .rst is named here, yet the output must report the 6 runs asked for with --ensemble.
  const CliRun site = RunCli(dir, {"site", (dir / "c.rst").string()});
  ASSERT_EQ(site.exitCode, 0) << site.err;
  EXPECT_NE(site.out.find("Vs30 5-95 % "), std::string::npos) << site.out;
  EXPECT_NE(site.out.find("(6 runs of the ensemble)"), std::string::npos) << site.out;
}

}  // namespace
}  // namespace tavrin::test
