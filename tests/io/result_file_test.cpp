/*
 * Checks the analysis result file in both directions: ReadAnalysisResult fills the session from
 * text, and FormatAnalysisResult or the save command turns the session back into text. The file
 * has four counted sections in fixed order, for points, layers, N-value pairs and PS rows; only
 * the counts mark where a section ends, so a misread count shifts what follows. kHandWritten is
 * the sample shared by the reading, exact writing, merging and command tests. The reader returns
 * the number of points, 0 for a file that cannot be opened and -1 for one that is no result.
 */
#include <gtest/gtest.h>

#include "core/conversions.h"
#include "core/session.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "platform/text_output.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

// Two points, a two-layer model over the half-space, two N-value pairs and one PS row, laid out
// as the writer lays it out.
constexpr const char* kHandWritten =
    " 2 \n"
    " 200.000000 210.000000 5.000000 0.500000\n"
    " 180.000000 175.000000 10.000000 1.000000\n"
    " 3 \n"
    " 0 0.150000 0.002000 1.456500 1.800000 \n"
    " 1 0.250000 0.003000 1.567500 1.850000 \n"
    " 2 0.400000 99.000000 1.734000 1.900000 \n"
    " 2 \n"
    " 1.300000 3.000000 \n"
    " 2.300000 2.000000 \n"
    " 1 \n"
    " 5.000000 1500.000000 300.000000 \n";

struct ResultFile : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override { s->japaneseMessages = 0; }
};

TEST_F(ResultFile, ReadsEverySectionOfAHandWrittenFile) {
  s->data.dataKind = DataKind::kSection;
  // Point lines hold observed velocity, calculated velocity, frequency and weight; layer lines
  // hold number, Vs, thickness, Vp and density. Velocities of points and PS rows are divided by
  // 1000, as are PS depths, while layers are already in km and km/s and N-value depths stay in
  // metres.
  ASSERT_EQ(ReadAnalysisResult(*s, host, dir.Write("a.rst", kHandWritten)), 2);
  const AnalysisData& d = s->data;
  EXPECT_FLOAT_EQ(d.observedVelocity[0], 0.2f);
  EXPECT_FLOAT_EQ(d.calculatedVelocity[0], 0.21f);
  EXPECT_FLOAT_EQ(d.frequency[1], 10.0f);
  EXPECT_FLOAT_EQ(d.weight[0], 0.5f);
  EXPECT_EQ(d.layerCount, 3);
  EXPECT_DOUBLE_EQ(d.solverLayers[1].vs, 0.25f);
  EXPECT_DOUBLE_EQ(d.solverLayers[2].thickness, 99.0);
  // The value passes through float, so a comparison with the double 1.9 would fail.
  EXPECT_DOUBLE_EQ(d.solverDensity[2], 1.9f);
  EXPECT_FLOAT_EQ(d.vs[2], 0.4f);
  EXPECT_FLOAT_EQ(d.depth[1], 0.002f);
  EXPECT_FLOAT_EQ(d.depth[2], 0.005f);
  EXPECT_FLOAT_EQ(d.depth[3], 99.005f);  // the half-space's 99 km is part of the last depth
  EXPECT_EQ(s->view.nValueOverlay.pointCount, 2);
  EXPECT_FLOAT_EQ(s->view.nValueOverlay.points[1].depth, 2.3f);
  EXPECT_EQ(s->psLog.rowCount, 1);
  EXPECT_TRUE(s->psLog.loaded);
  EXPECT_FLOAT_EQ(s->psLog.depth[0], 0.005f);
  EXPECT_FLOAT_EQ(s->psLog.velocity1[0], 1.5f);
  EXPECT_FLOAT_EQ(s->psLog.velocity2[0], 0.3f);
  EXPECT_EQ(d.dataKind, DataKind::kOneCurve);  // a result is always a single-curve analysis
  EXPECT_EQ(d.theoryValid, 1);
  EXPECT_EQ(d.initialModelState, InitialModelState::k1D);
  EXPECT_EQ(d.theoryPointCount, 2);
  EXPECT_FLOAT_EQ(d.frequencyStep, 5.0f);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ResultFile, ThreeColumnPointsKeepTheWeightsHeld) {
  s->data.weight[0] = 0.25f;
  s->data.weight[1] = 0.75f;
  const char* three = " 2 \n 200 210 5\n 180 175 10\n 0 \n 0 \n 0 \n";
  // With no fourth column the weights set above survive, slot by slot. The zero counts are valid
  // and leave the other sections empty.
  ASSERT_EQ(ReadAnalysisResult(*s, host, dir.Write("a.rst", three)), 2);
  EXPECT_FLOAT_EQ(s->data.weight[0], 0.25f);
  EXPECT_FLOAT_EQ(s->data.weight[1], 0.75f);
  EXPECT_FLOAT_EQ(s->data.calculatedVelocity[1], 0.175f);
  EXPECT_EQ(s->data.layerCount, 0);
  EXPECT_FALSE(s->psLog.loaded);  // an empty PS section leaves the flag alone
}

