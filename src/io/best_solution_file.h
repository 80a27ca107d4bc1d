#pragma once

// The file of best four-layer solutions: one solution per line, four S velocities (km/s), three
// thicknesses (km) and the RMSE (km/s), written " %f  %f  %f  %f  %f  %f  %f %f \n" and read
// with "%f%f%f%f%f%f%f%f".
#include <filesystem>
#include <string>

#include "core/analysis_data.h"
#include "io/read_notes.h"

namespace tavrin {

// Reads solutions until the end of the file, the first incomplete line, or kMaxBestSolutions;
// the half-space slot of every thickness row becomes 99 km. Replaces the store's solutions and
// bestCount. A solution holding a value that is not a number, a velocity or thickness not above
// 0, or a negative RMSE is left out and counted in notes->invalidPoints. Returns the number
// read, or -1 when the file cannot be opened (store unchanged).
int ReadBestSolutions(const std::filesystem::path& path, BestSolutionStore& store, ReadNotes* notes = nullptr);
// The text of the bestCount solutions (cut to the store's capacity).
std::string FormatBestSolutions(const BestSolutionStore& store);
// Writes the store atomically; false (previous file untouched) when it cannot be written.
bool WriteBestSolutions(const std::filesystem::path& path, const BestSolutionStore& store,
                        std::string* error = nullptr);

}  // namespace tavrin
