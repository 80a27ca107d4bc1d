/*
 * Turns pairs of position and elevation into a point list and evaluates the ground height between
 * them. The file reader loads the text and leaves the parsing to the text reader. Nothing here
 * sorts the points, so the order InterpolateElevation relies on must come from the file.
 */
#include "io/topography_file.h"

#include <algorithm>
#include <cstdio>

#include "io/io_texts.h"
#include "io/plain_records.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

int ReadTopographyText(std::string_view text, std::vector<TopographyPoint>& points, ReadNotes* notes) {
  // Full capacity is allocated first because the callback writes by index; the list is then
  // shortened to the records stored.
  points.assign(kMaxTopographyPoints, TopographyPoint{});
  const PlainRecords r = ReadPlainRecords(
      text, 2, kMaxTopographyPoints, [](const float* v) { return AllFinite({v[0], v[1]}); },
      [&](int i, const float* v) { points[i] = TopographyPoint{v[0], v[1]}; });
  points.resize(static_cast<std::size_t>(r.stored));
  if (notes) {
    if (r.inFile > kMaxTopographyPoints) notes->NoteCut(io_texts::kItemTopography, r.inFile, kMaxTopographyPoints);
    if (r.notANumber) notes->endedEarly = true;
    notes->invalidPoints += r.invalid;
  }
  return r.stored;
}

int ReadTopographyFile(const std::filesystem::path& path, std::vector<TopographyPoint>& points,
                       ReadNotes* notes) {
  std::string text;
  if (!ReadTextFile(path, text)) return -1;
  return ReadTopographyText(text, points, notes);
}

float InterpolateElevation(const TopographyPoint* p, int n, float x) {
  // The half-open test never matches a pair with equal x, so the divisor is above 0. With points
  // (0, 10) and (10, 20), x = 4 gives 10 + 10 * 4 / 10 = 14.
  for (int k = 0; k + 1 < n; ++k)
    if (p[k].x <= x && x < p[k + 1].x)
      return p[k].elevation + (p[k + 1].elevation - p[k].elevation) * (x - p[k].x) / (p[k + 1].x - p[k].x);
  return x >= p[0].x ? p[n - 1].elevation : p[0].elevation;
}

bool TopographyEnabled(const Session& s) {
  return s.data.dataKind == DataKind::kSection && s.section.boundaryColumnCount > 0 && s.section.modelKind >= 7;
}

}  // namespace tavrin
