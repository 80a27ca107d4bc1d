// Curves exported by other tools: header tables in any column order, read through the curve
// file's rules. Weights from standard deviations are checked against w = (s_min / s)^2 by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core/session.h"
#include "io/curve_table.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

struct TableCase {
  const char* name;
  const char* text;
  float f0, v0, w0;  // the lowest frequency's point after sorting (Hz, km/s, weight)
  float f1, v1, w1;  // the next one
};

class CurveTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(CurveTables, AreReadInAnyColumnOrder) {
  const TableCase& c = GetParam();
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  ASSERT_EQ(OpenCurveFile(*s, host, dir.Write("t.csv", c.text), 1), 2) << c.name;
  const AnalysisData& d = s->data;
  EXPECT_FLOAT_EQ(d.frequency[0], c.f0);
  EXPECT_NEAR(d.observedVelocity[0], c.v0, 1e-6);
  EXPECT_NEAR(d.weight[0], c.w0, 1e-6);
  EXPECT_FLOAT_EQ(d.frequency[1], c.f1);
  EXPECT_NEAR(d.observedVelocity[1], c.v1, 1e-6);
  EXPECT_NEAR(d.weight[1], c.w1, 1e-6);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

const TableCase kTables[] = {
    {"CsvWithStd", "frequency_hz,phase_velocity_mps,std_mps\n10,250,5\n5,300,10\n", 5, 0.3f, 0.25f, 10, 0.25f, 1},
    {"StdFirstVelocityInKmPerS", "sigma (km/s);Vr (km/s);Freq (Hz)\n0.004;0.25;10\n0.002;0.30;5\n", 5, 0.3f, 1, 10,
     0.25f, 0.25f},
    {"WhitespaceWithWeight", "# exported curve\nweight freq velocity\n0.5 5 300\n1 10 250\n", 5, 0.3f, 0.5f, 10,
     0.25f, 1},
    {"TabsNoWeightQuoted", "\"Frequency\"\t\"Phase velocity (m/s)\"\n5\t300\n10\t250\n", 5, 0.3f, 1, 10, 0.25f, 1},
    {"ZeroStdWeighsOne", "f,c,std\n5,300,0\n10,250,2\n", 5, 0.3f, 1, 10, 0.25f, 1},
};
INSTANTIATE_TEST_SUITE_P(, CurveTables, ::testing::ValuesIn(kTables),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CurveTable, AMissingColumnIsNamedAndNothingIsRead) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  EXPECT_EQ(OpenCurveFile(*s, host, dir.Write("t.csv", "frequency,std\n5,3\n"), 1), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("has no phase velocity (m/s) column (its columns: frequency, std)"),
            std::string::npos)
      << host.messages[0];
  EXPECT_EQ(s->data.pointCount, 0);
  host.messages.clear();
  EXPECT_EQ(OpenCurveFile(*s, host, dir.Write("u.csv", "velocity\n300\n"), 1), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("no frequency (Hz) column"), std::string::npos) << host.messages[0];
}

TEST(CurveTable, ABadRowIsSkippedWithItsLineNumber) {
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  // Line 4 lacks its velocity; line 5 has a negative deviation; the others stay.
  EXPECT_EQ(OpenCurveFile(*s, host, dir.Write("t.csv", "#\nfreq,vel,std\n5,300,1\n6,,1\n7,280,-1\n8,270,2\n"), 1),
            2);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("(line 4, 5)"), std::string::npos) << host.messages[0];
  EXPECT_NEAR(s->data.weight[1], 0.25f, 1e-6);  // (1 / 2)^2
}

TEST(CurveTable, TheCurveFileCommandsKeepTheirOwnRuleForAHeading) {
  // "Open phase velocity curve file" passes a heading to the result reader; the command line's
  // and File > Open's reader take it as another tool's table.
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  const auto p = dir.Write("h.pv", "Frequency Velocity\n10 200\n20 180\n");
  EXPECT_EQ(OpenObservedCurve(*s, host, p, 1), -1);
  EXPECT_EQ(OpenCurveFile(*s, host, p, 1), 2);
}

TEST(CurveTable, PlainCurveFilesAndNumbersAreNoTable) {
  for (const char* text : {"5 300 1\n10 250 1\n", "", "# only a comment\n", "12 abc\n", "hello world\n"})
    EXPECT_FALSE(ConvertCurveTable(text)) << text;
  const auto t = ConvertCurveTable("freq,vel,std\n5,300,2\n10,250,x\n");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->hasStd);
  ASSERT_EQ(t->stdMps.size(), 2u);
  EXPECT_DOUBLE_EQ(t->stdMps[0], 2.0);
  EXPECT_TRUE(std::isnan(t->stdMps[1]));
}

// The deviation of each held point: the deviations of the lines merged into it, averaged and
// given in km/s; a point no line gives one for takes the fallback.
TEST(CurveTable, DeviationsMapOntoTheHeldPoints) {
  const auto t = ConvertCurveTable("# survey\nfreq,vel,std\n10,200,20\n20,180,x\n10,210,40\n30,150,5\n");
  ASSERT_TRUE(t);
  const std::vector<FrequencyDeviation> given = TableDeviations(*t);
  ASSERT_EQ(given.size(), 3u);  // the line without a deviation gives none
  EXPECT_EQ(given[0].frequencyHz, 10.0f);
  EXPECT_DOUBLE_EQ(given[0].stdMps, 20.0);
  EXPECT_EQ(given[2].frequencyHz, 30.0f);
  EXPECT_DOUBLE_EQ(given[2].stdMps, 5.0);

  const std::vector<float> held = {10.0f, 20.0f, 30.0f};
  const std::vector<double> sd = PointDeviations(given, held, 0.25);
  ASSERT_EQ(sd.size(), 3u);
  EXPECT_NEAR(sd[0], 0.030, 1e-12);  // (20 + 40) / 2 m/s
  EXPECT_EQ(sd[1], 0.25);
  EXPECT_NEAR(sd[2], 0.005, 1e-12);
  EXPECT_TRUE(PointDeviations({}, held, 0.1) == std::vector<double>(3, 0.1));
}

}  // namespace
}  // namespace tavrin
