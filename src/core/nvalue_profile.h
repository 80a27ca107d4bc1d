#pragma once

#include <algorithm>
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
  // A count beyond the source's storage is not trusted: only stored pairs are copied.
  void CopyFrom(const NValueProfile& src) {
    const int n = std::clamp(src.pointCount, 0, static_cast<int>(src.points.size()));
    Reallocate(n);
    position = src.position;
    pointCount = n;
    for (int i = 0; i < n; ++i) points[i] = src.points[i];
  }
};

}  // namespace tavrin
