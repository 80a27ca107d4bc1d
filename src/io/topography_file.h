#pragma once

// Ground-surface topography: records of horizontal position and elevation (both m), read by the
// plain record rule of io/plain_records.h. It is not kept: loading it raises the boundaries of
// every column of the section by the ground elevation at the column, once per load.
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "io/read_notes.h"

namespace tavrin {

struct TopographyPoint {
  float x = 0.0f;          // m along the line
  float elevation = 0.0f;  // m
};

// Reads at most 1000 points; a point with a value that is not a number is dropped and counted.
// Returns the points read, -1 when the file cannot be opened.
int ReadTopographyFile(const std::filesystem::path& path, std::vector<TopographyPoint>& points,
                       ReadNotes* notes = nullptr);
int ReadTopographyText(std::string_view text, std::vector<TopographyPoint>& points,
                       ReadNotes* notes = nullptr);

// Linear interpolation between points given in ascending x; beyond the last point its
// elevation, before the first the first one's. n must be at least 1.
float InterpolateElevation(const TopographyPoint* points, int n, float x);

// "Open topography data" is enabled in a multi-curve analysis with boundary columns and a
// model kind of at least 7.
bool TopographyEnabled(const Session& s);

}  // namespace tavrin
