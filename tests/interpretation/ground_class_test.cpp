#include "interpretation/ground_class.h"
#include "interpretation/ground_class_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/point_table.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

// Profile form of a model: layer thicknesses (m) and velocities (m/s); the last is the half-space.
void SetProfile(AnalysisData& d, const std::vector<std::pair<float, float>>& thicknessAndVs) {
  d.layerCount = 0;
  d.depth[0] = 0.0f;
  for (const auto& [h, vs] : thicknessAndVs) {
    d.vs[d.layerCount] = vs * 0.001f;
    d.depth[d.layerCount + 1] = d.depth[d.layerCount] + h * 0.001f;
    ++d.layerCount;
  }
}

struct GroundCase {
  const char* what;
  std::vector<std::pair<float, float>> layers;
  double period;
  int type;
  const char* message;
};

void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.what; }

class GroundClassTable : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundClassTable, GivesThePeriodTheTypeAndTheMessage) {
  const GroundCase& c = GetParam();
  auto s = MakeSession();
  SetProfile(s->data, c.layers);
  ASSERT_TRUE(GroundClassEnabled(*s));
  test::ScriptedHost host;
  EXPECT_EQ(GroundClassCommand(*s, host), c.type) << c.what;
  EXPECT_NEAR(ClassifyGround(s->data).period, c.period, 1e-5) << c.what;
  EXPECT_EQ(host.messages, std::vector<std::string>{c.message}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroundClassTable,
    ::testing::Values(
        // T = 4 (5/150 + 10/250) = 0.2933 s.
        GroundCase{"two soft layers over 400 m/s", {{5, 150}, {10, 250}, {20, 400}, {0, 600}}, 0.293333, 2,
                   "特性値 = 0.293333 s : 地盤種別 = 2"},
        // 300 m/s counts as soft: T = 4 (10/300 + 10/200).
        GroundCase{"300 m/s is soft", {{10, 300}, {10, 200}, {5, 301}, {0, 700}}, 0.333333, 2,
                   "特性値 = 0.333333 s : 地盤種別 = 2"},
        GroundCase{"stiff from the top", {{5, 350}, {10, 150}, {0, 500}}, 0.0, 1,
                   "特性値 = 0.000000 s : 地盤種別 = 1"},
        GroundCase{"a half-space alone", {{0, 200}}, 0.0, 1, "特性値 >= 0.000000 s : 地盤種別 >= 1"},
        GroundCase{"exactly 0.2 s", {{10, 200}, {5, 400}, {0, 600}}, 0.2, 2, "特性値 = 0.200000 s : 地盤種別 = 2"},
        GroundCase{"exactly 0.6 s", {{30, 200}, {5, 400}, {0, 600}}, 0.6, 3, "特性値 = 0.600000 s : 地盤種別 = 3"},
        // Every layer above the half-space is soft: the period is a lower bound.
        GroundCase{"soft down to the half-space", {{20, 100}, {10, 250}, {0, 250}}, 0.96, 3,
                   "特性値 >= 0.960000 s : 地盤種別 >= 3"}));

TEST(GroundClass, IsDisabledWithoutAModel) {
  auto s = MakeSession();
  EXPECT_FALSE(GroundClassEnabled(*s));
}

TEST(GroundClass, ASectionAnalysisClassifiesTheCurrentColumn) {
  auto s = MakeSession();
  SectionModel& sec = s->section;
  sec.curveCount = 2;
  sec.layerNodes = 2;
  for (int k = 0; k < 2; ++k) {
    sec.boundaryElevation[k][0] = 0.0f;
    sec.boundaryElevation[k][1] = k == 0 ? -5.0f : -20.0f;
    sec.boundaryElevation[k][2] = -40.0f;
    sec.columnVs[k][0] = 0.2f;
    sec.columnVs[k][1] = sec.columnVs[k][2] = 0.5f;
  }
  s->data.dataKind = DataKind::kSection;
  s->data.currentCurve = 1;
  SetProfile(s->data, {{1, 100}, {0, 400}});  // stale: the column is loaded first
  test::ScriptedHost host;
  // Column 1: 20 m at 200 m/s over its half-space, which never counts: 4 x 20 / 200, a lower bound.
  EXPECT_EQ(GroundClassCommand(*s, host), 2);
  EXPECT_EQ(host.messages, std::vector<std::string>{"特性値 >= 0.400000 s : 地盤種別 >= 2"});
}

// The K-NET boreholes as a user would bring them: the PS log taken as the layered model.
TEST(GroundClass, KnetPsLogsAsModels) {
  const std::filesystem::path data = TAVRIN_SHARED_DATA_DIR;
  struct Site {
    const char* file;
    const char* message;
  };
  // FKI003: 8 m at 95 m/s over 150 m/s: T = 4 x 8/95.
  // FKI007: 3/120 + 3/110 + 4/150 + 5/200 above the 320 m/s half-space, all soft.
  // SIG003: 4 (4/130 + 3/260 + 4/170) above the 380 m/s half-space, all soft.
  const Site sites[] = {
      {"KNET-FKI003_pslog.ps", "特性値 >= 0.336842 s : 地盤種別 >= 2"},
      {"KNET-FKI007_pslog.ps", "特性値 >= 0.415758 s : 地盤種別 >= 2"},
      {"KNET-SIG003_pslog.ps", "特性値 >= 0.263348 s : 地盤種別 >= 2"},
  };
  for (const Site& site : sites) {
    const auto file = data / site.file;
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "shared borehole data not present";
    auto s = MakeSession();
    test::ScriptedHost opening;
    opening.Open(file);
    ASSERT_GT(OpenPsResultFileCommand(*s, opening), 0) << site.file;
    // The log's intervals as layers, the last one as the half-space.
    AnalysisData& d = s->data;
    d.layerCount = s->psLog.rowCount;
    for (int i = 0; i < d.layerCount; ++i) {
      d.vs[i] = s->psLog.velocity2[i];
      d.depth[i + 1] = s->psLog.depth[i];
    }
    test::ScriptedHost host;
    GroundClassCommand(*s, host);
    EXPECT_EQ(host.messages, std::vector<std::string>{site.message}) << site.file;
  }
}

}  // namespace
}  // namespace tavrin
