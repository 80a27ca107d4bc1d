/*
 * Checks the trace file writer and reader against bytes assembled by hand, so a mistake shared by
 * both cannot hide. A trace is seven four-byte fields, a sample count and then that many floats.
 * The reader takes a trace capacity and a sample capacity, fills an EightHeaderContents and
 * returns the number of traces, or -1 for a missing file.
 */
#include "interpretation/eight_header_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Little-endian bytes written out by hand.
std::string Int32(std::int32_t v) {
  std::string b(4, '\0');
  // The cast to unsigned keeps the shift well defined for negative values: -5 is stored as fb ff
  // ff ff.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
  return b;
}
std::string Float32(float v) {
  std::uint32_t u;
  // Copies the bit pattern, not the numeric value: 1.0f has the bits 3f800000 and comes out as 00
  // 00 80 3f.
  std::memcpy(&u, &v, 4);
  return Int32(static_cast<std::int32_t>(u));
}

TEST(EightHeaderFile, WritesTheHeaderFieldsAndSamplesInOrder) {
  test::TempDir dir;
  EightHeaderTrace t;
  t.sampleIntervalUs = 10000.0f;
  t.samples = {1.5f, -2.0f, 0.25f};
  ASSERT_TRUE(WriteEightHeaderFile(dir / "one.8hd", {&t, 1}));
  // Fields not set on t show the defaults: trace number 1, offset 0, record number 1. The file is
  // 8 x 4 + 3 x 4 = 44 bytes, and comparing complete strings also catches trailing bytes.
  const std::string expected = Int32(1) + Int32(0) + Int32(0) + Int32(0) + Int32(1) + Int32(0) +
                               Float32(10000.0f) + Int32(3) + Float32(1.5f) + Float32(-2.0f) + Float32(0.25f);
  EXPECT_EQ(test::TempDir::Read(dir / "one.8hd"), expected);
}

TEST(EightHeaderFile, ReadsSeveralTracesAndTheRecordCount) {
  test::TempDir dir;
  std::string bytes;
  for (int r = 0; r < 3; ++r) {
    // The largest record number sits in the middle trace, so taking it from the first or last
    // trace would give 1 instead of 4.
    bytes += Int32(r + 1) + Int32(r * 200) + Int32(0) + Int32(0) + Int32(r == 1 ? 4 : 1) + Int32(0) +
             Float32(1000.0f) + Int32(2) + Float32(static_cast<float>(r)) + Float32(-1.0f);
  }
  dir.Write("three.8hd", bytes);
  EightHeaderContents c;
  ASSERT_EQ(ReadEightHeaderFile(dir / "three.8hd", 100, 8200, c), 3);
  EXPECT_TRUE(c.error.empty());
  EXPECT_EQ(c.recordCount, 4);  // the largest record number
  EXPECT_EQ(c.traces[2].traceNumber, 3);
  EXPECT_EQ(c.traces[2].offsetCm, 400);
  EXPECT_DOUBLE_EQ(c.traces[1].SampleIntervalMs(), 1.0);
  EXPECT_EQ(c.traces[2].samples, (std::vector<float>{2.0f, -1.0f}));
}

TEST(EightHeaderFile, WhatTheWriterWritesTheReaderReads) {
  test::TempDir dir;
  std::vector<EightHeaderTrace> traces(2);
  // Three samples here and two below: the reader finds the second header only if it steps by each
  // trace's own count.
  traces[0].samples = {1, 2, 3};
  traces[1].traceNumber = 2;
  traces[1].offsetCm = 100;
  traces[1].sampleIntervalUs = 500.0f;
  traces[1].samples = {4, 5};
  ASSERT_TRUE(WriteEightHeaderFile(dir / "two.8hd", traces));
  EightHeaderContents c;
  ASSERT_EQ(ReadEightHeaderFile(dir / "two.8hd", 100, 8200, c), 2);
  EXPECT_EQ(c.traces[1].offsetCm, 100);
  EXPECT_EQ(c.traces[1].sampleIntervalUs, 500.0f);
  EXPECT_EQ(c.traces[0].samples, traces[0].samples);
}

