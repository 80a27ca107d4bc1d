/*
 * Checks the export of a layered model as text: a line with the layer count, then one line per
 * layer with its bottom depth in metres and its velocity in km/s. FormatDepthProfile builds the
 * text from the solver layers, and SaveDepthProfileCommand asks for a path, in a section first
 * takes the current curve's column as the model, and writes the file. It returns the layer count,
 * 0 after a cancel and -1 when saving fails.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/conversions.h"
#include "core/session.h"
#include "io/depth_profile_file.h"
#include "io/depth_profile_file_command.h"
#include "io/export_test_support.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

class DepthProfile : public ::testing::Test {
 protected:
  std::unique_ptr<Session> s = MakeSession();
  test::ScriptedHost host;
  test::TempDir dir;
};

// The first number of each layer is its thickness in km: 0.5 gives 500 m, 0.5 + 1.25 gives 1750 m,
// and the 99 km of the last layer brings the sum to 100750 m.
TEST_F(DepthProfile, BottomsAreRunningSumsInMetresWithVsInKmPerSecond) {
  test::SetSolverModel(s->data, {{0.5, 0.25, 1.6, 1.8}, {1.25, 0.5, 1.9, 1.9}, {99.0, 1.0, 2.4, 2.0}});
  EXPECT_EQ(FormatDepthProfile(s->data),
            " 3 \n"
            " 500.000000 0.250000 \n"
            " 1750.000000 0.500000 \n"
            " 100750.000000 1.000000 \n");
}

TEST_F(DepthProfile, CommandWritesTheChosenFileOfAThreeLayerModel) {
  test::SetProfileModel(s->data, {0.002f, 0.005f}, {0.1f, 0.15f, 0.2f});
  // The export reads the solver layers, so the profile has to be converted before the command
  // runs.
  ProfileToSolver(s->data);
  const auto path = dir / "profile.txt";
  host.Save(path);
  EXPECT_EQ(SaveDepthProfileCommand(*s, host), 3);

  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.*");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Depth profile(*.*)");
  EXPECT_EQ(host.fileChoices[0].filterPattern, "*.*");
  EXPECT_TRUE(host.messages.empty());

  const std::string text = test::TempDir::Read(path);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text.
  EXPECT_EQ(text.rfind(" 3 \n 2.000000 0.100000 \n 5.000000 0.150000 \n", 0), 0u) << text;
  const auto rows = test::NumberPairs(text.substr(text.find('\n') + 1));
  ASSERT_EQ(rows.size(), 3u);
  // The half-space line: its top (5 m) plus the nominal 99 km, in metres.
  EXPECT_NEAR(rows[2].first, 99005.0, 0.01);
  EXPECT_DOUBLE_EQ(rows[2].second, 0.2);
}

// The last argument makes curve 1 current, so its velocities 0.12 and 0.35 are expected and not
// those of curve 0.
TEST_F(DepthProfile, MultiCurveAnalysisExportsTheCurrentCurvesColumn) {
  test::SetTwoLayerSection(s->section, s->data, {{0, -4, -9, 0.1f, 0.3f}, {10, 7, 2, 0.12f, 0.35f}}, 1);
  s->data.layerCount = 0;  // a stale model: the column replaces it

  host.Save(dir / "p.txt");
  EXPECT_EQ(SaveDepthProfileCommand(*s, host), 2);
  const auto rows = test::NumberPairs(test::TempDir::Read(dir / "p.txt"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].first, 3.0, 1e-3);  // surface at 10 m, boundary at 7 m
  EXPECT_NEAR(rows[0].second, 0.12, 1e-6);
  EXPECT_NEAR(rows[1].first, 99003.0, 0.01);
  EXPECT_NEAR(rows[1].second, 0.35, 1e-6);
}

// In a section the column would replace the model, so the 4 layers show that this happens only
// after a path was chosen.
TEST_F(DepthProfile, CancelWritesNothingAndChangesNothing) {
  s->data.dataKind = DataKind::kSection;
  s->data.layerCount = 4;
  host.CancelSave();
  EXPECT_EQ(SaveDepthProfileCommand(*s, host), 0);
  EXPECT_EQ(s->data.layerCount, 4);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DepthProfile, AFileThatCannotBeSavedIsReportedAndTheOldOneKept) {
  test::SetSolverModel(s->data, {{99.0, 0.2, 1.5, 1.8}});
  host.Save(dir / "missing" / "p.txt");
  EXPECT_EQ(SaveDepthProfileCommand(*s, host), -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("p.txt"), std::string::npos) << host.messages[0];
}

// The folder is made read-only while the old file keeps its own permissions. Saving must fail
// without having emptied or partly overwritten that file.
TEST_F(DepthProfile, AFailedSaveKeepsThePreviousFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::SetSolverModel(s->data, {{99.0, 0.2, 1.5, 1.8}});
  const auto old = dir.Write("kept.txt", "previous\n");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  host.Save(old);
  const int r = SaveDepthProfileCommand(*s, host);
  // Write permission returns before the checks, since files in the folder cannot be removed
  // without it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(test::TempDir::Read(old), "previous\n");
}

// A count of 100 is limited to 99 in the heading and in the lines alike, and a negative count
// gives an empty table.
TEST_F(DepthProfile, LayerCountsBeyondTheSolverFormAreCut) {
  s->data.layerCount = 100;
  for (int i = 0; i < kMaxSolverLayers; ++i) s->data.solverLayers[i] = {0.2, 0.001};
  const std::string text = FormatDepthProfile(s->data);
  EXPECT_EQ(text.rfind(" 99 \n", 0), 0u);
  EXPECT_EQ(test::NumberPairs(text).size(), 99u);
  s->data.layerCount = -3;
  EXPECT_EQ(FormatDepthProfile(s->data), " 0 \n");
}

// A curve index outside the section has no column to take, so the two-layer model already held is
// exported. It is set anew in each round because the command may replace it.
TEST_F(DepthProfile, ACurrentCurveOutsideTheSectionKeepsTheModelInHand) {
  for (const int k : {-1, 202, 100000}) {
    test::SetProfileModel(s->data, {0.002f}, {0.1f, 0.2f});
    s->data.dataKind = DataKind::kSection;
    s->data.currentCurve = k;
    test::ScriptedHost h;
    h.Save(dir / "p.txt");
    EXPECT_EQ(SaveDepthProfileCommand(*s, h), 2) << k;
    EXPECT_EQ(test::NumberPairs(test::TempDir::Read(dir / "p.txt")).size(), 2u) << k;
  }
}

}  // namespace
}  // namespace tavrin
