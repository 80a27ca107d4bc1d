#pragma once

#include <vector>

namespace tavrin {

struct DepthN {
  float depth = 0.0f;  // m
  float n = 0.0f;
};

// One borehole N-value profile: pairs of depth (m) and SPT N-value at a position on the line.
struct NValueProfile {
  int pointCount = 0;
  float position = 0.0f;  // m
  std::vector<DepthN> points;  // capacity() pairs allocated
  int capacity = 0;

  NValueProfile() = default;
  explicit NValueProfile(int pairs) { Reallocate(pairs); }

  // Reallocates storage to `pairs` pairs (pointCount is reset to 0).
  void Reallocate(int pairs) {
    if (pairs < 0) pairs = 0;
    points.assign(static_cast<std::size_t>(pairs), DepthN{});
    capacity = pairs;
    pointCount = 0;
  }
  // Copying a profile reallocates the pairs to the source's count.
  void CopyFrom(const NValueProfile& src) {
    Reallocate(src.pointCount);
    position = src.position;
    pointCount = src.pointCount;
    for (int i = 0; i < src.pointCount; ++i) points[i] = src.points[i];
  }
};

}  // namespace tavrin
