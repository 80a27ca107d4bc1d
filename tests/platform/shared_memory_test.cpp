#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "core/session.h"
#include "io/exchange_block.h"
#include "platform/shared_memory.h"

namespace tavrin {
namespace {

std::string UniqueName(const char* what) {
  return std::string("tavrin_test_") + what + "_" + std::to_string(::getpid());
}

TEST(SharedMemory, TwoMappingsOfOneNameShareTheirBytes) {
  const std::string name = UniqueName("share");
  SharedMemory::Unlink(name);
  auto writer = SharedMemory::OpenOrCreate(name, 4096);
  auto reader = SharedMemory::OpenOrCreate(name, 4096);
  ASSERT_TRUE(writer && reader);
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
