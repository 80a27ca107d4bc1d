// tavrin-cli dispersion on the forms of input an analyst has at hand: a model of thicknesses and
// S-wave velocities only, an observed curve for the frequencies, a logarithmic range; and its
// header and JSON output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace tavrin::test {
namespace {

// The numbers (null as NaN) of the JSON value after `"key": `, nested arrays flattened.
std::vector<double> JsonNumbers(const std::string& json, const std::string& key) {
  std::vector<double> out;
  size_t p = json.find("\"" + key + "\": ");
  if (p == std::string::npos) return out;
  p += key.size() + 4;
  int depth = 0;
  do {
    const char ch = json[p];
    if (ch == '[') ++depth, ++p;
    else if (ch == ']') --depth, ++p;
    else if (ch == ',' || ch == ' ') ++p;
    else if (json.compare(p, 4, "null") == 0) out.push_back(NAN), p += 4;
    else {
      size_t used = 0;
      out.push_back(std::stod(json.substr(p), &used));
      p += used;
    }
  } while (depth > 0 && p < json.size());
  return out;
}

TEST(CliDispersion, AModelWithoutVpAndDensityTakesTheDefaultRelations) {
  TempDir dir;
  // Vp = max(1.11 Vs + 1290, 1.8 Vs) m/s; density = 1.2475 + 0.3992 Vp - 0.026 Vp^2 (Vp in km/s),
  // worked by hand. The half-space is fast enough for the 1.8 Vs floor to apply.
  const auto shortModel = dir.Write("short.txt", "# thickness vs\n5 200\n10 350\n0 2000\n");
  const auto fullModel = dir.Write("full.txt",
                                   "5 200 1512 1.791650656\n"
                                   "10 350 1678.5 1.8443057815\n"
                                   "0 2000 3600 2.34766\n");
  const auto json = dir / "short.json";
  const CliRun a = RunCli(dir, {"dispersion", shortModel.string(), "--freq", "4:50:12", "--json", json.string()});
  const CliRun b = RunCli(dir, {"dispersion", fullModel.string(), "--freq", "4:50:12"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const auto ra = NumberRows(a.out), rb = NumberRows(b.out);
  ASSERT_EQ(ra.size(), 12u) << a.out;
  ASSERT_EQ(rb.size(), 12u) << b.out;
  for (size_t i = 0; i < ra.size(); ++i) {
    ASSERT_EQ(ra[i].size(), 2u);
    EXPECT_DOUBLE_EQ(ra[i][0], rb[i][0]);
    EXPECT_NEAR(ra[i][1], rb[i][1], 0.01) << ra[i][0] << " Hz";
  }
  const std::string text = TempDir::Read(json);
  const auto vp = JsonNumbers(text, "vp_mps");
  ASSERT_EQ(vp.size(), 1u) << text;  // the first layer's
  EXPECT_NEAR(vp[0], 1512.0, 1e-3);
  for (const auto& [at, expected] : std::vector<std::pair<std::string, double>>{
           {"\"vs_mps\": 350, \"vp_mps\": ", 1678.5}, {"\"vs_mps\": 2000, \"vp_mps\": ", 3600.0}}) {
    const size_t p = text.find(at);
    ASSERT_NE(p, std::string::npos) << at << "\n" << text;
    EXPECT_NEAR(std::stod(text.substr(p + at.size())), expected, 1e-3) << at;
  }
  const auto density = JsonNumbers(text, "density");
  ASSERT_FALSE(density.empty());
  EXPECT_NEAR(density[0], 1.791650656, 1e-6);
  EXPECT_NE(text.find("\"density\": 2.34766"), std::string::npos) << text;
}

TEST(CliDispersion, LogSpacingHeaderAndJsonOfEveryMode) {
  TempDir dir;
  const auto model = dir.Write("model.txt", "5 200 500 1.8\n10 350 1200 1.9\n0 600 1800 2.0\n");
  struct Case {
    const char* range;
    std::vector<double> frequencies;  // equal ratios between F1 and F2
  } cases[] = {{"5:40:4", {5, 10, 20, 40}}, {"1:100:3", {1, 10, 100}}, {"2:18:3", {2, 6, 18}}};
  for (const Case& c : cases) {
    const CliRun r = RunCli(dir, {"dispersion", model.string(), "--freq", c.range, "--log"});
    ASSERT_EQ(r.exitCode, 0) << c.range << "\n" << r.err;
    ASSERT_EQ(Lines(r.out).at(0), "# frequency_hz mode0_mps") << r.out;
    const auto rows = NumberRows(r.out);
    ASSERT_EQ(rows.size(), c.frequencies.size()) << r.out;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i][0], c.frequencies[i], 1e-4) << c.range;
  }
  // Two modes: at 5 Hz only the fundamental exists (null in JSON, nan in the table).
  const auto json = dir / "d.json";
  const CliRun r = RunCli(dir, {"dispersion", model.string(), "--freq", "5:40:4", "--log", "--modes", "2",
                                "--json", json.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(0), "# frequency_hz mode0_mps mode1_mps");
  const std::string text = TempDir::Read(json);
  EXPECT_EQ(JsonNumbers(text, "frequency_hz"), (std::vector<double>{5, 10, 20, 40})) << text;
  EXPECT_NE(text.find("\"modes\": 2"), std::string::npos) << text;
  const auto c = JsonNumbers(text, "velocity_mps");
  ASSERT_EQ(c.size(), 8u) << text;
  // The fundamental of this model's published check: 524.8, 420.6, 222.7, 190.2 m/s.
  const double fundamental[] = {524.8, 420.6, 222.7, 190.2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], fundamental[i], 0.1) << i;
  EXPECT_TRUE(std::isnan(c[4])) << text;
  EXPECT_NEAR(c[7], 296.0, 0.5);  // the first higher mode at 40 Hz
}

TEST(CliDispersion, TakesTheFrequenciesOfAnObservedCurve) {
  TempDir dir;
  const auto model = dir.Write("model.txt", "5 200 500 1.8\n10 350 1200 1.9\n0 600 1800 2.0\n");
  // Unsorted, one frequency twice: the program holds 5, 10, 20 and 40 Hz.
  const auto curve = dir.Write("site.pv", "40 200 1\n10 420 1\n5 500 1\n10 421 0.5\n20 222 1\n");
  const CliRun r = RunCli(dir, {"dispersion", model.string(), "--freq-file", curve.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = NumberRows(r.out);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  const double f[] = {5, 10, 20, 40}, c[] = {524.8, 420.6, 222.7, 190.2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(rows[i][0], f[i]);
    EXPECT_NEAR(rows[i][1], c[i], 0.1) << f[i] << " Hz";
  }
  // --log belongs to a range; a curve that is no curve is named.
  const auto bad = dir.Write("bad.pv", "Site A\n5 260\n");
  const CliRun b = RunCli(dir, {"dispersion", model.string(), "--freq-file", bad.string()});
  EXPECT_EQ(b.exitCode, 1);
  EXPECT_NE(b.err.find("is not a phase velocity curve file"), std::string::npos) << b.err;
  const CliRun l = RunCli(dir, {"dispersion", model.string(), "--freq-file", curve.string(), "--log"});
  EXPECT_EQ(l.exitCode, 2);
  EXPECT_NE(l.err.find("--log"), std::string::npos) << l.err;
}

}  // namespace
}  // namespace tavrin::test
