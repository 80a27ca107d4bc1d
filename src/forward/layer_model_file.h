#pragma once

// Text files of a layered model for forward calculations, one layer per line:
//   thickness_m  vs_m/s  [vp_m/s  density_g/cm3]
// the last line being the half-space (its thickness is read but ignored). A line without Vp and
// density takes them from Vs by the program's default relations. Blank lines and lines starting
// with '#' are skipped; anything after the fourth number on a line is an error.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis_data.h"

namespace tavrin {

// A model in the solver's units: km, km/s, g/cm3, top layer first.
struct LayerModelText {
  std::vector<SolverLayer> layers;
  std::vector<double> vp;
  std::vector<double> density;
};

// Parses the text. False with *error (line number and reason) on a malformed line, a
// non-positive value (the half-space thickness excepted), fewer than 2 or more than 99 layers.
bool ParseLayerModel(std::string_view text, LayerModelText& out, std::string* error);
bool ReadLayerModel(const std::filesystem::path& path, LayerModelText& out, std::string* error);

// A list of frequencies in Hz, one per line ('#' comments allowed), at most maxCount.
bool ParseFrequencyList(std::string_view text, size_t maxCount, std::vector<float>& out,
                        std::string* error);

}  // namespace tavrin
