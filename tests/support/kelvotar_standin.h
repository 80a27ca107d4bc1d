#pragma once

// Plays the refraction program Kelvotar for tests: creates a block in the "KelvotarData" layout
// under a name of its own (so parallel test runs never share a block), fills curves, counts and
// the name text as that program would, and removes the block at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "io/exchange_block.h"
#include "platform/shared_memory.h"

namespace tavrin::test {

class KelvotarStandIn {
 public:
  struct Point {
    float frequency = 0.0f;
    float velocity = 0.0f;  // m/s
    int tag = 0;
    float calculated = 0.0f;  // m/s
    float weight = 1.0f;
  };

  KelvotarStandIn() {
    static std::atomic<int> serial{0};
    name_ = "KelvotarData_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    SharedMemory::Unlink(name_);
    std::string error;
    block_ = SharedMemory::OpenOrCreate(name_, exchange::kSize, &error);
    if (!block_) ADD_FAILURE() << error;
  }
  ~KelvotarStandIn() {
    block_.reset();
    SharedMemory::Unlink(name_);
  }
  KelvotarStandIn(const KelvotarStandIn&) = delete;
  KelvotarStandIn& operator=(const KelvotarStandIn&) = delete;

  const std::string& name() const { return name_; }
  unsigned char* bytes() { return block_ ? block_->data() : nullptr; }

  void SetStatus(int v) { PutInt(exchange::kStatus, v); }
  void SetSectionLength(float v) { PutFloat(exchange::kSectionLength, v); }
  // The raw count, trusted by nobody.
  void SetCurveCount(int n) { PutInt(exchange::kCurveCount, n); }
  void SetPointCount(int curve, int n) { PutInt(exchange::kPointCounts + 4 * curve, n); }
  // Curve i with its points; the curve count grows to cover it.
  void SetCurve(int i, float position, float spread, const std::vector<Point>& points) {
    using namespace exchange;
    PutFloat(kPositions + 4 * i, position);
    PutFloat(kSpreads + 4 * i, spread);
    SetPointCount(i, static_cast<int>(points.size()));
    for (int p = 0; p < static_cast<int>(points.size()) && p < kPoints; ++p) {
      PutFloat(PointOffset(kFrequency, i, p), points[p].frequency);
      PutFloat(PointOffset(kVelocity, i, p), points[p].velocity);
      PutInt(PointOffset(kTag, i, p), points[p].tag);
      PutFloat(PointOffset(kCalculated, i, p), points[p].calculated);
      PutFloat(PointOffset(kWeight, i, p), points[p].weight);
    }
    if (Int(kCurveCount) <= i) SetCurveCount(i + 1);
  }
  // The name text; without the terminator when `terminate` is false (all 300 bytes used).
  void SetName(std::string_view text, bool terminate = true) {
    if (!block_) return;
    unsigned char* at = block_->data() + exchange::kName;
    std::memset(at, terminate ? 0 : 'x', exchange::kNameLength);
    std::memcpy(at, text.data(), std::min(text.size(), exchange::kNameLength - (terminate ? 1 : 0)));
  }

 private:
  // Little-endian 4-byte values, as the sibling program writes them.
  void PutWord(std::size_t at, std::uint32_t w) {
    if (!block_) return;
    for (int i = 0; i < 4; ++i) block_->data()[at + i] = static_cast<unsigned char>(w >> (8 * i));
  }
  void PutInt(std::size_t at, int v) { PutWord(at, static_cast<std::uint32_t>(v)); }
  void PutFloat(std::size_t at, float v) { PutWord(at, std::bit_cast<std::uint32_t>(v)); }
  int Int(std::size_t at) const {
    if (!block_) return 0;
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(block_->data()[at + i]) << (8 * i);
    return static_cast<int>(w);
  }

  std::string name_;
  std::unique_ptr<SharedMemory> block_;
};

}  // namespace tavrin::test