TEST_F(ResultFile, WriterLaysTheFileOutExactly) {
  ASSERT_EQ(ReadAnalysisResult(*s, host, dir.Write("a.rst", kHandWritten)), 2);
  // Solver Vp and density as the hand-written file gives them, not rederived.
  EXPECT_EQ(FormatAnalysisResult(s->data, s->view.nValueOverlay, s->psLog), kHandWritten);
}

TEST_F(ResultFile, SaveAndReadBackGiveTheSameAnalysis) {
  AnalysisData& d = s->data;
  d.pointCount = 3;
  const float f[] = {4.5f, 7.25f, 12.0f}, vo[] = {0.31f, 0.245f, 0.1875f}, vc[] = {0.3f, 0.25f, 0.19f};
  for (int i = 0; i < 3; ++i) {
    d.frequency[i] = f[i];
    d.observedVelocity[i] = vo[i];
    d.calculatedVelocity[i] = vc[i];
    d.weight[i] = 0.25f * (i + 1);
  }
  d.layerCount = 3;
  d.depth[1] = 0.0025f;
  d.depth[2] = 0.0065f;
  d.vs[0] = 0.12f;
  d.vs[1] = 0.2f;
  d.vs[2] = 0.35f;
  // Only depths and Vs are set by hand; this call fills the solver arrays, whose Vp and density
  // the layer lines need, so it has to come before the save.
  ProfileToSolver(d);
  s->view.nValueOverlay.pointCount = 1;
  s->view.nValueOverlay.points[0] = {1.3f, 3.0f};
  s->psLog.rowCount = 2;
  s->psLog.depth[0] = 0.008f;
  s->psLog.velocity1[0] = 1.5f;
  s->psLog.velocity2[0] = 0.095f;
  s->psLog.depth[1] = 0.02f;
  s->psLog.velocity1[1] = 1.5f;
  s->psLog.velocity2[1] = 0.15f;
  const PsLog before = s->psLog;
  const auto path = dir / "r.rst";
  host.Save(path);
  ASSERT_EQ(SaveAnalysisResultCommand(*s, host), 1);
  EXPECT_EQ(s->psLog.depth[1], before.depth[1]);  // the writer works on a copy

  auto r = MakeSession();
  ScriptedHost h2;
  ASSERT_EQ(ReadAnalysisResult(*r, h2, path), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r->data.frequency[i], f[i]);
    EXPECT_FLOAT_EQ(r->data.observedVelocity[i], vo[i]);
    EXPECT_FLOAT_EQ(r->data.calculatedVelocity[i], vc[i]);
    EXPECT_FLOAT_EQ(r->data.weight[i], d.weight[i]);
    EXPECT_NEAR(r->data.solverLayers[i].vs, d.solverLayers[i].vs, 1e-6);
    EXPECT_NEAR(r->data.solverLayers[i].thickness, d.solverLayers[i].thickness, 1e-6);
    EXPECT_NEAR(r->data.solverVp[i], d.solverVp[i], 1e-6);
    EXPECT_NEAR(r->data.solverDensity[i], d.solverDensity[i], 1e-6);
  }
  // Rebuilds depths and Vs from the solver layers just read: 0.0025 + 0.004 km gives the 0.0065
  // set at the start.
  SolverToProfile(r->data);
  EXPECT_FLOAT_EQ(r->data.depth[2], 0.0065f);
  EXPECT_FLOAT_EQ(r->data.vs[2], 0.35f);
  EXPECT_FLOAT_EQ(r->view.nValueOverlay.points[0].n, 3.0f);
  EXPECT_EQ(r->psLog.rowCount, 2);
  EXPECT_FLOAT_EQ(r->psLog.velocity2[0], 0.095f);
  EXPECT_FLOAT_EQ(r->psLog.depth[1], 0.02f);
}

