/*
 * Checks the path of best solutions from a text file to the model on screen. Reading turns eight
 * numbers per solution into four S velocities, three thicknesses and an rms value, and adds the
 * half-space thickness itself; formatting writes the same eight back. The commands sit on top:
 * they ask the scripted host for a file or an index, change the session's data and display mode,
 * and report failures as messages. Scripted answers must be queued before the command that asks
 * for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/session.h"
#include "forward/best_solutions_command.h"
#include "io/best_solution_file.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::ScriptedHost;
using test::TempDir;

constexpr const char* kTwoSolutions =
    "0.12 0.3 0.5 1.0 0.001 0.002 0.01 0.0123\n"
    "  0.15 0.25 0.4 0.6   0.002 0.004 0.008 0.004\n";

TEST(BestSolutionFile, ReadsEightNumbersPerSolutionAndClosesTheHalfSpace) {
  TempDir dir;
  BestSolutionStore b;
  ASSERT_EQ(ReadBestSolutions(dir.Write("best.txt", kTwoSolutions), b), 2);
  EXPECT_EQ(b.bestCount, 2);
  EXPECT_FLOAT_EQ(b.bestVs[1][0], 0.15f);
  EXPECT_FLOAT_EQ(b.bestVs[1][3], 0.6f);
  EXPECT_FLOAT_EQ(b.bestThickness[1][2], 0.008f);
  // The file has only three thicknesses; the fourth entry is the half-space's, for which the
  // reader puts 99.
  EXPECT_FLOAT_EQ(b.bestThickness[0][3], 99.0f);
  EXPECT_FLOAT_EQ(b.bestThickness[1][3], 99.0f);
  EXPECT_FLOAT_EQ(b.bestRms[0], 0.0123f);
}

TEST(BestSolutionFile, WritesTheFixedLineFormat) {
  TempDir dir;
  BestSolutionStore b;
  ASSERT_EQ(ReadBestSolutions(dir.Write("best.txt", kTwoSolutions), b), 2);
  const auto out = dir / "saved.txt";
  ASSERT_TRUE(WriteBestSolutions(out, b));
  EXPECT_EQ(TempDir::Read(out),
            " 0.120000  0.300000  0.500000  1.000000  0.001000  0.002000  0.010000 0.012300 \n"
            " 0.150000  0.250000  0.400000  0.600000  0.002000  0.004000  0.008000 0.004000 \n");
  BestSolutionStore again;
  ASSERT_EQ(ReadBestSolutions(out, again), 2);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(again.bestVs[k][i], b.bestVs[k][i]);
      EXPECT_FLOAT_EQ(again.bestThickness[k][i], b.bestThickness[k][i]);
    }
}

TEST(BestSolutionFile, KeepsTheFirstHundredAndStopsAtAnIncompleteLine) {
  TempDir dir;
  std::string many;
  for (int k = 0; k < 130; ++k) many += std::to_string(0.1 + k * 0.001) + " 0.2 0.3 0.4 0.001 0.002 0.003 0.01\n";
  BestSolutionStore b;
  EXPECT_EQ(ReadBestSolutions(dir.Write("many.txt", many), b), 100);
  EXPECT_EQ(b.bestCount, 100);
  // First velocities rise by 0.001 per line, so entry 99 must hold 0.1 + 0.099 = 0.199: the first
  // hundred of the 130 are kept, in order.
  EXPECT_NEAR(b.bestVs[99][0], 0.199f, 1e-6);

  EXPECT_EQ(ReadBestSolutions(dir.Write("cut.txt", "0.1 0.2 0.3 0.4 0.001 0.002 0.003 0.01\n0.1 0.2 0.3\n"), b), 1);
  EXPECT_EQ(b.bestCount, 1);
  // A file that cannot be opened leaves the store as it was, while one that opens but yields no
  // solution empties it, as the next case shows.
  EXPECT_EQ(ReadBestSolutions(dir / "missing.txt", b), -1);
  EXPECT_EQ(b.bestCount, 1);
  // The length 16 is given because the text contains a zero byte, at which the string would
  // otherwise end.
  EXPECT_EQ(ReadBestSolutions(dir.Write("text.txt", std::string("best\0\xff solutions", 16)), b), 0);
  EXPECT_EQ(b.bestCount, 0);
}

// A solution holding a value that cannot be a layer's is left out, the good ones all stay, and
// saving writes no such value back.
TEST(BestSolutionFile, SolutionsWithInvalidValuesAreLeftOut) {
  TempDir dir;
  const std::string good = "0.12 0.3 0.5 1.0 0.001 0.002 0.01 0.0123\n";
  const std::string text = good + "nan 0.3 0.5 1.0 0.001 0.002 0.01 0.01\n" +
                           "0.12 0.3 0.5 inf 0.001 0.002 0.01 0.01\n" + "0.12 0.3 0.5 1.0 0 0.002 0.01 0.01\n" +
                           "0.12 -0.3 0.5 1.0 0.001 0.002 0.01 0.01\n" + "0.12 0.3 0.5 1.0 0.001 0.002 0.01 nan\n" +
                           "0.15 0.25 0.4 0.6 0.002 0.004 0.008 0\n";
  BestSolutionStore b;
  ReadNotes notes;
  ASSERT_EQ(ReadBestSolutions(dir.Write("best.txt", text), b, &notes), 2);
  // Five lines fail: a nan, an inf and a negative velocity, a zero thickness and a nan rms. The
  // last line's rms of 0 is allowed, so two solutions stay and the second moves up to index 1.
  EXPECT_EQ(notes.invalidPoints, 5);
  EXPECT_FLOAT_EQ(b.bestVs[0][0], 0.12f);
  EXPECT_FLOAT_EQ(b.bestVs[1][0], 0.15f);
  EXPECT_FLOAT_EQ(b.bestRms[1], 0.0f);
  const std::string saved = FormatBestSolutions(b);
  EXPECT_EQ(saved.find("nan"), std::string::npos);
  EXPECT_EQ(saved.find("inf"), std::string::npos);

  auto s = MakeSession();
  s->japaneseMessages = 0;
  ScriptedHost host;
  host.Open(dir.Write("best2.txt", text));
  EXPECT_EQ(ReadBestSolutionsCommand(*s, host), 2);
  EXPECT_TRUE(host.Said("5 points")) << (host.messages.empty() ? "" : host.messages[0]);
}

struct BestSolutionCommands : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Session> s = MakeSession();
  ScriptedHost host;
  void SetUp() override { s->japaneseMessages = 0; }
};

TEST_F(BestSolutionCommands, ReadingFillsAnEmptyStoreAndShowsAllModels) {
  host.Open(dir.Write("best.txt", kTwoSolutions));
  EXPECT_EQ(ReadBestSolutionsCommand(*s, host), 2);
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "*.*");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Best solution(*.*)");
  EXPECT_EQ(s->data.best.bestCount, 2);
  EXPECT_EQ(s->data.layerCount, 4);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kAllModels);
  EXPECT_EQ(host.redraws, 1);
  // A filled store is shown again without a question.
  EXPECT_EQ(ReadBestSolutionsCommand(*s, host), 2);
  EXPECT_EQ(host.redraws, 2);
}

TEST_F(BestSolutionCommands, UnreadableAndUnwritableFilesAreReported) {
  host.Open(dir / "missing.txt");
  EXPECT_EQ(ReadBestSolutionsCommand(*s, host), -1);
  EXPECT_EQ(host.messages, std::vector<std::string>{"ﾌｧｲﾙを開けませんでした"});
  EXPECT_EQ(s->view.displayMode, DisplayMode::kAllModels);

  host.Save(dir / "no_such_folder" / "best.txt");
  EXPECT_EQ(SaveBestSolutionsCommand(*s, host), -1);
  EXPECT_EQ(host.messages.size(), 2u);
  host.CancelSave();
  EXPECT_EQ(SaveBestSolutionsCommand(*s, host), -1);
}

TEST_F(BestSolutionCommands, SelectedSolutionBecomesTheFourLayerModel) {
  // The first solution's half-space velocity of 2.0 matters below: 1.8 Vs exceeds 1.11 Vs + 1.29
  // only above about 1.87, so with a slower value the two relations could not be told apart.
  host.Open(dir.Write("best.txt", "0.12 0.3 0.5 2.0 0.001 0.002 0.01 0.0123\n"
                                  "0.15 0.25 0.4 0.6 0.002 0.004 0.008 0.004\n"));
  ReadBestSolutionsCommand(*s, host);
  host.Form("Select model", {{"Model=", 0}});
  EXPECT_EQ(SelectModelCommand(*s, host), 0);
  const AnalysisData& d = s->data;
  EXPECT_EQ(d.layerCount, 4);
  // A flag, set to 1 although solution 0 was picked; the index itself is kept in selectedBest.
  EXPECT_EQ(d.best.bestSelected, 1);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  const double thickness[] = {0.001, 0.002, 0.01, 99.0};
  const double density[] = {2.0, 2.1, 2.3, 2.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(d.solverLayers[i].thickness, thickness[i], 1e-7);
    EXPECT_DOUBLE_EQ(d.solverDensity[i], density[i]);
  }
  // 1.11 x 2.0 + 1.29 = 3.51: the relation without the 1.8 Vs floor (which would give 3.6).
  EXPECT_NEAR(d.solverVp[3], 3.51, 1e-6);
  EXPECT_NEAR(d.solverVp[0], 1.11 * 0.12 + 1.29, 1e-6);

  // The dialog opens at the selected index; an index without a solution changes nothing.
  host.FormWith("Select model", [](Form& f) {
    // Starts at -1 so that a field that is not read cannot pass for index 0.
    double v = -1;
    GetFieldValue(*f.Find("Model="), v);
    EXPECT_EQ(v, 0);
    // Two solutions are loaded, so 0 and 1 are the valid indices and 5 must be refused before the
    // layers are touched.
    SetFieldValue(*f.Find("Model="), 5);
  });
  EXPECT_EQ(SelectModelCommand(*s, host), -1);
  EXPECT_EQ(d.best.selectedBest, 0);
  EXPECT_NEAR(d.solverLayers[0].vs, 0.12, 1e-7);
}

TEST_F(BestSolutionCommands, PlotVelocityStructureOnlyShowsTheModel) {
  // Starts from another mode so that the switch shows; no solution has been read, and the command
  // still returns 0.
  s->view.displayMode = DisplayMode::kCurves;
  EXPECT_EQ(PlotVelocityStructureCommand(*s, host), 0);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  EXPECT_EQ(host.redraws, 1);
}

}  // namespace
}  // namespace tavrin
