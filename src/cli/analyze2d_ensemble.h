#pragma once

// The uncertainty band of analyze2d: the line's inversion repeated from perturbed curves and
// starting models, the band of every cell printed, saved as a table and drawn as a second
// section picture.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "core/session.h"

namespace tavrin::cli {

// "--ensemble N" (0: none) and "--seed S"; false with the reason on stderr.
bool SectionEnsembleOptions(const Args& a, int& runs, int& seed);

// Runs the ensemble from `start` (the curves and the initial model the inversion began from),
// with each curve's final RMSE (km/s, -1 where it failed) as its noise, keeps the band in the
// session and writes LINE_2d_band.csv and LINE_2d_band.svg in `out`. Returns the exit status.
int WriteSectionEnsemble(Session& s, const SectionModel& start, const std::vector<double>& finalRmse, const Args& a,
                         int runs, int seed, const std::filesystem::path& out, const std::string& stem);

// Reads the relative widths of a LINE_2d_band.csv into `widths` for a section of `columns`
// columns of `layers` layers (cell k * layers + l; NaN where the table has none). Rows naming a
// cell outside the section, or that cannot be read, are skipped and counted in *skipped. False,
// with *error, when the text has no header with the curve, layer and relative_width columns or
// no row for any cell.
bool ReadBandTable(std::string_view text, int columns, int layers, std::vector<float>& widths, int* skipped,
                   std::string* error);

}  // namespace tavrin::cli