TEST_F(ResultFile, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
  // The folder does not exist, so the save fails and the message has to name the path.
  host.Save(dir / "missing-folder" / "r.rst");
  EXPECT_EQ(SaveAnalysisResultCommand(*s, host), -1);
  EXPECT_TRUE(host.Said("Cannot save the file."));
  EXPECT_TRUE(host.Said("missing-folder"));
}

TEST_F(ResultFile, CountsAboveTheCapacitiesAreCutAndTheRestStaysAligned) {
  // Each of the first three sections has more lines than its table holds: 600, 120 and 250 against
  // 500, 99 and 200. The surplus lines still have to be read and dropped, or the next count would
  // be taken from the middle of a section; the single PS row at the end shows whether that worked.
  std::string text = " 600 \n";
  for (int i = 0; i < 600; ++i) AppendPrintf(text, " 200 190 %d 1\n", i + 1);
  text += " 120 \n";
  for (int i = 0; i < 120; ++i) AppendPrintf(text, " %d 0.2 0.001 0.5 1.8 \n", i);
  text += " 250 \n";
  for (int i = 0; i < 250; ++i) AppendPrintf(text, " %d 7 \n", i);
  text += " 1 \n 5 1500 300 \n";
  ASSERT_EQ(ReadAnalysisResult(*s, host, dir.Write("big.rst", text)), 500);
  EXPECT_FLOAT_EQ(s->data.frequency[499], 500.0f);
  EXPECT_EQ(s->data.layerCount, 99);
  EXPECT_EQ(s->view.nValueOverlay.pointCount, 200);
  EXPECT_EQ(s->psLog.rowCount, 1);  // still read from the right place
  EXPECT_FLOAT_EQ(s->psLog.velocity1[0], 1.5f);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.Said("points: 600 -> 500"));
  EXPECT_TRUE(host.Said("layers: 120 -> 99"));
  EXPECT_TRUE(host.Said("N-value pairs: 250 -> 200"));
}

TEST_F(ResultFile, DamagedFilesKeepWhatWasReadBeforeTheFault) {
  // A fault keeps what came before it: one layer of an announced two, or the one point ahead of
  // the abc line, after which no layers are taken.
  struct Case {
    const char* name;
    const char* text;
    int points;
    int layers;
    // True where a section stops before its own count is reached; sections missing altogether
    // after the model, or counts below 0 taken as none, are not told.
    bool told;
  } cases[] = {
      {"ends inside the points", " 3 \n 200 190 5 1\n 180 170 10 1\n", 2, 0, true},
      {"ends inside the layers", " 1 \n 200 190 5 1\n 2 \n 0 0.1 0.002 1.4 1.8 \n", 1, 1, true},
      {"ends after the model", " 1 \n 200 190 5 1\n 1 \n 0 0.1 99 1.4 1.8 \n", 1, 1, false},
      {"text inside the points", " 2 \n 200 190 5 1\n abc 170 10 1\n 1 \n", 1, 0, true},
      {"ends inside the PS rows", " 1 \n 200 190 5 1\n 0 \n 0 \n 2 \n 5 1500 300 \n", 1, 0, true},
      {"negative counts", " 1 \n 200 190 5 1\n -4 \n -2 \n -1 \n", 1, 0, false},
  };
  for (const auto& c : cases) {
    auto r = MakeSession();
    r->japaneseMessages = 0;
    ScriptedHost h;
    EXPECT_EQ(ReadAnalysisResult(*r, h, dir.Write("d.rst", c.text)), c.points) << c.name;
    EXPECT_EQ(r->data.layerCount, c.layers) << c.name;
    EXPECT_EQ(h.Said("ends early"), c.told) << c.name;
  }
}

