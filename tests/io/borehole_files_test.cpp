/*
 * Writes small borehole and topography text files into a temporary folder, reads them through the
 * plain readers or the commands, and checks what lands in the Session. ScriptedHost answers file
 * dialogs and forms and records messages, so answers are queued before a command runs and are used
 * up in the order queued. N-value pairs reach the view's overlay and, through the command, the
 * section's profile list; PS rows reach psLog; topography raises the boundary elevations. The
 * commands return the number of records kept, 0 for an empty file or a cancelled form, and -1 when
 * the file cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/session.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/result_file.h"
#include "io/topography_file.h"
#include "io/topography_file_command.h"
#include "platform/text_output.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

struct BoreholeFiles : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  // The expected messages are English, so the Japanese ones are switched off before each test.
  void SetUp() override { s->japaneseMessages = 0; }

  // Makes the analysis a section with two curves, which is what leads the N-value command to ask
  // for a distance. Positions are in the same unit as the distance typed into that form.
  void TwoCurvesAt0And10() {
    s->data.dataKind = DataKind::kSection;
    s->section.curveCount = 2;
    s->section.curvePosition[0] = 0.0f;
    s->section.curvePosition[1] = 10.0f;
  }
};

// Values are taken in pairs whatever white space parts them, and a pair counts only once something
// follows its second value. So "3.3 1" at the very end of the text is dropped, giving 2 pairs,
// while the same text with a final line end gives 3. A lone value or a word ends the reading, and
// the pairs before it stay.
TEST_F(BoreholeFiles, PlainReadingRule) {
  struct Case {
    const char* name;
    const char* text;
    int pairs;
  } cases[] = {
      {"every record ends with a line end", "1.3 3\n2.3 2\n3.3 1\n", 3},
      {"the last record has no line end", "1.3 3\n2.3 2\n3.3 1", 2},
      {"any white space separates", "1.3\t3 2.3\n2\n\n3.3   1 \n", 3},
      {"an odd number of values", "1.3 3\n2.3 2\n3.3\n", 2},
      {"empty file", "", 0},
      {"text stops reading", "1.3 3\nabc 2\n3.3 1\n", 1},
  };
  for (const auto& c : cases) {
    NValueProfile p(kOverlayPairs);
    EXPECT_EQ(ReadNValueFile(dir.Write("a.n", c.text), p), c.pairs) << c.name;
    EXPECT_EQ(p.pointCount, c.pairs) << c.name;
  }
  NValueProfile p(kOverlayPairs);
  ReadNValueFile(dir.Write("a.n", "1.3 3\n2.3 2\n"), p);
  EXPECT_FLOAT_EQ(p.points[1].depth, 2.3f);
  EXPECT_FLOAT_EQ(p.points[1].n, 2.0f);
}

// The return value is the count after the cut, and the message gives both counts. Row 100 of the
// PS file is at 100 m, so index 99 holds 0.1 km, which shows that the first rows are the ones
// kept.
TEST_F(BoreholeFiles, RecordsAboveTheCapacityAreCutAndTold) {
  std::string n, ps;
  for (int i = 0; i < 250; ++i) AppendPrintf(n, "%d 5\n", i + 1);
  for (int i = 0; i < 120; ++i) AppendPrintf(ps, "%d 1500 300\n", i + 1);
  host.Open(dir.Write("a.n", n)).Open(dir.Write("a.ps", ps));
  EXPECT_EQ(OpenNValueFileCommand(*s, host), 200);
  EXPECT_TRUE(host.Said("N-value pairs: 250 -> 200"));
  EXPECT_EQ(OpenPsResultFileCommand(*s, host), 100);
  EXPECT_TRUE(host.Said("PS-logging rows: 120 -> 100"));
  EXPECT_FLOAT_EQ(s->psLog.depth[99], 0.1f);
}

// Depth and both velocities are divided by 1000 on reading and multiplied again on writing: 5 m
// becomes 0.005 km and 1500 m/s becomes 1.5 km/s. A successful load also switches the display to
// the model and redraws once.
TEST_F(BoreholeFiles, PsRowsAreHeldInKmAndWrittenBackInMetres) {
  host.Open(dir.Write("a.ps", "5 1500 300\n"));
  s->view.displayMode = DisplayMode::kCurves;
  EXPECT_EQ(OpenPsResultFileCommand(*s, host), 1);
  EXPECT_FLOAT_EQ(s->psLog.depth[0], 0.005f);
  EXPECT_FLOAT_EQ(s->psLog.velocity1[0], 1.5f);
  EXPECT_FLOAT_EQ(s->psLog.velocity2[0], 0.3f);
  EXPECT_TRUE(s->psLog.loaded);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 1);
  const std::string text = FormatAnalysisResult(s->data, s->view.nValueOverlay, s->psLog);
  EXPECT_NE(text.find(" 1 \n 5.000000 1500.000000 300.000000 \n"), std::string::npos) << text;
}

// The PS reader clears the old row count even when it finds no row, but the display mode changes
// only when something was loaded. An empty file is no error, so no message appears.
TEST_F(BoreholeFiles, EmptyFilesLoadNothing) {
  s->psLog.rowCount = 3;
  s->view.displayMode = DisplayMode::kCurves;
  host.Open(dir.Write("a.n", "")).Open(dir.Write("a.ps", "\n"));
  EXPECT_EQ(OpenNValueFileCommand(*s, host), 0);
  EXPECT_EQ(s->section.nProfileCount, 0);
  EXPECT_FALSE(s->view.showNValue);
  EXPECT_EQ(OpenPsResultFileCommand(*s, host), 0);
  EXPECT_EQ(s->psLog.rowCount, 0);  // the previous rows are gone
  EXPECT_FALSE(s->psLog.loaded);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kCurves);
  EXPECT_TRUE(host.messages.empty());
}

// No form is queued because a single curve needs no distance. The stored profile is allocated for
// just the 2 pairs read, not for the overlay's full capacity.
TEST_F(BoreholeFiles, NValueFileInASingleCurveAnalysis) {
  host.Open(dir.Write("a.n", "1.3 3\n2.3 2\n"));
  EXPECT_EQ(OpenNValueFileCommand(*s, host), 2);
  EXPECT_TRUE(s->view.showNValue);
  ASSERT_EQ(s->section.nProfileCount, 1);
  EXPECT_EQ(s->section.nProfiles[0].capacity, 2);
  EXPECT_FLOAT_EQ(s->section.nProfiles[0].points[1].n, 2.0f);
  // The dialog's filter labels are Japanese even though japaneseMessages is 0.
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.n");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "N値ﾌｧｲﾙ(*.n)");
  ASSERT_EQ(host.fileChoices[0].moreFilters.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].moreFilters[0].first, "すべてのﾌｧｲﾙ(*.*)");
}

// At 5 the borehole is equally far from the curves at 0 and 10, and the tie goes to the lower
// index. The command then makes that curve current, so currentCurve moves from 1 to 0. A curve
// without a profile gets 0 and its output is left as it was.
TEST_F(BoreholeFiles, BoreholeBetweenTwoCurvesGoesToTheFirst) {
  TwoCurvesAt0And10();
  s->data.currentCurve = 1;
  host.Open(dir.Write("a.n", "1.3 3\n")).Form("Distance", {{"Distance = ", 5.0}});
  EXPECT_EQ(OpenNValueFileCommand(*s, host), 1);
  EXPECT_EQ(s->data.currentCurve, 0);
  EXPECT_FLOAT_EQ(s->section.nProfiles[0].position, 5.0f);
  NValueProfile out;
  EXPECT_EQ(AssociateNValueProfile(s->section, 0, out), 1);
  EXPECT_FLOAT_EQ(out.position, 5.0f);
  EXPECT_EQ(out.pointCount, 1);
  NValueProfile untouched;
  EXPECT_EQ(AssociateNValueProfile(s->section, 1, untouched), 0);
  EXPECT_EQ(untouched.pointCount, 0);
}

// The file itself is readable, yet cancelling the distance must leave both the profile list and
// the overlay empty.
TEST_F(BoreholeFiles, CancelledDistanceChangesNothing) {
  TwoCurvesAt0And10();
  host.Open(dir.Write("a.n", "1.3 3\n")).CancelForm("Distance");
  EXPECT_EQ(OpenNValueFileCommand(*s, host), 0);
  EXPECT_EQ(s->section.nProfileCount, 0);
  EXPECT_EQ(s->view.nValueOverlay.pointCount, 0);
}

TEST_F(BoreholeFiles, EachProfileBelongsToAtMostOneCurve) {
  // Curves at 0, 10, 20; boreholes at 9 and 12: both are nearest to curve 1, and curve 1's
  // nearest is the one at 9. Curve 2's nearest borehole (12) is nearer to curve 1.
  s->section.curveCount = 3;
  for (int k = 0; k < 3; ++k) s->section.curvePosition[k] = 10.0f * k;
  s->section.nProfileCount = 2;
  s->section.nProfiles[0].Reallocate(1);
  s->section.nProfiles[0].position = 12.0f;
  s->section.nProfiles[0].pointCount = 1;
  s->section.nProfiles[1].Reallocate(1);
  s->section.nProfiles[1].position = 9.0f;
  s->section.nProfiles[1].pointCount = 1;
  // Curve 0's nearest borehole is also the one at 9, but that one is only 1 away from curve 1, so
  // curve 0 gets nothing. The borehole at 12 ends up with no curve.
  const int expected[] = {0, 1, 0};
  for (int k = 0; k < 3; ++k) {
    NValueProfile out;
    EXPECT_EQ(AssociateNValueProfile(s->section, k, out), expected[k]) << k;
    if (expected[k] == 1) {
      EXPECT_FLOAT_EQ(out.position, 9.0f);
    }
  }
  // Copying goes by list index and ignores the curves, so the unassigned borehole at 12 can still
  // be fetched. Index 2 equals the profile count and is refused with 0.
  NValueProfile copy;
  EXPECT_EQ(CopyNValueProfile(s->section, 0, copy), 1);
  EXPECT_FLOAT_EQ(copy.position, 12.0f);
  EXPECT_EQ(CopyNValueProfile(s->section, 2, copy), 0);
}

// The reader has to enlarge the overlay itself; with the room left by the copy, 149 of the 150
// pairs would not fit.
TEST_F(BoreholeFiles, AShrunkenOverlayGrowsBackBeforeReading) {
  NValueProfile& overlay = s->view.nValueOverlay;
  NValueProfile small(1);
  small.pointCount = 1;
  overlay.CopyFrom(small);  // a copy leaves the overlay with room for one pair
  std::string text;
  for (int i = 0; i < 150; ++i) AppendPrintf(text, "%d 4\n", i);
  EXPECT_EQ(ReadNValueFile(dir.Write("a.n", text), overlay), 150);
  EXPECT_GE(overlay.capacity, 150);
  EXPECT_FLOAT_EQ(overlay.points[149].depth, 149.0f);
}

// With the list full, the pair still reaches the overlay and the command still returns 1; only the
// storing in the section is refused, with a message.
TEST_F(BoreholeFiles, FiftyProfilesAtMost) {
  s->section.nProfileCount = 50;
  host.Open(dir.Write("a.n", "1.3 3\n"));
  EXPECT_EQ(OpenNValueFileCommand(*s, host), 1);
  EXPECT_EQ(s->section.nProfileCount, 50);
  EXPECT_TRUE(host.Said("already holds 50 N-value profiles"));
  EXPECT_EQ(s->view.nValueOverlay.pointCount, 1);
}

// Each failed open gives its own message, hence two.
TEST_F(BoreholeFiles, MissingFilesAreReported) {
  host.Open(dir / "none.n").Open(dir / "none.ps");
  EXPECT_EQ(OpenNValueFileCommand(*s, host), -1);
  EXPECT_EQ(OpenPsResultFileCommand(*s, host), -1);
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_TRUE(host.Said("Cannot open file"));
}

// Real data lives outside the test folder, so the test is skipped where it is absent. The last PS
// row is at 20 m with 380 m/s, held as 0.02 km and 0.38 km/s.
TEST_F(BoreholeFiles, ReadsTheKnetBoreholes) {
  const std::filesystem::path data(TAVRIN_SHARED_DATA_DIR);
  if (!std::filesystem::exists(data / "KNET-SIG003_spt.n")) GTEST_SKIP() << "no shared data";
  NValueProfile p(kOverlayPairs);
  EXPECT_EQ(ReadNValueFile(data / "KNET-SIG003_spt.n", p), 20);
  PsLog ps;
  EXPECT_EQ(ReadPsLogFile(data / "KNET-SIG003_pslog.ps", ps), 4);
  EXPECT_FLOAT_EQ(ps.depth[3], 0.02f);
  EXPECT_FLOAT_EQ(ps.velocity2[3], 0.38f);
}

// Adds a section with three boundary columns, at x = 50, 150 and -10, to the borehole set-up. With
// layerNodes at 2, nodes 0 and 1 of a column move with the ground and node 2 must stay.
struct Topography : BoreholeFiles {
  void SetUp() override {
    BoreholeFiles::SetUp();
    SectionModel& m = s->section;
    s->data.dataKind = DataKind::kSection;
    m.modelKind = 7;
    m.boundaryColumnCount = 3;
    m.layerNodes = 2;
    const float x[] = {50.0f, 150.0f, -10.0f};
    for (int i = 0; i < 3; ++i) {
      m.boundaryX[i][0] = x[i];
      m.boundaryElevation[i][0] = 0.0f;
      m.boundaryElevation[i][1] = -5.0f;
      m.boundaryElevation[i][2] = -9.0f;  // below the last node: not moved
    }
  }
};

// Ground at x = 50 is halfway between 10 and 20, so that column rises by 15: 0 becomes 15 and -5
// becomes 10. The columns at 150 and -10 lie outside the points and take the end elevations 20 and
// 10.
TEST_F(Topography, RaisesEveryColumnByTheGroundElevation) {
  const auto file = dir.Write("t.txt", "0 10\n100 20\n");
  host.Open(file).Open(file);
  EXPECT_EQ(OpenTopographyCommand(*s, host), 2);
  EXPECT_TRUE(host.Said("n=2"));
  const SectionModel& m = s->section;
  EXPECT_FLOAT_EQ(m.boundaryElevation[0][0], 15.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[0][1], 10.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[1][0], 20.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[2][1], 5.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[0][2], -9.0f);
  EXPECT_EQ(OpenTopographyCommand(*s, host), 2);  // a second load adds again
  EXPECT_FLOAT_EQ(m.boundaryElevation[0][0], 30.0f);
  EXPECT_FLOAT_EQ(m.boundaryElevation[2][0], 20.0f);
}

// Between points the elevation is linear: at 25 it is 10 + 10 * 25 / 100 = 12.5, and at 150 it is
// 20 - 20 * 50 / 100 = 10. Outside them the nearest end value holds, so a single point gives one
// level everywhere.
TEST_F(Topography, InterpolationBetweenAndBeyondThePoints) {
  const TopographyPoint p[] = {{0, 10}, {100, 20}, {200, 0}};
  struct Case {
    float x, z;
  } cases[] = {{0, 10}, {25, 12.5f}, {100, 20}, {150, 10}, {200, 0}, {250, 0}, {-5, 10}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(InterpolateElevation(p, 3, c.x), c.z) << c.x;
  EXPECT_FLOAT_EQ(InterpolateElevation(p, 1, 500.0f), 10.0f);
}

TEST_F(Topography, AnEmptyFileShowsNoPointsAndMovesNothing) {
  host.Open(dir.Write("t.txt", ""));
  EXPECT_EQ(OpenTopographyCommand(*s, host), 0);
  EXPECT_TRUE(host.Said("n=0"));
  EXPECT_FLOAT_EQ(s->section.boundaryElevation[0][0], 0.0f);
}

// Two messages come from one load: the cut, then the number of points actually used.
TEST_F(Topography, MoreThan1000PointsAreCut) {
  std::string text;
  for (int i = 0; i < 1200; ++i) AppendPrintf(text, "%d 1\n", i);
  host.Open(dir.Write("t.txt", text));
  EXPECT_EQ(OpenTopographyCommand(*s, host), 1000);
  EXPECT_TRUE(host.Said("topography points: 1200 -> 1000"));
  EXPECT_TRUE(host.Said("n=1000"));
}

TEST_F(Topography, EnabledOnlyForASectionWithBoundaries) {
  EXPECT_TRUE(TopographyEnabled(*s));
  s->section.modelKind = 6;
  EXPECT_FALSE(TopographyEnabled(*s));
  // The model kind is put back so that the next check fails on the data kind alone.
  s->section.modelKind = 7;
  s->data.dataKind = DataKind::kOneCurve;
  EXPECT_FALSE(TopographyEnabled(*s));
  EXPECT_EQ(OpenTopographyCommand(*s, host), 0);  // asks nothing
}

}  // namespace
}  // namespace tavrin
