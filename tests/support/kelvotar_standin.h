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

// The block's layout written out from its definition, not taken from the reader's constants:
// 811616 bytes of 4-byte little-endian values, per-curve arrays of 101 curves of 401 points
// (1604 bytes a curve).
namespace kelvotar_layout {
inline constexpr std::size_t kSize = 811616;
inline constexpr std::size_t kStatus = 0;
inline constexpr std::size_t kSectionLength = 40;
inline constexpr std::size_t kCurveCount = 80;
inline constexpr std::size_t kPointCounts = 84;    // int[101]
inline constexpr std::size_t kPositions = 488;     // float[101]
inline constexpr std::size_t kSpreads = 892;       // float[101]
inline constexpr std::size_t kFrequency = 1296;    // float[101][401]
inline constexpr std::size_t kVelocity = 163300;   // float[101][401]
inline constexpr std::size_t kTag = 325304;        // int[101][401]
inline constexpr std::size_t kCalculated = 487308; // float[101][401]
inline constexpr std::size_t kWeight = 649312;     // float[101][401]
inline constexpr std::size_t kName = 811316;       // char[300]
inline constexpr std::size_t kNameLength = 300;
inline constexpr std::size_t kCurveStride = 1604;
inline constexpr int kPoints = 401;
inline constexpr std::size_t At(std::size_t array, int curve, int point) {
  return array + static_cast<std::size_t>(curve) * kCurveStride + 4 * static_cast<std::size_t>(point);
}
}  // namespace kelvotar_layout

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
    block_ = SharedMemory::OpenOrCreate(name_, kelvotar_layout::kSize, &error);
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

  void SetStatus(int v) { PutInt(kelvotar_layout::kStatus, v); }
  void SetSectionLength(float v) { PutFloat(kelvotar_layout::kSectionLength, v); }
  // The raw count, trusted by nobody.
  void SetCurveCount(int n) { PutInt(kelvotar_layout::kCurveCount, n); }
  void SetPointCount(int curve, int n) { PutInt(kelvotar_layout::kPointCounts + 4 * curve, n); }
  // Curve i with its points; the curve count grows to cover it.
  void SetCurve(int i, float position, float spread, const std::vector<Point>& points) {
    using namespace kelvotar_layout;
    PutFloat(kPositions + 4 * i, position);
    PutFloat(kSpreads + 4 * i, spread);
    SetPointCount(i, static_cast<int>(points.size()));
    for (int p = 0; p < static_cast<int>(points.size()) && p < kPoints; ++p) {
      PutFloat(kelvotar_layout::At(kFrequency, i, p), points[p].frequency);
      PutFloat(kelvotar_layout::At(kVelocity, i, p), points[p].velocity);
      PutInt(kelvotar_layout::At(kTag, i, p), points[p].tag);
      PutFloat(kelvotar_layout::At(kCalculated, i, p), points[p].calculated);
      PutFloat(kelvotar_layout::At(kWeight, i, p), points[p].weight);
    }
    if (Int(kCurveCount) <= i) SetCurveCount(i + 1);
  }
  // The name text; without the terminator when `terminate` is false (all 300 bytes used).
  void SetName(std::string_view text, bool terminate = true) {
    if (!block_) return;
    unsigned char* at = block_->data() + kelvotar_layout::kName;
    std::memset(at, terminate ? 0 : 'x', kelvotar_layout::kNameLength);
    std::memcpy(at, text.data(), std::min(text.size(), kelvotar_layout::kNameLength - (terminate ? 1 : 0)));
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