TEST_F(ResultFile, AFileThatIsNoResultChangesNothing) {
  // Four is a marker count that a refused file must leave as it is.
  s->data.pointCount = 4;
  EXPECT_EQ(ReadAnalysisResult(*s, host, dir.Write("x.txt", "Frequency Velocity\n10 200\n")), -1);
  EXPECT_EQ(s->data.pointCount, 4);
  EXPECT_TRUE(host.Said("x.txt is not an analysis result file."));
  // Other plain files of the program start with several numbers on the first line.
  for (const char* other : {"8.00 1500 95\n20.00 1500 150\n", "1.30 3.0\n", "12.5 \n 1 2 3 4\n", ""}) {
    // The 12.5 stands alone on its line but is no whole number, so it cannot be a point count.
    EXPECT_EQ(ReadAnalysisResult(*s, host, dir.Write("o.txt", other)), -1) << other;
    EXPECT_EQ(s->data.pointCount, 4);
  }
  EXPECT_EQ(ReadAnalysisResult(*s, host, dir / "none.rst"), 0);
  EXPECT_TRUE(host.Said("Cannot open file"));
}

TEST_F(ResultFile, AppendingInMultiCurveModeTagsAndMergesIntoTheSection) {
  SectionModel& m = s->section;
  m.curveCount = 2;
  for (int k = 0; k < 2; ++k) {
    m.curvePointCount[k] = 1;
    m.curveFrequency[k][0] = 3.0f;
    m.curveVelocity[k][0] = 300.0f;
    m.curveWeight[k][0] = 1.0f;
  }
  s->data.dataKind = DataKind::kSection;
  s->data.pointCount = 1;
  // With a point already held the reader asks about appending, so the answer is scripted first.
  host.Form("Append data", {{"Append to present data", 1}});
  ASSERT_EQ(ReadAnalysisResult(*s, host, dir.Write("a.rst", kHandWritten)), 2);
  EXPECT_EQ(s->data.groupNo[0], 1);
  EXPECT_EQ(s->data.groupNo[1], 2);
  // The curve's own 3 Hz point and the file's 5 and 10 Hz points make 3, with velocities in m/s in
  // the section. The tag is the group number times 1000, so 2 × 1000 for the file's second point.
  EXPECT_EQ(m.curvePointCount[1], 3);
  EXPECT_FLOAT_EQ(m.curveFrequency[1][2], 10.0f);
  EXPECT_FLOAT_EQ(m.curveCalculated[1][2], 175.0f);
  EXPECT_EQ(m.curveTag[1][2], 2000);
  // The kind is section on entry and one curve afterwards, so the merge depends on the kind held
  // before the reader changes it.
  EXPECT_EQ(s->data.dataKind, DataKind::kOneCurve);
}

TEST_F(ResultFile, ObservedCurveCommandFallsBackToTheResultReader) {
  host.Open(dir.Write("a.rst", kHandWritten));
  // The file opens with a lone count, which the curve reader refuses with -1; the command then
  // turns to the result reader and shows the model instead of the curves, with one redraw for both
  // attempts.
  EXPECT_EQ(OpenObservedCurveCommand(*s, host), 2);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_EQ(s->data.layerCount, 3);
}

TEST_F(ResultFile, OpenCommandShowsTheModel) {
  host.Open(dir.Write("a.rst", kHandWritten));
  EXPECT_EQ(OpenAnalysisResultOldCommand(*s, host), 2);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.*");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Analysis result file(*.*)");
}

}  // namespace
}  // namespace tavrin
