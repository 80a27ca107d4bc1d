
/*
 * Checks the link that hands a plot to an external viewer: the points go into a named
 * shared-memory block and a text file, then the viewer program is started. A test fills in the
 * link, calls SendPlot, Launch or EnsureBlock, and reads the block back through ViewerSide, which
 * knows only its name. The scripted host supplies the user's answers, which must be queued before
 * the call that asks, and collects the messages shown.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "editing/viewer_bytes.h"
#include "editing/viewer_link.h"
#include "editing/viewer_link_command.h"
#include "platform/shared_memory.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/viewer_stand_in.h"

namespace tavrin {
namespace {

namespace vb = viewer_block;

// What the viewer sees: the block opened by name, independently of the link that wrote it.
struct ViewerSide {
  explicit ViewerSide(const std::string& name) : block(SharedMemory::OpenOrCreate(name, vb::kSize)) {}
  int Count() const { return LoadI32LE(block->data()); }
  // The arrays lie end to end with 8192 four-byte entries each: X from 4 to 32772, Y to 65540,
  // codes to 98308, where the plot code stands. Index 8192 would read the first Y value as an X.
  float X(int i) const { return LoadF32LE(block->data() + 4 + 4 * i); }
  float Y(int i) const { return LoadF32LE(block->data() + 32772 + 4 * i); }
  int Code(int i) const { return LoadI32LE(block->data() + 65540 + 4 * i); }
  int PlotCode() const { return LoadI32LE(block->data() + 98308); }
  std::string Label(std::size_t offset) const {
    // Reads up to the first zero byte, so a label must be terminated inside its field or the next
    // one would be read with it.
    return std::string(reinterpret_cast<const char*>(block->data() + offset));
  }
  std::unique_ptr<SharedMemory> block;
};

TEST(ViewerLink, SendPlotFillsTheBlockAndTheTextFileAndStartsTheViewer) {
  test::TempDir dir;
  test::ViewerStandIn viewer(dir);
  test::ScriptedHost host;
  ViewerLink link;
  link.path = viewer.program().string();
  link.blockName = test::UniqueBlockName("send");
  const float x[] = {0.5f, 1.0f, 2.25f};
  const float y[] = {10.0f, -3.5f, 7.0f};
  EXPECT_EQ(SendPlot(link, host, dir.path(), 3, x, y, "Frequency", "Amplification", 1), 3);
  EXPECT_EQ(link.created, 1);

  EXPECT_EQ(test::TempDir::Read(dir / "ombrascope.txt"),
            "0 0.500000 10.000000 \n0 1.000000 -3.500000 \n0 2.250000 7.000000 \n");
  ViewerSide side(link.blockName);
  ASSERT_TRUE(side.block);
  EXPECT_EQ(side.Count(), 3);
  EXPECT_EQ(side.X(2), 2.25f);
  EXPECT_EQ(side.Y(1), -3.5f);
  EXPECT_EQ(side.Code(0), 0);
  EXPECT_EQ(side.PlotCode(), 1);
  EXPECT_EQ(side.Label(98388), "Frequency");
  EXPECT_EQ(side.Label(98468), "Amplification");
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");
  EXPECT_TRUE(host.messages.empty());
}

TEST(ViewerLink, SendPlotKeepsAtMost8192PointsAndLabelsInsideTheirFields) {
  test::TempDir dir;
  test::ViewerStandIn viewer(dir);
  test::ScriptedHost host;
  ViewerLink link;
  link.path = viewer.program().string();
  link.blockName = test::UniqueBlockName("cap");
  std::vector<float> x(10000), y(10000);
  for (int i = 0; i < 10000; ++i) x[i] = static_cast<float>(i), y[i] = 2.0f * i;
  const std::string longLabel(300, 'L');
  EXPECT_EQ(SendPlot(link, host, dir.path(), 10000, x.data(), y.data(), longLabel, "Y", 1), 8192);
  ViewerSide side(link.blockName);
  EXPECT_EQ(side.Count(), 8192);
  EXPECT_EQ(side.X(8191), 8191.0f);
  // The X label's field runs from 98388 to 98468, 80 bytes, so 79 characters and the terminator
  // fit; a longer copy would overwrite the Y label.
  EXPECT_EQ(side.Label(98388), std::string(79, 'L'));
  EXPECT_EQ(side.Label(98468), "Y");
  const std::string text = test::TempDir::Read(dir / "ombrascope.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8192);
  viewer.ReceivedArguments();
}

TEST(ViewerLink, OnePointIsStoredButTheViewerIsNotStarted) {
  test::TempDir dir;
  test::ViewerStandIn viewer(dir);
  test::ScriptedHost host;
  ViewerLink link;
  link.path = viewer.program().string();
  link.blockName = test::UniqueBlockName("one");
  const float x = 4.0f, y = 150.0f;
  EXPECT_EQ(SendPlot(link, host, dir.path(), 1, &x, &y, "X", "Y", 1), 1);
  ViewerSide side(link.blockName);
  EXPECT_EQ(side.Count(), 1);
  // The call was given "X" as a label, but with one point the field still reads empty: the point
  // is stored without the labels.
  EXPECT_EQ(side.Label(98388), "");
  EXPECT_FALSE(viewer.ReceivedArguments(false).size());
}

TEST(ViewerLink, AViewerThatCannotStartIsLocatedByTheUser) {
  test::TempDir dir;
  test::ViewerStandIn viewer(dir);
  test::ScriptedHost host;
  ViewerLink link;
  link.path = (dir / "Ombrascope.exe").string();  // not there
  host.Open(viewer.program());
  EXPECT_TRUE(Launch(link, host));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Can not launch Ombrascope. "});
  ASSERT_EQ(host.fileChoices.size(), 1u);
  EXPECT_EQ(host.fileChoices[0].initialName, "Ombrascope.exe");
  EXPECT_EQ(host.fileChoices[0].filterLabel, "Ombrascope.exe");
  EXPECT_EQ(link.path, viewer.program().string());  // the located program is kept
  EXPECT_EQ(viewer.ReceivedArguments(), "-Tavrin\n");
}

TEST(ViewerLink, TheLocateLoopEndsOnCancelOrOnTheSameFailingProgram) {
  test::TempDir dir;
  const std::string missing = (dir / "missing").string();
  {
    test::ScriptedHost host;
    ViewerLink link;
    link.path = missing;
    // Two starts fail, first link.path and then the program picked here; cancelling the second
    // question ends the loop.
    host.Open(dir / "also-missing").CancelOpen();
    EXPECT_FALSE(Launch(link, host));
    EXPECT_EQ(host.messages.size(), 2u);  // one per failed start
  }
  {
    test::ScriptedHost host;
    ViewerLink link;
    link.path = missing;
    // Picking the path that has just failed ends the loop with false, as trying it again would
    // fail the same way.
    host.Open(missing);
    EXPECT_FALSE(Launch(link, host));
  }
}

bool BlockNameExists(const std::string& name) {
  // Without O_CREAT the probe cannot bring the block into being itself.
  const int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST(ViewerLink, TwoLinksShareTheBlockUntilTheLastOneGoes) {
  const std::string name = test::UniqueBlockName("shared");
  auto first = std::make_unique<ViewerLink>();
  ViewerLink second;
  first->blockName = second.blockName = name;
  ASSERT_TRUE(EnsureBlock(*first));
  ASSERT_TRUE(EnsureBlock(second));
  SetCount(*first, 5);
  EXPECT_EQ(LoadI32LE(BlockBytes(second)), 5);
  first.reset();
  EXPECT_TRUE(BlockNameExists(name));  // still there for the viewer
  SetCount(second, 7);
  {
    // The inner scope closes this view before the last link goes, so the test holds no mapping of
    // its own at the final check.
    ViewerSide side(name);
    EXPECT_EQ(side.Count(), 7);
  }
  {
    // Moving hands the block to last, whose scope end releases it; second must no longer count as
    // a holder, or the name would survive.
    ViewerLink last = std::move(second);
  }
  EXPECT_FALSE(BlockNameExists(name));
}

TEST(ViewerLink, AnUnusableBlockNameIsReportedAndNothingIsStarted) {
  test::TempDir dir;
  test::ViewerStandIn viewer(dir);
  test::ScriptedHost host;
  ViewerLink link;
  link.path = viewer.program().string();
  link.blockName = "bad/name";
  const float x[] = {1, 2}, y[] = {3, 4};
  // The block is needed before the viewer is started, so an unusable name ends the call with -1,
  // one message and created still 0.
  EXPECT_EQ(SendPlot(link, host, dir.path(), 2, x, y, "X", "Y", 1), -1);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(link.created, 0);
  EXPECT_FALSE(viewer.Ran());
}

}  // namespace
}  // namespace tavrin
