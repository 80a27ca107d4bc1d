// Every reader applies the one rule of the curve file to values that cannot be measurements: a
// point with a value that is not a number (or is infinite), or with a frequency or velocity at
// or below 0, is dropped and counted, told once; the good points all stay; nothing invalid is
// written back afterwards.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/session.h"
#include "io/borehole_files.h"
#include "io/exchange_block.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/topography_file.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool NoInvalidText(const std::string& written) {
  return written.find("nan") == std::string::npos && written.find("inf") == std::string::npos;
}

TEST(InvalidValues, AnalysisResultDropsBadPointsLayersPairsAndRows) {
  // Three points (the second with a NaN frequency, the third with velocity 0), three layers (the
  // second with an infinite Vs), three N-value pairs (the second a NaN), three PS rows (the
  // second with a negative Vs).
  const std::string text =
      " 3 \n"
      " 200.000000 210.000000 5.000000 0.500000\n"
      " 190.000000 195.000000 nan 1.000000\n"
      " 0.000000 175.000000 10.000000 1.000000\n"
      " 3 \n"
      " 0 0.150000 0.002000 1.456500 1.800000 \n"
      " 1 inf 0.003000 1.567500 1.850000 \n"
      " 2 0.400000 99.000000 1.734000 1.900000 \n"
      " 3 \n"
      " 1.300000 3.000000 \n"
      " nan 2.000000 \n"
      " 3.300000 4.000000 \n"
      " 3 \n"
      " 5.000000 1500.000000 300.000000 \n"
      " 8.000000 1600.000000 -320.000000 \n"
      " 12.000000 1700.000000 350.000000 \n";
  TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  EXPECT_EQ(ReadAnalysisResult(*s, host, dir.Write("bad.rst", text)), 1);
  EXPECT_FLOAT_EQ(s->data.frequency[0], 5.0f);
  EXPECT_EQ(s->data.layerCount, 2);
  EXPECT_FLOAT_EQ(s->data.solverLayers[1].vs, 0.4f);
  EXPECT_EQ(s->view.nValueOverlay.pointCount, 2);
  EXPECT_FLOAT_EQ(s->view.nValueOverlay.points[1].depth, 3.3f);
  EXPECT_EQ(s->psLog.rowCount, 2);
  EXPECT_FLOAT_EQ(s->psLog.depth[1], 0.012f);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("5 points with an invalid value"), std::string::npos) << host.messages[0];
  EXPECT_TRUE(NoInvalidText(FormatAnalysisResult(s->data, s->view.nValueOverlay, s->psLog)));
}

TEST(InvalidValues, BoreholeAndTopographyFiles) {
  ReadNotes notes;
  NValueProfile profile(200);
  EXPECT_EQ(ReadNValueText("1.0 3\nnan 4\n2.0 inf\n3.0 -2\n4.0 0\n5.0 12\n", profile, &notes), 3);
  EXPECT_FLOAT_EQ(profile.points[1].depth, 4.0f);
  EXPECT_FLOAT_EQ(profile.points[2].n, 12.0f);
  EXPECT_EQ(notes.invalidPoints, 3);

  notes = ReadNotes{};
  PsLog ps;
  EXPECT_EQ(ReadPsLogText("2 1500 300\n4 0 320\n6 1600 -1\nnan 1700 330\n8 1800 inf\n10 1900 400\n", ps, &notes), 2);
  EXPECT_FLOAT_EQ(ps.depth[1], 0.010f);
  EXPECT_FLOAT_EQ(ps.velocity2[1], 0.4f);
  EXPECT_EQ(notes.invalidPoints, 4);

  notes = ReadNotes{};
  std::vector<TopographyPoint> points;
  EXPECT_EQ(ReadTopographyText("0 10\n5 nan\ninf 12\n10 -3\n", points, &notes), 2);
  EXPECT_FLOAT_EQ(points[1].elevation, -3.0f);  // an elevation may lie below 0
  EXPECT_EQ(notes.invalidPoints, 2);
}

// The block's layout, written here from its table rather than from the reader's constants.
struct Block {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(811616, 0);
  void Put(std::size_t at, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(w >> (8 * i));
  }
  void Int(std::size_t at, int v) { Put(at, static_cast<std::uint32_t>(v)); }
  void Float(std::size_t at, float v) { Put(at, std::bit_cast<std::uint32_t>(v)); }
  // f, v, tag, calculated, weight of point p of curve c.
  void Point(int c, int p, float f, float v, int tag, float calc, float w) {
    const std::size_t k = (static_cast<std::size_t>(c) * 401 + p) * 4;
    Float(1296 + k, f);
    Float(163300 + k, v);
    Int(325304 + k, tag);
    Float(487308 + k, calc);
    Float(649312 + k, w);
  }
};

TEST(InvalidValues, ExchangeBlockDropsBadCurvesAndPoints) {
  Block b;
  b.Int(80, 3);
  // Curve 0: five points, three of them bad. Curve 1: a NaN position. Curve 2: two good points.
  b.Int(84, 5);
  b.Float(488, 0.0f);
  b.Float(892, 24.0f);
  b.Point(0, 0, 5.0f, 250.0f, 0, 0.0f, 1.0f);
  b.Point(0, 1, kNaN, 240.0f, 0, 0.0f, 1.0f);
  b.Point(0, 2, 7.0f, 0.0f, 0, 0.0f, 1.0f);
  b.Point(0, 3, 8.0f, 220.0f, 0, kInf, 1.0f);
  b.Point(0, 4, 9.0f, 210.0f, 1000, 0.0f, 0.5f);
  b.Int(84 + 4, 1);
  b.Float(488 + 4, kNaN);
  b.Point(1, 0, 5.0f, 250.0f, 0, 0.0f, 1.0f);
  b.Int(84 + 8, 2);
  b.Float(488 + 8, 24.0f);
  b.Float(892 + 8, 24.0f);
  b.Point(2, 0, 4.0f, 300.0f, 0, 0.0f, 1.0f);
  b.Point(2, 1, 6.0f, 280.0f, 0, 0.0f, 1.0f);
  b.Float(40, kNaN);

  auto s = MakeSession();
  SectionModel& m = s->section;
  ReadNotes notes;
  std::string name;
  ASSERT_EQ(ReadExchangeBytes(m, b.bytes.data(), b.bytes.size(), &name, &notes), 0);
  ASSERT_EQ(m.curveCount, 2);
  ASSERT_EQ(m.curvePointCount[0], 2);
  EXPECT_FLOAT_EQ(m.curveFrequency[0][1], 9.0f);
  EXPECT_EQ(m.curveTag[0][1], 1000);
  EXPECT_FLOAT_EQ(m.curvePosition[1], 24.0f);
  EXPECT_EQ(m.curvePointCount[1], 2);
  EXPECT_EQ(notes.invalidPoints, 4);
  EXPECT_TRUE(NoInvalidText(FormatSection(m, 20)));
}

}  // namespace
}  // namespace tavrin
