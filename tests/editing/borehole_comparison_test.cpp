#include "editing/borehole_comparison.h"
#include "editing/borehole_comparison_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/point_table.h"
#include "editing/viewer_bytes.h"
#include "editing/viewer_link.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "platform/shared_memory.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/viewer_stand_in.h"

namespace tavrin {
namespace {

// A single-curve model as an inversion leaves it: the solver form holds the thicknesses.
void SetSolverModel(AnalysisData& d, std::initializer_list<std::pair<double, double>> vsAndThicknessKm) {
  d.dataKind = DataKind::kOneCurve;
  d.layerCount = 0;
  for (const auto& [vs, h] : vsAndThicknessKm) {
    // Only the solver layers and the velocities are filled. Boundary depths are left to the
    // command, which is why a test can check depth[2] after running it.
    d.solverLayers[d.layerCount] = {vs, h};
    d.vs[d.layerCount] = static_cast<float>(vs);
    ++d.layerCount;
  }
}

void SetOverlay(NValueProfile& p, std::initializer_list<std::pair<float, float>> depthAndN) {
  p.pointCount = 0;
  for (const auto& [z, n] : depthAndN) p.points[p.pointCount++] = {z, n};
}

struct ComparisonTest : ::testing::Test {
  void SetUp() override {
    s = MakeSession();
    s->data.viewerPath = viewer.program().string();
    s->viewers.analysis.blockName = test::UniqueBlockName("ncomp");
  }
  // The count and the y values in the block, read by name as the viewer does.
  std::vector<float> SentY() {
    auto block = SharedMemory::OpenOrCreate(s->viewers.analysis.blockName, viewer_block::kSize);
    // The block starts with the point count as a little-endian 32-bit integer, which sizes the
    // vector; the y values follow from kY, four bytes apart.
    std::vector<float> y(LoadI32LE(block->data()));
    for (size_t i = 0; i < y.size(); ++i) y[i] = LoadF32LE(block->data() + viewer_block::kY + 4 * i);
    return y;
  }
  test::TempDir dir;
  test::ViewerStandIn viewer{dir};
  test::ScriptedHost host;
  std::unique_ptr<Session> s;
};

TEST_F(ComparisonTest, NValuesInsideATwoLayerModelAreWrittenAndCrossPlotted) {
  SetSolverModel(s->data, {{0.15, 0.005}, {0.3, 99.0}});
  SetOverlay(s->view.nValueOverlay, {{2.0f, 4.0f}, {8.0f, 20.0f}});
  ASSERT_TRUE(NValueComparisonEnabled(*s));
  host.Save(dir / "n.txt");
  EXPECT_EQ(NValueComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));

  // The boundary is at 5 m, so the value at 2 m gets the first layer's 0.15 km/s, written as 150
  // m/s, and the one at 8 m the half-space's 300.
  EXPECT_EQ(test::TempDir::Read(dir / "n.txt"),
            " 2.000000 4.000000 150.000000 \n 8.000000 20.000000 300.000000 \n");
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.*");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "N comparison file(*.*)");
  EXPECT_NEAR(s->data.depth[2], 99.005f, 1e-4);  // the half-space closed 99 km below its top
  EXPECT_EQ(SentY(), (std::vector<float>{150.0f, 300.0f}));
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");
}

TEST_F(ComparisonTest, AViewerLocatedByTheUserBecomesTheViewerPath) {
  SetSolverModel(s->data, {{0.15, 0.005}, {0.3, 99.0}});
  SetOverlay(s->view.nValueOverlay, {{2.0f, 4.0f}, {8.0f, 20.0f}});
  s->data.viewerPath = (dir / "moved-away" / "Ombrascope").string();
  // The save answer serves the table; the open answer serves the search for the viewer after the
  // launch from the old path has failed.
  host.Save(dir / "n.txt").Open(viewer.program());
  EXPECT_EQ(NValueComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Can not launch Ombrascope. "});
  EXPECT_EQ(s->data.viewerPath, viewer.program().string());
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");
}

TEST_F(ComparisonTest, BelowTheLoadedColumnTheHalfSpaceIsWrittenButNotSent) {
  SectionModel& sec = s->section;
  sec.curveCount = 1;
  sec.layerNodes = 2;
  sec.boundaryElevation[0][0] = 0.0f;
  sec.boundaryElevation[0][1] = -5.0f;
  // The loaded column ends here, at 10 m. The N-value at 12 m lies below it, so it gets a line in
  // the file and is included in the returned count, but it is left out of the block.
  sec.boundaryElevation[0][2] = -10.0f;
  sec.columnVs[0][0] = 0.15f;
  sec.columnVs[0][1] = 0.3f;
  sec.columnVs[0][2] = 0.3f;
  s->data.dataKind = DataKind::kSection;
  LoadCurve(s->data, sec, 0);
  SetOverlay(s->view.nValueOverlay, {{2.0f, 4.0f}, {12.0f, 30.0f}});
  host.Save(dir / "n.txt");
  EXPECT_EQ(NValueComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 2}));
  EXPECT_EQ(test::TempDir::Read(dir / "n.txt"),
            " 2.000000 4.000000 150.000000 \n 12.000000 30.000000 300.000000 \n");
  EXPECT_EQ(SentY(), std::vector<float>{150.0f});
  EXPECT_FALSE(viewer.Ran());  // a single point is no cross-plot
}

