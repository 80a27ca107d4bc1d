/*
 * Any bytes as topography text; the points read then serve elevation lookups.
 */
#include <vector>

#include "core/session.h"
#include "fuzz_support.h"
#include "io/topography_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TopographyPoint> points;
  ReadNotes notes;
  const int n = ReadTopographyText(fuzz::Text(data, size), points, &notes);
  // Runs only when points were read; x reaches 1e30 either way, far beyond ordinary distances.
  if (n > 0)
    for (float x : {-1.0e30f, 0.0f, 50.0f, 1.0e30f}) InterpolateElevation(points.data(), n, x);
  return 0;
}
