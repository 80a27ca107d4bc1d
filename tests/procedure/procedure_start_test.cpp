// Procedures started as a sibling program starts them, running the program's own commands.
#include <gtest/gtest.h>

#include "display/section_output.h"
#include "io/command_line.h"
#include "io/exchange_block.h"
#include "io/exchange_block_command.h"
#include "io/section_file.h"
#include "procedure/procedure_command.h"
#include "support/kelvotar_standin.h"
#include "support/scripted_host.h"
#include "support/section_output_fixture.h"
#include "support/temp_dir.h"
#include "support/viewer_stand_in.h"

namespace tavrin {
namespace {

TEST(ProcedureStart, ASectionHandedOverNamesTheLineAndTheFolderOfTheResult) {
  test::TempDir dir;
  test::KelvotarStandIn kelvotar;
  // 700 is 26 * 26 + 24. The remainder 24 gives y and the quotient 26, past the alphabet, stays at
  // z, hence the line zy and the file names with sxzy.
  kelvotar.SetStatus(700);
  kelvotar.SetSectionLength(46.0f);
  kelvotar.SetName(dir.path().string());
  kelvotar.SetCurve(0, 0.0f, 24.0f, {{5.0f, 250.0f, 0, 0.0f, 1.0f}, {10.0f, 200.0f, 0, 0.0f, 1.0f}});
  kelvotar.SetCurve(1, 46.0f, 24.0f, {{5.0f, 260.0f, 0, 0.0f, 1.0f}, {12.0f, 190.0f, 0, 0.0f, 0.5f}});
  // This file must exist before the save, which adds the name of the result to it.
  dir.Write("sxzy.xml", "<?xml version=\"1.0\"?>\n<line><name>zy</name></line>\n");

  auto s = MakeSession();
  s->japaneseMessages = 0;
  test::ScriptedHost host;
  ASSERT_EQ(ParseCommandLine(*s, "x -MASW2D"), 3);
  // The answer is queued ahead because the start asks about N-values before it returns; 2 is No.
  host.Choose(2);
  StartProcedure(*s, host, kProcedure2D);
  EXPECT_EQ(host.messages.back(), "Welcome to 2D surface wave analysis by Tavrin!");

  // The first paint.
  ExchangeHandOver handOver;
  ASSERT_EQ(TakeExchangeSection(*s, host, &handOver, {}, kelvotar.name()), 700);
  AcceptSectionHandOver(*s, handOver);
  EXPECT_EQ(s->procedure.status, 700);
  EXPECT_EQ(s->procedure.workingFolder, dir.path().string());
  EXPECT_FLOAT_EQ(s->procedure.sectionLength, 46.0f);

  const auto saved = SaveProcedureResults(*s, host);
  EXPECT_EQ(saved, dir / "sxzy_analysis_result.pvs");
  auto back = MakeSession();
  ASSERT_EQ(ReadSection(back->section, saved), 0);
  ASSERT_EQ(back->section.curveCount, 2);
  EXPECT_FLOAT_EQ(back->section.curvePosition[1], 46.0f);
  // The second point of the second curve is checked, so a mix-up of curve and point indices would
  // show.
  EXPECT_FLOAT_EQ(back->section.curveVelocity[1][1], 190.0f);
  EXPECT_FLOAT_EQ(back->section.curveWeight[1][1], 0.5f);
  EXPECT_NE(test::TempDir::Read(dir / "sxzy.xml").find("<resultfile>sxzy_analysis_result.pvs</resultfile>"),
            std::string::npos);
}

TEST(ProcedureStart, AnExchangeThatCannotBeMappedLeavesTheProcedureAsItWas) {
  auto s = MakeSession();
  s->japaneseMessages = 0;
  test::ScriptedHost host;
  host.Choose(2);
  StartProcedure(*s, host, kProcedure2D);
  // A status other than the initial 0 makes an unwanted overwrite visible.
  s->procedure.status = 3;
  ExchangeHandOver handOver;
  // The slash makes the name invalid, so the mapping fails with a negative result and the
  // hand-over stays unfilled. Accepting it must then change nothing.
  EXPECT_LT(TakeExchangeSection(*s, host, &handOver, {}, "bad/name"), 0);
  AcceptSectionHandOver(*s, handOver);
  EXPECT_EQ(s->procedure.status, 3);
  EXPECT_EQ(s->procedure.workingFolder, s->workingFolder.string());
}

// The first Return builds the initial model without asking for confirmation; the second confirms
// the step and runs the inversion. Each form answer is queued before the Return that needs it.
TEST(ProcedureStart, ACurveOnTheCommandLineIsAnalysedByTwoReturnKeys) {
  test::TempDir dir;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->workingFolder = dir.path();
  test::ScriptedHost host;
  // The 6 after the command is the number of points, and six groups of three numbers follow it.
  ASSERT_EQ(ParseCommandLine(*s, "x -MASW1D-6-8-230-1-12-210-1-16-190-1-20-175-1-25-165-1-30-160-1"), 2);
  StartProcedure(*s, host, kProcedure1D);
  ASSERT_EQ(TakeCommandLineCurve(*s), 6);

  host.Form("Initial model for inversion", {{"# of layer =", 3}});
  AdvanceProcedure(*s, host);
  EXPECT_EQ(s->data.layerCount, 3);
  EXPECT_EQ(host.formsShown, std::vector<std::string>{"Initial model for inversion"});

  host.Form("Procedure step confirmation");
  host.Form("Least Square Method", {{"Iteration = ", 2}});
  AdvanceProcedure(*s, host);
  // One form from the first Return and two from the second.
  EXPECT_EQ(host.formsShown.size(), 3u);
  EXPECT_EQ(s->procedure.current->stepIndex, 2);
  EXPECT_EQ(s->view.displayMode, DisplayMode::kModel);
  for (int i = 0; i < s->data.layerCount; ++i) EXPECT_GT(s->data.vs[i], 0.05f) << i;
}

TEST(ProcedureStart, NoInversionStartsTheSectionPlotterForTheLine) {
  test::TempDir dir;
  test::InFolder here(dir.path());
  test::ViewerStandIn plotter(dir, "plotter-stand-in");
  auto s = MakeSession();
  s->japaneseMessages = 0;
  s->data.sectionPlotterPath = plotter.program().string();
  s->procedure.plotterBlockName = test::UniqueBlockName("procedure_plotter");
  test::ScriptedHost host;
  host.Choose(2);
  StartProcedure(*s, host, kProcedure2D);
  // Status and folder are set after the start, which gives both their initial values. 27 is 1 * 26
  // + 1 and so names the line bb.
  s->procedure.status = 27;
  s->procedure.workingFolder = dir.path().string();
  test::FillSection(*s, 3, 4);
  s->procedure.current->stepIndex = 3;

  host.Form("Procedure step confirmation").Choose(2);
  AdvanceProcedure(*s, host);
  EXPECT_EQ(plotter.ReceivedArguments(), "-0\n-100\n-20\n-10\n-1\n-Stravel_flat_file_new.stv\n-3\n-27\n");
  // The step does not move on and no result is saved, so the next Return can offer the inversion
  // again.
  EXPECT_EQ(s->procedure.current->stepIndex, 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "sxbb_analysis_result.pvs"));
  // The plot names the line and spans it.
  const std::string plot = test::TempDir::Read(dir / kSectionPlotFileName);
  EXPECT_NE(plot.find("Surface-wave method  : Line ID=bb"), std::string::npos);
  // The session keeps the block mapped after the plotter has been started, so the folder can still
  // be read from it here.
  ASSERT_NE(s->procedure.plotterBlock, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->procedure.plotterBlock->data()) + kPlotterFolderOffset),
            dir.path().string());
  SharedMemory::Unlink(s->procedure.plotterBlockName);
}

}  // namespace
}  // namespace tavrin
