/*
 * Parses layered models and frequency lists from text, turning m and m/s into the solver's km and
 * km/s. ForEachLine splits the text and hands each line with content to a lambda, which reads it
 * through Numbers and notes a reason when it refuses it. The first refusal stops the parse, and
 * Fail passes the reason to the caller. Output is filled line by line, so after a failure it may
 * hold the lines accepted so far.
 */
#include "forward/layer_model_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/conversions.h"
#include "forward/secular.h"

namespace tavrin {
namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Numbers of one line, read with from_chars (no locale involved). False when a field is not a
// number or there are more than maxCount of them.
bool Numbers(std::string_view line, size_t maxCount, std::vector<double>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    if (i >= line.size()) break;
    if (out.size() == maxCount) return false;
    double v = 0.0;
    const char* first = line.data() + i;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, line.data() + line.size(), v);
    // from_chars also reads "inf" and "nan"; the finite test turns them away.
    if (ec != std::errc() || !std::isfinite(v)) return false;
    const size_t end = static_cast<size_t>(ptr - line.data());
    // A number has to end at a blank or at the line's end, so "12abc" and "1,5" are errors instead
    // of 12 and 1.
    if (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
      return false;
    out.push_back(v);
    i = end;
  }
  return true;
}

// A '#' counts only as the first character after blanks; a comment behind the numbers makes the
// line malformed.
bool Skippable(std::string_view line) {
  const size_t p = line.find_first_not_of(" \t\r");
  return p == std::string_view::npos || line[p] == '#';
}

template <class OnLine>
bool ForEachLine(std::string_view text, OnLine onLine) {
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // Skipped lines are counted too, so the number in a message matches the file.
    ++number;
    const std::string_view line = text.substr(pos, end - pos);
    if (!Skippable(line) && !onLine(number, line)) return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

bool ParseLayerModel(std::string_view text, LayerModelText& out, std::string* error) {
  out = LayerModelText{};
  std::vector<double> v;
  std::vector<int> lineOf;
  std::string why;
  const bool ok = ForEachLine(text, [&](int number, std::string_view line) {
    if (!Numbers(line, 4, v) || (v.size() != 4 && v.size() != 2)) {
      why = "line " + std::to_string(number) +
            ": expected two numbers (thickness m, Vs m/s) or four (and Vp m/s, density g/cm3)";
      return false;
    }
    if (v.size() == 2) {
      // Vp and density left out: the program's default relations fill them in.
      static const auto defaults = std::make_unique<AnalysisData>();
      const float vp = VpFromVs(*defaults, static_cast<float>(v[1] * 0.001));
      // Back to m/s, because all velocities are scaled by 0.001 below.
      v.push_back(vp * 1000.0);
      v.push_back(DensityFromVp(vp));
    }
    if (out.layers.size() == static_cast<size_t>(kSolverLayerCapacity)) {
      why = "more than " + std::to_string(kSolverLayerCapacity) + " layers";
      return false;
    }
    // SolverLayer takes the velocity first, the text the thickness: "10 300" becomes {0.3, 0.01}.
    out.layers.push_back({v[1] * 0.001, v[0] * 0.001});
    out.vp.push_back(v[2] * 0.001);
    out.density.push_back(v[3]);
    lineOf.push_back(number);
    return true;
  });
  if (!ok) return Fail(error, why);
  const size_t n = out.layers.size();
  if (n < 2)
    return Fail(error, "a model needs at least one layer over the half-space (2 lines), found " +
                           std::to_string(n));
  // The checks wait until all lines are read, since only then is it known which one is the
  // half-space. lineOf leads from a layer back to its line.
  for (size_t i = 0; i < n; ++i) {
    const bool halfSpace = i + 1 == n;
    if ((!halfSpace && !(out.layers[i].thickness > 0)) || !(out.layers[i].vs > 0) ||
        !(out.vp[i] > 0) || !(out.density[i] > 0))
      return Fail(error, "line " + std::to_string(lineOf[i]) + ": values must be positive" +
                             (halfSpace ? " (the half-space thickness excepted)" : ""));
  }
  return true;
}

bool ReadLayerModel(const std::filesystem::path& path, LayerModelText& out, std::string* error) {
  // Binary mode may leave carriage returns in the text; the parser treats them as blanks.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open file " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  if (!ParseLayerModel(s.str(), out, error)) {
    if (error) *error = path.string() + ": " + *error;
    return false;
  }
  return true;
}

// Order and duplicates are kept as given, and a text without entries succeeds with an empty list.
bool ParseFrequencyList(std::string_view text, size_t maxCount, std::vector<float>& out,
                        std::string* error) {
  out.clear();
  std::vector<double> v;
  std::string why;
  const bool ok = ForEachLine(text, [&](int number, std::string_view line) {
    if (!Numbers(line, 1, v) || v.size() != 1 || !(v[0] > 0)) {
      why = "line " + std::to_string(number) + ": expected one positive frequency (Hz)";
      return false;
    }
    if (out.size() == maxCount) {
      why = "more than " + std::to_string(maxCount) + " frequencies";
      return false;
    }
    out.push_back(static_cast<float>(v[0]));
    return true;
  });
  return ok || Fail(error, why);
}

}  // namespace tavrin
