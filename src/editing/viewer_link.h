#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/viewer_link_state.h"

namespace tavrin {

// Layout of the block "DataCorrelation" that the data viewer reads (little-endian).
namespace viewer_block {
inline constexpr std::size_t kSize = 98548;
inline constexpr int kMaxPoints = 8192;
inline constexpr std::size_t kCount = 0;         // int32 number of points
inline constexpr std::size_t kX = 4;             // float32[8192]
inline constexpr std::size_t kY = 32772;         // float32[8192]
inline constexpr std::size_t kCode = 65540;      // 32-bit[8192], always 0
inline constexpr std::size_t kPlotCode = 98308;  // int32
inline constexpr std::size_t kXLabel = 98388;    // char[80], zero-terminated
inline constexpr std::size_t kYLabel = 98468;    // char[80], zero-terminated
inline constexpr std::size_t kLabelSize = 80;
}  // namespace viewer_block

// Hands x-y data to the data viewer: the points go into the shared block (created on first use
// and kept while the link lives), then the viewer program is started with the tag "-Tavrin".

// Creates the link's block if needed. False (and *error) when it cannot be created.
bool EnsureBlock(ViewerLink& link, std::string* error = nullptr);
// Writers of the block's fields; they do nothing before EnsureBlock succeeded. Index and
// count are kept inside the block's 8192 points, labels inside their 80 bytes.
void SetPoint(ViewerLink& link, int i, float x, float y);
void SetCount(ViewerLink& link, int n);
void SetPlotCode(ViewerLink& link, int code);
void SetLabels(ViewerLink& link, std::string_view xLabel, std::string_view yLabel);
// The block's bytes (nullptr before it exists), for readers of the hand-over.
const unsigned char* BlockBytes(const ViewerLink& link);

}  // namespace tavrin