TEST_F(ComparisonTest, CancelWritesNothingAndStartsNothing) {
  SetSolverModel(s->data, {{0.15, 0.005}, {0.3, 99.0}});
  SetOverlay(s->view.nValueOverlay, {{2.0f, 4.0f}, {3.0f, 5.0f}});
  // Two answers, because each of the two commands asks once for a file name.
  host.CancelSave().CancelSave();
  EXPECT_EQ(NValueComparisonCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_EQ(PsComparisonCommand(*s, host), (CountedResult{CommandResult::kCancelled, 0}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // the stand-in
  EXPECT_FALSE(viewer.Ran());
  EXPECT_EQ(s->viewers.analysis.created, 0);
}

TEST_F(ComparisonTest, AFileThatCannotBeWrittenIsReported) {
  SetSolverModel(s->data, {{0.15, 0.005}, {0.3, 99.0}});
  SetOverlay(s->view.nValueOverlay, {{2.0f, 4.0f}, {3.0f, 5.0f}});
  host.Save(dir / "no-such-folder" / "n.txt");
  EXPECT_EQ(NValueComparisonCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_FALSE(viewer.Ran());
}

TEST_F(ComparisonTest, WithoutAModelThereIsNothingToCompare) {
  SetOverlay(s->view.nValueOverlay, {{2.0f, 4.0f}});
  // Both commands now have borehole data but the session has no layers. Answers are queued so that
  // a table written by mistake would turn up in the folder.
  s->psLog.rowCount = 1;
  host.Save(dir / "n.txt").Save(dir / "ps.txt");
  EXPECT_EQ(NValueComparisonCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_EQ(PsComparisonCommand(*s, host).result, CommandResult::kFailed);
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "n.txt"));
}

TEST(PsComparison, SamplesEveryMetreDownToTheDepthAxisEnd) {
  auto s = MakeSession();
  SetSolverModel(s->data, {{0.15, 0.005}, {0.3, 99.0}});
  PsLog& log = s->psLog;
  log.rowCount = 2;
  log.depth[0] = 0.008f, log.velocity2[0] = 0.095f;
  log.depth[1] = 0.010f, log.velocity2[1] = 0.2f;
  test::TempDir dir;
  test::ScriptedHost host;
  host.Save(dir / "ps.txt");
  ASSERT_TRUE(PsComparisonEnabled(*s));
  // Samples lie at 0.01, 1.01, 2.01 m and so on, so 20 m holds twenty, the last at 19.01. The 0.01
  // m offset puts a sample just below a boundary at a whole metre: 8.01 already belongs to the
  // second PS interval.
  s->axes.YE = 0.02f;  // the depth axis ends at 20 m
  EXPECT_EQ(PsComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 20}));
  EXPECT_EQ(host.fileChoices[0].filterLabel, "PS comparison file(*.*)");
  const std::string text = test::TempDir::Read(dir / "ps.txt");
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], " 0.010000 95.000000 150.000000 ");
  EXPECT_EQ(lines[5], " 5.010000 95.000000 300.000000 ");   // below the first boundary
  EXPECT_EQ(lines[8], " 8.010000 200.000000 300.000000 ");  // second PS interval
  EXPECT_EQ(lines[19], " 19.010000 200.000000 300.000000 ");  // below the log: its last row

  // A shorter depth axis ends the table sooner.
  s->axes.YE = 0.0055f;
  host.Save(dir / "ps-short.txt");
  EXPECT_EQ(PsComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 6}));
  const std::string shortText = test::TempDir::Read(dir / "ps-short.txt");
  // The text from the last 5.01 to the end must be that one line: the next sample, 6.01 m, lies
  // beyond the 5.5 m axis.
  EXPECT_EQ(shortText.substr(shortText.rfind(" 5.01")), " 5.010000 95.000000 300.000000 \n");
}

