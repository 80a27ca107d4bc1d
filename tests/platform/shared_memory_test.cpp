/*
 * Checks named shared memory on real POSIX blocks, first through the mapping class itself and then
 * through the session code that maps blocks for the exchange, the plotter and the viewer. Tests
 * that create a block unlink its name beforehand, since a leftover from an earlier run would
 * change both its size and who counts as its maker. They unlink it again at the end because a
 * mapping that goes away does not by itself remove the name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "core/session.h"
#include "io/exchange_block.h"
#include "platform/shared_memory.h"

namespace tavrin {
namespace {

// The process id keeps two test runs on one machine from sharing a block.
std::string UniqueName(const char* what) {
  return std::string("tavrin_test_") + what + "_" + std::to_string(::getpid());
}

TEST(SharedMemory, TwoMappingsOfOneNameShareTheirBytes) {
  const std::string name = UniqueName("share");
  SharedMemory::Unlink(name);
  auto writer = SharedMemory::OpenOrCreate(name, 4096);
  auto reader = SharedMemory::OpenOrCreate(name, 4096);
  ASSERT_TRUE(writer && reader);
  // Four bytes take the terminating zero along, so the reader can compare a complete C string.
  std::memcpy(writer->data() + 100, "abc", 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(reader->data() + 100), "abc");
  SharedMemory::Unlink(name);
}

TEST(SharedMemory, ABlockSmallerThanTheLayoutIsGrownBeforeItIsRead) {
  const std::string name = UniqueName("small");
  SharedMemory::Unlink(name);
  auto other = SharedMemory::OpenOrCreate(name, 100);  // another program made it too small
  ASSERT_TRUE(other);
  auto s = MakeSession();
  ASSERT_EQ(MapExchangeBlock(s->section, nullptr, name), 1);
  std::string text = "x";
  EXPECT_EQ(ReadExchangeBlock(s->section, &text), 0);  // the whole layout is readable: zeros
  EXPECT_EQ(text, "");
  EXPECT_EQ(s->section.curveCount, 0);
  s->section.Release();  // unmaps
  EXPECT_EQ(s->section.exchangeMapped, 0);
  // After the release the result is -1, which tells a missing mapping apart from the mapped but
  // empty block above, where it was 0.
  EXPECT_EQ(ReadExchangeBlock(s->section, &text), -1);
  SharedMemory::Unlink(name);
}

TEST(SharedMemory, BadNamesAreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(SharedMemory::OpenOrCreate("", 10, &error), nullptr);
  EXPECT_NE(error.find("invalid"), std::string::npos);
  EXPECT_EQ(SharedMemory::OpenOrCreate("a/b", 10, &error), nullptr);
}

}  // namespace
}  // namespace tavrin

#include <fcntl.h>
#include <sys/mman.h>

#include "core/procedure_state.h"
#include "display/section_output.h"
#include "editing/viewer_link.h"

namespace tavrin {
namespace {

bool BlockExists(const std::string& name) {
  // Without O_CREAT the probe cannot create the block it asks about. The slash is added here
  // because the callers' names have none.
  const int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The blocks the program maps: the exchange block, the plotter's block and the viewer's. Each
// is removed when the program is done with it only if the program made it.
TEST(SharedMemory, ABlockMadeHereIsRemovedAtTheEndAndASiblingsStays) {
  for (const bool siblingMadeIt : {false, true}) {
    SCOPED_TRACE(siblingMadeIt ? "made by a sibling" : "made here");
    const std::string names[] = {UniqueName("exchange"), UniqueName("plotter"), UniqueName("viewer")};
    std::unique_ptr<SharedMemory> sibling[3];
    for (int i = 0; i < 3; ++i) {
      SharedMemory::Unlink(names[i]);
      if (siblingMadeIt) {
        sibling[i] = SharedMemory::OpenOrCreate(names[i], 1024);
        // The sibling must be the maker, or the case would not differ from the other one. Its
        // mappings live in the outer array and so outlast the session below.
        ASSERT_TRUE(sibling[i] && sibling[i]->created());
      }
    }
    {
      auto s = MakeSession();
      ASSERT_EQ(MapExchangeBlock(s->section, nullptr, names[0]), 1);
      s->procedure.plotterBlockName = names[1];
      ASSERT_EQ(WritePlotterBlock(*s), 0);
      s->viewers.view.blockName = names[2];
      ASSERT_TRUE(EnsureBlock(s->viewers.view));
      // Seen here first, a block absent later was removed and not merely never made.
      for (const auto& n : names) EXPECT_TRUE(BlockExists(n)) << n;
    }  // the program ends
    for (const auto& n : names) EXPECT_EQ(BlockExists(n), siblingMadeIt) << n;
    for (const auto& n : names) SharedMemory::Unlink(n);
  }
}

}  // namespace
}  // namespace tavrin
