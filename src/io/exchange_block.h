#pragma once

// The shared block "KelvotarData" through which the refraction program hands a section over:
// 811616 bytes of little-endian 4-byte values, per-curve arrays of 101 curves x 401 points.
//      0 int    status returned to the caller
//     40 float  section length handed to the guided procedure
//     80 int    number of curves
//     84 int    [101] points per curve
//    488 float  [101] curve position (m)         892 float [101] spread (m)
//   1296 float  [101][401] frequency (Hz)     163300 float [101][401] phase velocity (m/s)
// 325304 int    [101][401] tag                487308 float [101][401] calculated velocity (m/s)
// 649312 float  [101][401] weight             811316 char  [300] name text (zero-terminated)
// The block is written by another program: every count is checked against the layout and the
// section's capacities before use.
#include <cstddef>
#include <string>

#include "core/session.h"
#include "io/read_notes.h"
#include "io/section_file.h"

namespace tavrin {

inline constexpr const char* kExchangeBlockName = "KelvotarData";

namespace exchange {
inline constexpr std::size_t kSize = 811616;
inline constexpr std::size_t kStatus = 0;
inline constexpr std::size_t kSectionLength = 40;
inline constexpr std::size_t kCurveCount = 80;
inline constexpr std::size_t kPointCounts = 84;
inline constexpr std::size_t kPositions = 488;
inline constexpr std::size_t kSpreads = 892;
inline constexpr std::size_t kFrequency = 1296;
inline constexpr std::size_t kVelocity = 163300;
inline constexpr std::size_t kTag = 325304;
inline constexpr std::size_t kCalculated = 487308;
inline constexpr std::size_t kWeight = 649312;
inline constexpr std::size_t kName = 811316;
inline constexpr std::size_t kNameLength = 300;
inline constexpr int kCurves = 101;
inline constexpr int kPoints = 401;
// Byte offset of point p of curve c inside one of the per-point arrays.
inline constexpr std::size_t PointOffset(std::size_t array, int c, int p) {
  return array + (static_cast<std::size_t>(c) * kPoints + static_cast<std::size_t>(p)) * 4;
}
}  // namespace exchange

// Creates or opens the named block and maps it into the section (it stays mapped until the
// section is released). Returns 1 when mapped now, 0 when it was already mapped, -1 when it
// cannot be created or mapped (*error says why).
int MapExchangeBlock(SectionGrid& g, std::string* error = nullptr,
                     const std::string& name = kExchangeBlockName);

// Takes the curves of the mapped block into the section. With dataType 3 the section keeps its
// observed curves and each point takes the tag, calculated velocity and weight of the first
// block point within 0.01 Hz of its frequency (tag 1, 0 and 1.0 when none is). Recomputes the
// extents and copies the name text. Returns the block's status, or -1 when no block is mapped.
int ReadExchangeBlock(SectionGrid& g, std::string* nameText, ReadNotes* notes = nullptr);
// The same from the bytes of a block; a block shorter than the layout is refused (-1).
int ReadExchangeBytes(SectionGrid& g, const unsigned char* block, std::size_t size,
                      std::string* nameText, ReadNotes* notes = nullptr);
// The section length the block gives the guided procedure (0 when no block is mapped).
float ExchangeSectionLength(const SectionGrid& g);

// Curve, elevation and column-velocity extents used for plotting.
void RecomputeSectionExtents(SectionGrid& g);

// What the first redraw after a "MASW2D" start hands to the guided procedure.
struct ExchangeHandOver {
  int status = -1;
  float sectionLength = 0.0f;
  std::string nameText;
  std::string message;  // "# of curves = %d \n", prepared for the procedure to show
};

}  // namespace tavrin