TEST(PsComparison, WritesAtMostAHundredLines) {
  AnalysisData d;
  SetSolverModel(d, {{0.2, 99.0}});
  // The formatter is called without the command, so the layer's bottom is set by hand, in km.
  d.depth[1] = 99.0f;
  PsLog log;
  log.rowCount = 1;
  log.depth[0] = 0.02f;
  log.velocity2[0] = 0.2f;
  // An axis of 500 m would ask for 500 samples; the table stops at the hundredth, 99.01 m. Below
  // 20 m the log's only row carries on.
  const std::string text = FormatPsComparison(d, log, 0.5f);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
  EXPECT_NE(text.find(" 99.010000 200.000000 200.000000 \n"), std::string::npos) << text;
}

TEST(BoreholeComparison, EnablingFollowsTheBoreholeData) {
  auto s = MakeSession();
  EXPECT_FALSE(NValueComparisonEnabled(*s));
  EXPECT_FALSE(PsComparisonEnabled(*s));
  s->view.nValueOverlay.pointCount = 1;
  s->psLog.rowCount = 3;
  // Borehole data alone enables the commands, although this session has no model; a missing model
  // is reported only when a command runs.
  EXPECT_TRUE(NValueComparisonEnabled(*s));
  EXPECT_TRUE(PsComparisonEnabled(*s));
}

// The K-NET FKI007 borehole as a user would bring it: its PS log becomes the model, its SPT
// N-values are compared with it.
TEST(BoreholeComparison, KnetBoreholeAgainstItsOwnPsLog) {
  const std::filesystem::path data = TAVRIN_SHARED_DATA_DIR;
  const auto nFile = data / "KNET-FKI007_spt.n";
  const auto psFile = data / "KNET-FKI007_pslog.ps";
  if (!std::filesystem::exists(nFile) || !std::filesystem::exists(psFile))
    GTEST_SKIP() << "shared borehole data not present";
  auto s = MakeSession();
  {
    // A separate host keeps these open answers apart from the save answers queued later. The PS
    // file comes first, as the commands below ask for it first.
    test::ScriptedHost opening;
    opening.Open(psFile).Open(nFile);
    ASSERT_EQ(OpenPsResultFileCommand(*s, opening), 5);
    ASSERT_EQ(OpenNValueFileCommand(*s, opening), 20);
  }
  ASSERT_EQ(s->psLog.rowCount, 5);
  ASSERT_EQ(s->view.nValueOverlay.pointCount, 20);
  // Model: the PS intervals as layers, the last one as half-space.
  AnalysisData& d = s->data;
  d.dataKind = DataKind::kOneCurve;
  d.layerCount = 5;
  float top = 0.0f;
  for (int i = 0; i < 5; ++i) {
    // The log stores interval bottoms, so a thickness is the bottom minus the previous one: the
    // interval from 6 to 10 m gives 0.004 km. The last gets 99 km, as a half-space.
    const double h = i == 4 ? 99.0 : s->psLog.depth[i] - top;
    d.solverLayers[i] = {s->psLog.velocity2[i], h};
    d.vs[i] = s->psLog.velocity2[i];
    top = s->psLog.depth[i];
  }
  test::TempDir dir;
  test::ViewerStandIn viewer(dir);
  test::ScriptedHost host;
  d.viewerPath = viewer.program().string();
  s->viewers.analysis.blockName = test::UniqueBlockName("knet");
  host.Save(dir / "n.txt").Save(dir / "ps.txt");
  EXPECT_EQ(NValueComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 20}));
  // Depth, N and the Vs of the PS interval holding that depth (read in m/s, held in km/s).
  std::ifstream nIn(dir / "n.txt");
  std::vector<std::array<float, 3>> rows;
  for (std::array<float, 3> r; nIn >> r[0] >> r[1] >> r[2];) rows.push_back(r);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_FLOAT_EQ(rows[0][0], 1.3f);
  EXPECT_FLOAT_EQ(rows[0][1], 14.0f);
  EXPECT_NEAR(rows[0][2], 120.0f, 1e-3);  // 0-3 m
  EXPECT_NEAR(rows[6][2], 150.0f, 1e-3);  // 7.3 m lies in 6-10 m
  EXPECT_NEAR(rows[19][2], 320.0f, 1e-3);  // 20.3 m: the half-space
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");

  // The model is the log itself: both velocity columns agree on every line.
  EXPECT_EQ(PsComparisonCommand(*s, host), (CountedResult{CommandResult::kDone, 20}));
  std::ifstream in(dir / "ps.txt");
  float z, logVs, modelVs;
  int lines = 0;
  while (in >> z >> logVs >> modelVs) {
    // Agreement must also hold below the log's end, where the log repeats its last row and the
    // model continues in the half-space with the same velocity.
    EXPECT_FLOAT_EQ(logVs, modelVs) << "at " << z << " m";
    ++lines;
  }
  EXPECT_EQ(lines, 20);
}

}  // namespace
}  // namespace tavrin
