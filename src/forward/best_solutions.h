#pragma once

// The store of best four-layer solutions: its text file, its commands, and the model display.
// File: one solution per line, four S velocities (km/s), three thicknesses (km) and the RMSE
// (km/s), written " %f  %f  %f  %f  %f  %f  %f %f \n" and read with "%f%f%f%f%f%f%f%f".
#include <filesystem>
#include <string>

#include "core/analysis_data.h"
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// Reads solutions until the end of the file, the first incomplete line, or kMaxBestSolutions;
// the half-space slot of every thickness row becomes 99 km. Replaces the store's solutions and
// bestCount. Returns the number read, or -1 when the file cannot be opened (store unchanged).
int ReadBestSolutions(const std::filesystem::path& path, BestSolutionStore& store);
// The text of the bestCount solutions (cut to the store's capacity).
std::string FormatBestSolutions(const BestSolutionStore& store);
// Writes the store atomically; false (previous file untouched) when it cannot be written.
bool WriteBestSolutions(const std::filesystem::path& path, const BestSolutionStore& store,
                        std::string* error = nullptr);

// "Read and plot best solutions": reads a file only while the store is empty, then shows all
// models (display mode 5). Returns the number of solutions held, -1 when cancelled or unreadable.
int ReadBestSolutionsCommand(Session& s, Host& host);
// "Save best solutions". Returns the number written, -1 when cancelled or unwritable.
int SaveBestSolutionsCommand(Session& s, Host& host);
// "Select model": one stored solution becomes the four-layer solver model. Returns the index,
// or -1 when cancelled or the index holds no solution.
int SelectModelCommand(Session& s, Host& host);
// "Plot velocity structure": the current model display (mode 4), as "Show velocity model".
int PlotVelocityStructureCommand(Session& s, Host& host);

}  // namespace tavrin
