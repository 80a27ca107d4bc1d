#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "core/conversions.h"
#include "core/session.h"
#include "io/export_test_support.h"
#include "io/travel_time_file.h"
#include "io/travel_time_file_command.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

class TravelTime : public ::testing::Test {
 protected:
  std::unique_ptr<Session> s = MakeSession();
  test::ScriptedHost host;
  test::TempDir dir;

  void SetUp() override { s->workingFolder = dir.path(); }

  std::string Written() const { return test::TempDir::Read(dir / "TravelTime.txt"); }
};

// One-way vertical time (ms) to depth z (m) through layers of tops `tops` (m) and velocities
// `vs` (m/s): the integral of 1/v.
double TimeTo(double z, const std::vector<double>& tops, const std::vector<double>& vs) {
  double t = 0.0;
  for (size_t i = 0; i < vs.size(); ++i) {
    const double top = tops[i];
    const double bottom = i + 1 < vs.size() ? tops[i + 1] : 1e30;
    if (z > top) t += (std::min(z, bottom) - top) / vs[i];
  }
  return t * 1000.0;
}

TEST_F(TravelTime, FiveMetresAtOneHundredThenTwoHundredMetresPerSecond) {
  test::SetProfileModel(s->data, {0.005f}, {0.1f, 0.2f});
  ProfileToSolver(s->data);
  const int lines = TravelTimeCommand(*s, host);
  EXPECT_TRUE(host.messages.empty());

  const std::string text = Written();
  const auto rows = test::NumberPairs(text);
  EXPECT_EQ(lines, static_cast<int>(rows.size()));
  // Steps of 1 m down to 10 m below the half-space's top at 5 m.
  ASSERT_EQ(rows.size(), 15u);
  for (size_t k = 0; k < rows.size(); ++k) {
    const double z = static_cast<double>(k + 1);
    EXPECT_NEAR(rows[k].first, z, 1e-3);
    EXPECT_NEAR(rows[k].second, TimeTo(z, {0, 5}, {100, 200}), 1e-3) << "at " << z << " m";
  }
  EXPECT_NEAR(rows[4].second, 50.0, 1e-3);
  EXPECT_NEAR(rows[14].second, 100.0, 1e-3);
  // Every line is "%f %f \n".
  const std::regex line("(-?[0-9]+\\.[0-9]{6} -?[0-9]+\\.[0-9]{6} \n)+");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(TravelTime, StepsAcrossBoundariesAddThePartsOfEachLayer) {
  // Boundaries inside steps (2.5 m), a thin layer inside one step (6.2 to 6.6 m).
  test::SetProfileModel(s->data, {0.0025f, 0.0062f, 0.0066f}, {0.1f, 0.25f, 0.05f, 0.4f});
  ProfileToSolver(s->data);
  TravelTimeCommand(*s, host);
  const auto rows = test::NumberPairs(Written());
  ASSERT_GE(rows.size(), 16u);
  for (const auto& [z, t] : rows)
    EXPECT_NEAR(t, TimeTo(z, {0, 2.5, 6.2, 6.6}, {100, 250, 50, 400}), 2e-3) << "at " << z << " m";
  EXPECT_NEAR(rows[2].second, 27.0, 2e-3);  // 25 ms to 2.5 m, then 0.5 m at 250 m/s
}

TEST_F(TravelTime, MultiCurveAnalysisUsesTheCurrentColumn) {
  test::SetTwoLayerSection(s->section, s->data, {{0, -2, -8, 0.1f, 0.3f}, {20, 16, 10, 0.2f, 0.4f}}, 1);
  s->data.layerCount = 2;
  TravelTimeCommand(*s, host);
  const auto rows = test::NumberPairs(Written());
  // To 10 m below the boundary at 4 m, past the column's last node at 10 m: the half-space
  // goes on below the section's bottom.
  ASSERT_GE(rows.size(), 14u);
  for (const auto& [z, t] : rows) EXPECT_NEAR(t, TimeTo(z, {0, 4}, {200, 400}), 2e-3) << "at " << z << " m";
}

TEST_F(TravelTime, EnabledOnlyWithAModel) {
  EXPECT_FALSE(TravelTimeEnabled(*s));
  EXPECT_EQ(TravelTimeCommand(*s, host), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "TravelTime.txt"));
  s->data.layerCount = 1;
  EXPECT_TRUE(TravelTimeEnabled(*s));
}

TEST_F(TravelTime, AWorkingFolderThatCannotBeWrittenIsReported) {
  test::SetProfileModel(s->data, {0.005f}, {0.1f, 0.2f});
  ProfileToSolver(s->data);
  s->workingFolder = dir / "gone";
  EXPECT_EQ(TravelTimeCommand(*s, host), -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("TravelTime.txt"), std::string::npos) << host.messages[0];
}

TEST_F(TravelTime, DamagedDepthsAreRefusedInsteadOfWritingWithoutEnd) {
  for (const double thickness : {5000.0, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()}) {
    test::SetSolverModel(s->data, {{thickness, 0.2, 1.5, 1.8}, {99.0, 0.3, 1.8, 1.9}});
    test::ScriptedHost h;
    EXPECT_EQ(TravelTimeCommand(*s, h), -1) << thickness;
    EXPECT_EQ(h.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "TravelTime.txt"));
  }
  // A direct caller of the formatter is held to the same depth.
  test::SetProfileModel(s->data, {1.0e7f}, {0.2f, 0.3f});
  const std::string text = FormatTravelTime(s->data);
  EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 1100000);  // float steps drift by ~1%
}

}  // namespace
}  // namespace tavrin