// A sample that is not finite reads as 0 and is counted; the trace keeps its length and every
// good sample, so nothing drawn or written again holds such a value.
TEST(EightHeaderFile, NonFiniteSamplesReadAsZeroAndAreCounted) {
  test::TempDir dir;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string header = Int32(1) + Int32(0) + Int32(0) + Int32(0) + Int32(1) + Int32(0) + Float32(1000.0f);
  dir.Write("nan.8hd", header + Int32(4) + Float32(1.5f) + Float32(nan) + Float32(-inf) + Float32(-2.0f) + header +
                           Int32(1) + Float32(inf));
  EightHeaderContents c;
  ASSERT_EQ(ReadEightHeaderFile(dir / "nan.8hd", 100, 8200, c), 2);
  EXPECT_TRUE(c.error.empty());
  EXPECT_EQ(c.invalidSamples, 3);
  EXPECT_EQ(c.traces[0].samples, (std::vector<float>{1.5f, 0.0f, 0.0f, -2.0f}));
  EXPECT_EQ(c.traces[1].samples, (std::vector<float>{0.0f}));
  EightHeaderContents clean;
  dir.Write("clean.8hd", header + Int32(1) + Float32(3.0f));
  ASSERT_EQ(ReadEightHeaderFile(dir / "clean.8hd", 100, 8200, clean), 1);
  EXPECT_EQ(clean.invalidSamples, 0);
}

TEST(EightHeaderFile, CountsThatDoNotFitAreErrorsAndCapacitiesCut) {
  test::TempDir dir;
  // One valid trace of 44 bytes. Its first 28 are the fields before the count, which lets the
  // cases below append a count of their own.
  const std::string good = Int32(1) + Int32(0) + Int32(0) + Int32(0) + Int32(1) + Int32(0) + Float32(1.0f) +
                           Int32(3) + Float32(1) + Float32(2) + Float32(3);
  struct Case {
    std::string what, bytes;
    int traces;
    bool error;
  };
  // Each damaged tail follows a good trace, which must still be counted along with the error. A
  // count of 1000000000 means 4000000000 bytes of samples, more than a signed 32-bit size can
  // hold.
  const Case cases[] = {
      {"negative count", good + good.substr(0, 28) + Int32(-5), 1, true},
      {"count past the end", good + good.substr(0, 28) + Int32(1000000000) + Float32(1), 1, true},
      {"header cut off", good + good.substr(0, 10), 1, true},
      {"empty", "", 0, false},
  };
  for (const Case& c : cases) {
    dir.Write("bad.8hd", c.bytes);
    EightHeaderContents out;
    EXPECT_EQ(ReadEightHeaderFile(dir / "bad.8hd", 100, 8200, out), c.traces) << c.what;
    EXPECT_EQ(!out.error.empty(), c.error) << c.what;
    if (c.error) {
      EXPECT_NE(out.error.find("bad.8hd"), std::string::npos) << c.what;
    }
  }
  dir.Write("many.8hd", good + good + good);
  EightHeaderContents out;
  EXPECT_EQ(ReadEightHeaderFile(dir / "many.8hd", 2, 2, out), 2);
  EXPECT_TRUE(out.tracesCut);
  EXPECT_TRUE(out.samplesCut);
  EXPECT_EQ(out.traces[1].samples, (std::vector<float>{1, 2}));
  EXPECT_EQ(ReadEightHeaderFile(dir / "missing.8hd", 2, 2, out), -1);
}

TEST(EightHeaderFile, ArbitraryBytesStayInsideTheCapacities) {
  test::TempDir dir;
  std::mt19937 random(20261218);
  for (int round = 0; round < 300; ++round) {
    // Plausible headers with random counts, mixed with plain noise.
    std::string bytes;
    const int pieces = static_cast<int>(random() % 6);
    for (int i = 0; i < pieces; ++i) {
      if (random() % 3 == 0) {
        bytes += std::string(random() % 40, static_cast<char>(random()));
      } else {
        // About one count in three spans the full 32-bit range, negatives included; the others are
        // 0 to 49 against 0 to 59 stored samples, so some fit, some overrun the data and some
        // exceed the capacity of 16.
        const std::int32_t count = static_cast<std::int32_t>(random() % 3 == 0 ? random() : random() % 50);
        bytes += Int32(i + 1) + Int32(0) + Int32(0) + Int32(0) + Int32(static_cast<std::int32_t>(random())) +
                 Int32(0) + Float32(1000.0f) + Int32(count) + std::string(4 * (random() % 60), '\x01');
      }
    }
    dir.Write("noise.8hd", bytes);
    EightHeaderContents out;
    const int n = ReadEightHeaderFile(dir / "noise.8hd", 3, 16, out);
    // Noise may end the reading early, but a file that exists must not give -1.
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 3);
    for (const auto& t : out.traces) ASSERT_LE(t.samples.size(), 16u);
  }
}

}  // namespace
}  // namespace tavrin
