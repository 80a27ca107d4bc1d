#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/section_output.h"
#include "display/section_output_command.h"
#include "platform/shared_memory.h"
#include "support/scripted_host.h"
#include "support/section_output_fixture.h"
#include "support/temp_dir.h"
#include "support/viewer_stand_in.h"

namespace tavrin {
namespace {

// Member order matters: the folder comes first because the two members after it are built from it,
// and destruction in reverse order removes it after them.
struct SectionPlotterLaunch : testing::Test {
  test::TempDir dir;
  test::InFolder here{dir.path()};
  test::ViewerStandIn plotter{dir, "plotter-stand-in"};
  std::unique_ptr<Session> s = MakeSession();
  test::ScriptedHost host;

  SectionPlotterLaunch() {
    test::FillSection(*s, 3, 4);
    s->japaneseMessages = 0;
    s->data.sectionPlotterPath = plotter.program().string();
    // A block name of its own keeps a test from meeting a block left open under the usual name.
    s->procedure.plotterBlockName = test::UniqueBlockName("plotter");
  }
  // The body runs before the members are destroyed, so the session can still supply the block
  // name.
  ~SectionPlotterLaunch() override { SharedMemory::Unlink(s->procedure.plotterBlockName); }

  std::string Block(std::size_t offset, std::size_t n) {
    // Opens the block by name, as another process would, instead of reading the session's own
    // mapping. The explicit length keeps zero bytes in the result.
    auto block = SharedMemory::OpenOrCreate(s->procedure.plotterBlockName, kPlotterBlockSize);
    return std::string(reinterpret_cast<const char*>(block->data()) + offset, n);
  }
};

TEST_F(SectionPlotterLaunch, ThePlotterGetsTheFileNameAndTheFileIsInTheCurrentFolder) {
  EXPECT_EQ(LaunchSectionPlotter(*s, host), CommandResult::kDone);
  // The fifth argument is 0 outside a procedure and 1 during one. The last is a dash followed by
  // the file name, whose first letter is the S.
  EXPECT_EQ(plotter.ReceivedArguments(), "-0\n-100\n-20\n-10\n-0\n-Stravel_flat_file_new.stv\n");
  SectionPlot plot;
  ASSERT_EQ(BuildSectionPlot(*s, plot), 0);
  // Building again from the unchanged session gives the same bytes, so the file can be compared
  // whole.
  EXPECT_EQ(test::TempDir::Read(dir / kSectionPlotFileName), FormatSectionPlotFile(plot));
  EXPECT_EQ(s->procedure.plotterBlock, nullptr) << "the block is for guided procedures only";
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SectionPlotterLaunch, DuringAProcedureTheKindStatusAndWorkingFolderAreHandedOver) {
  s->procedure.active = 1;
  s->procedure.kind = kProcedure2D;
  s->procedure.status = 5;
  s->procedure.workingFolder = "/data/line 5";
  EXPECT_EQ(LaunchSectionPlotter(*s, host), CommandResult::kDone);
  EXPECT_EQ(plotter.ReceivedArguments(),
            "-0\n-100\n-20\n-10\n-1\n-Stravel_flat_file_new.stv\n-3\n-5\n");
  // The folder has 12 characters; the thirteenth byte checks the terminating zero. Its space is no
  // problem here because the folder travels in the block, not on the command line.
  EXPECT_EQ(Block(kPlotterFolderOffset, 13), std::string("/data/line 5\0", 13));
  // The block stays open for the rest of the run; a longer folder is cut to fit its 300 bytes.
  const SharedMemory* first = s->procedure.plotterBlock.get();
  s->procedure.workingFolder = std::string(400, 'f');
  ASSERT_EQ(WritePlotterBlock(*s), 0);
  EXPECT_EQ(s->procedure.plotterBlock.get(), first);
  // 299 characters and the terminating zero fill the 300 bytes, so a cut folder still ends
  // properly.
  EXPECT_EQ(Block(kPlotterFolderOffset, 300), std::string(299, 'f') + std::string(1, '\0'));
}

TEST_F(SectionPlotterLaunch, AFailedStartTriesTheOtherPathThenAsksWhereThePlotterIs) {
  s->data.sectionPlotterPath = (dir / "no-such-plotter").string();
  host.Open(plotter.program());
  EXPECT_EQ(LaunchSectionPlotter(*s, host), CommandResult::kDone);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Can not execute Stravel. Please set the location of Stravel.exe");
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "Stravel.exe");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Stravel.exe");
  EXPECT_EQ(host.fileChoices[0].filterPattern, "Stravel.exe");
  EXPECT_EQ(s->data.sectionPlotterPath, plotter.program().string());
  EXPECT_FALSE(plotter.ReceivedArguments().empty());
}

TEST_F(SectionPlotterLaunch, CancellingTheLocationDialogKeepsTheUsersPath) {
  // The other path is only tried: a start that fails too must not replace the user's setting.
  s->data.sectionPlotterPath = (dir / "no-such-plotter").string();
  host.CancelOpen();
  EXPECT_EQ(LaunchSectionPlotter(*s, host), CommandResult::kCancelled);
  // The setting must be the path from before the launch, not the alternative that was tried in
  // between.
  EXPECT_EQ(s->data.sectionPlotterPath, (dir / "no-such-plotter").string());
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_FALSE(plotter.Ran());
}

TEST_F(SectionPlotterLaunch, AFileThatCannotBeWrittenIsReportedAndNothingIsStarted) {
  // A folder occupies the file's name, and the folder inside it keeps it from being removed as an
  // empty one, so the file can be neither opened nor put in its place.
  std::filesystem::create_directories(dir / kSectionPlotFileName / "occupied");
  EXPECT_EQ(LaunchSectionPlotter(*s, host), CommandResult::kFailed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Stravel_flat_file_new.stv"), std::string::npos);
  EXPECT_FALSE(plotter.Ran());
}

TEST_F(SectionPlotterLaunch, ASectionThePlotterCannotHoldIsReportedAndNothingIsWritten) {
  // 30 is above the 20 layers the plot accepts, so the build refuses before a file is written or a
  // program started.
  s->section.velocityLayerCount = 30;
  EXPECT_EQ(LaunchSectionPlotter(*s, host), CommandResult::kFailed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("30 layers"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / kSectionPlotFileName));
  EXPECT_FALSE(plotter.Ran());
}

TEST(SectionPlotter, LocatingStoresThePathOrKeepsItOnCancel) {
  auto s = MakeSession();
  test::ScriptedHost host;
  s->data.sectionPlotterPath = "before";
  // The answers are used in order: the first call meets the cancel, the second the path.
  host.CancelOpen().Open("/opt/plotter/Stravel.exe");
  EXPECT_EQ(LocateSectionPlotter(*s, host), CommandResult::kCancelled);
  EXPECT_EQ(s->data.sectionPlotterPath, "before");
  EXPECT_EQ(LocateSectionPlotter(*s, host), CommandResult::kDone);
  EXPECT_EQ(s->data.sectionPlotterPath, "/opt/plotter/Stravel.exe");
}

// The kind and the layer count are both needed: a section without layers and a single curve with
// three layers each leave the command disabled.
TEST(SectionPlotter, ShownForASectionWithAModel) {
  auto s = MakeSession();
  EXPECT_FALSE(LaunchSectionPlotterEnabled(*s));
  s->data.dataKind = DataKind::kSection;
  EXPECT_FALSE(LaunchSectionPlotterEnabled(*s));
  s->data.layerCount = 3;
  EXPECT_TRUE(LaunchSectionPlotterEnabled(*s));
  s->data.dataKind = DataKind::kOneCurve;
  EXPECT_FALSE(LaunchSectionPlotterEnabled(*s));
}

}  // namespace
}  // namespace tavrin
