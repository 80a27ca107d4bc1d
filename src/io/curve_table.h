#pragma once

// Curves exported by other surface-wave tools: a CSV or whitespace table whose first line is a
// header naming its columns in any order: frequency (Hz), phase velocity (m/s, or km/s when the
// header says so), and optionally a standard deviation of the velocity (same unit) or a weight.
// The table is turned into the text of a three-column curve file, so that every rule of that
// reader (skipped lines, invalid values, sorting, merging) applies to it unchanged.
//
// A standard deviation becomes the point's weight as the least squares expect it, the inverse
// of the variance scaled so that the best point weighs 1: w = (s_min / s)^2, s_min the smallest
// standard deviation above 0 in the file; a deviation of 0 weighs 1 and one that is missing,
// negative or not a number leaves the line without a point.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

struct CurveTable {
  std::string curveText;       // "frequency velocity weight" lines in Hz and m/s, line for line
  std::vector<double> stdMps;  // the standard deviation of each data line (m/s), NaN without
  bool hasStd = false;
  bool hasWeight = false;
  // The header names columns but not the ones needed: `columns` lists what it names.
  bool missingFrequency = false;
  std::string columns;
  bool usable() const { return columns.empty(); }
};

// nullopt when the first line that holds anything (comments '#' aside) is not a header naming
// a curve column; then the text is no table (a plain curve file or something else).
std::optional<CurveTable> ConvertCurveTable(std::string_view text);

// A standard deviation given for one frequency of a curve: Hz as the curve reader reads it, m/s.
struct FrequencyDeviation {
  float frequencyHz = 0.0f;
  double stdMps = 0.0;
};

// The deviations of a table's data lines that hold one.
std::vector<FrequencyDeviation> TableDeviations(const CurveTable& table);

// The standard deviation (km/s) of each point of a curve as held, `frequencies` its points:
// the mean of the deviations given at that very frequency (the reader merges equal
// frequencies into one point), `fallback` where none is given.
std::vector<double> PointDeviations(std::span<const FrequencyDeviation> given, std::span<const float> frequencies,
                                    double fallback);

}  // namespace tavrin
