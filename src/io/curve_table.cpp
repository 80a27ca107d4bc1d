/*
 * Converts a table with a named header into the text of a three-column curve and carries the
 * standard deviations alongside. ConvertCurveTable finds the header, maps names to column indices,
 * collects the rows and only then writes the text, since the weights need the smallest deviation
 * of the whole table. TableDeviations later takes frequencies back out of that text, and
 * PointDeviations matches them with the points of the curve as held. Deviations stay in m/s until
 * that last step, which gives km/s.
 */
#include "io/curve_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "io/text_scanner.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

enum class Column { kNone, kFrequency, kVelocity, kStd, kWeight };

struct HeaderName {
  Column column = Column::kNone;
  bool kilometres = false;  // the header gives the velocity (or its deviation) in km/s
};

bool Blank(std::string_view line) { return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos; }

bool Comment(std::string_view line) {
  const size_t at = line.find_first_not_of(" \t\r\v\f");
  return at != std::string_view::npos && line[at] == '#';
}

// Precedence matters: a header such as "freq, vel" holds both a comma and a blank and must split
// at the comma. The header's delimiter is used for the data rows as well.
char Delimiter(std::string_view line) {
  if (line.find(',') != std::string_view::npos) return ',';
  if (line.find(';') != std::string_view::npos) return ';';
  if (line.find('\t') != std::string_view::npos) return '\t';
  return ' ';
}

// Blank-separated text never gives an empty field, as a run of white space counts as one gap. With
// another delimiter empty fields are kept, so "10,,5" gives three and the later columns keep their
// index.
std::vector<std::string> Fields(std::string_view line, char delimiter) {
  std::vector<std::string> out;
  // The trimming of delimited fields does not cover a carriage return, which would make Number
  // refuse the last field.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (delimiter == ' ') {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      const size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i > start) out.emplace_back(line.substr(start, i - start));
    }
    return out;
  }
  size_t start = 0;
  while (true) {
    const size_t end = line.find(delimiter, start);
    std::string_view f = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const size_t a = f.find_first_not_of(" \t\"'");
    const size_t b = f.find_last_not_of(" \t\"'");
    out.emplace_back(a == std::string_view::npos ? std::string_view{} : f.substr(a, b - a + 1));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Lower case, units in brackets or after the name taken apart: "Phase velocity (km/s)" is
// "phase_velocity" in km/s, "freq_hz" is "freq".
HeaderName Recognise(std::string name) {
  HeaderName h;
  std::string unit;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* open : {"(", "["}) {
    const size_t at = name.find(open);
    if (at != std::string::npos) {
      unit += name.substr(at);
      name.erase(at);
    }
  }
  std::string key;
  for (char c : name) key += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  while (!key.empty() && key.back() == '_') key.pop_back();
  while (!key.empty() && key.front() == '_') key.erase(0, 1);
  // At most one suffix is taken off. "vel_kmps" leaves the key "vel" and the unit "_kmps", whose
  // "km" sets kilometres; "vel_mps" leaves the same key with kilometres false.
  for (const char* suffix : {"_km_s", "_kmps", "_kms", "_m_s", "_mps", "_ms", "_hz"}) {
    const std::string s = suffix;
    if (key.size() > s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0) {
      unit += s;
      key.erase(key.size() - s.size());
      break;
    }
  }
  h.kilometres = unit.find("km") != std::string::npos;
  static const char* const kFrequency[] = {"frequency", "freq", "f", "hz"};
  static const char* const kVelocity[] = {"velocity", "phase_velocity", "phasevelocity", "phase_vel", "vel",
                                          "v", "vr", "c", "vphase", "phase"};
  static const char* const kStd[] = {"std", "sd", "stdev", "stddev", "std_dev", "sigma", "uncertainty",
                                     "error", "err", "velocity_std", "std_velocity", "vel_std", "dc"};
  static const char* const kWeight[] = {"weight", "w", "quality"};
  auto in = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* k) { return key == k; });
  };
  if (in(kFrequency)) h.column = Column::kFrequency;
  else if (in(kVelocity)) h.column = Column::kVelocity;
  else if (in(kStd)) h.column = Column::kStd;
  else if (in(kWeight)) h.column = Column::kWeight;
  return h;
}

// The whole field must be a number: "12" passes and "12m" does not, while "nan" and "inf" do, so
// true does not mean a finite value. strtod follows the locale, so the C locale must be set before
// the call.
bool Number(const std::string& field, double& out) {
  if (field.empty()) return false;
  char* end = nullptr;
  out = std::strtod(field.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

std::optional<CurveTable> ConvertCurveTable(std::string_view text) {
  LineSplitter lines(text);
  std::string_view line;
  while (lines.Next(line) && (Blank(line) || Comment(line))) {
  }
  if (Blank(line) || Comment(line)) return std::nullopt;
  const int headerLine = lines.lineNumber();
  const char delimiter = Delimiter(line);
  const auto names = Fields(line, delimiter);
  ScopedCLocale c;
  // -1 means the column is absent; the first column of a kind wins over later ones.
  int frequency = -1, velocity = -1, deviation = -1, weight = -1;
  bool velocityKm = false, anyName = false, anyNumber = false;
  for (size_t i = 0; i < names.size(); ++i) {
    double x = 0;
    anyNumber = anyNumber || Number(names[i], x);
    const HeaderName h = Recognise(names[i]);
    const int index = static_cast<int>(i);
    switch (h.column) {
      case Column::kFrequency: if (frequency < 0) frequency = index; break;
      case Column::kVelocity:
        if (velocity < 0) {
          velocity = index;
          velocityKm = h.kilometres;
        }
        break;
      case Column::kStd: if (deviation < 0) deviation = index; break;
      case Column::kWeight: if (weight < 0) weight = index; break;
      case Column::kNone: break;
    }
    anyName = anyName || h.column != Column::kNone;
  }
  // A line of numbers is data, not a header; a header must name at least one curve column.
  if (anyNumber || !anyName) return std::nullopt;
  CurveTable t;
  if (frequency < 0 || velocity < 0) {
    std::string listed;
    for (const auto& n : names) listed += (listed.empty() ? "" : ", ") + n;
    // With velocity alone missing this stays false; the non-empty columns text is what makes
    // usable() false.
    t.missingFrequency = frequency < 0;
    t.columns = listed;
    return t;
  }
  t.hasStd = deviation >= 0;
  // A deviation column takes precedence, and a weight column beside it is then ignored.
  t.hasWeight = weight >= 0 && !t.hasStd;
  // The unit in the velocity header decides for the deviations too: 0.25 km/s becomes 250 m/s, and
  // a deviation of 0.005 becomes 5 m/s.
  const double scale = velocityKm ? 1000.0 : 1.0;
  struct Row {
    double f, v, s, w;
    bool ok, blank;
  };
  std::vector<Row> rows;
  double smallest = INFINITY;
  while (lines.Next(line)) {
    if (Blank(line) || Comment(line)) {
      rows.push_back({0, 0, NAN, 0, false, true});
      continue;
    }
    const auto fields = Fields(line, delimiter);
    Row r{0, 0, NAN, 1.0, true, false};
    auto get = [&](int col, double& out) {
      return col >= 0 && col < static_cast<int>(fields.size()) && Number(fields[col], out);
    };
    r.ok = get(frequency, r.f) && get(velocity, r.v);
    r.v *= scale;
    if (r.ok && t.hasStd) {
      r.ok = get(deviation, r.s) && std::isfinite(r.s) && r.s >= 0;
      r.s *= scale;
      if (r.ok && r.s > 0) smallest = std::min(smallest, r.s);
    } else if (r.ok && t.hasWeight) {
      r.ok = get(weight, r.w);
    }
    rows.push_back(r);
  }
  // The header's own line stays a comment so that line numbers in messages match the file.
  for (int i = 0; i < headerLine; ++i) t.curveText += "#\n";
  for (const Row& r : rows) {
    // A row without a point still gives one line and one NaN entry, so the lines and stdMps keep
    // in step with the rows.
    if (!r.ok) {
      t.curveText += r.blank ? "#\n" : "x\n";
      t.stdMps.push_back(NAN);
      continue;
    }
    double w = r.w;
    // With deviations of 2 and 4 m/s the weights are 1 and (2/4)^2 = 0.25. If no deviation is
    // above 0, smallest stays infinite and each point weighs 1.
    if (t.hasStd) w = r.s > 0 && std::isfinite(smallest) ? (smallest / r.s) * (smallest / r.s) : 1.0;
    // Printed as read: the curve reader decides what is a valid point.
    t.curveText += Printf("%.9g %.9g %.9g\n", r.f, r.v, w);
    t.stdMps.push_back(r.s);
  }
  return t;
}

std::vector<FrequencyDeviation> TableDeviations(const CurveTable& table) {
  std::vector<FrequencyDeviation> out;
  if (!table.usable() || !table.hasStd) return out;
  // The converted text holds one line per line of the file, the header's among them.
  int headerLines = 0;
  for (std::string_view l = table.curveText; !l.empty() && l.substr(0, 2) == "#\n"; l.remove_prefix(2)) ++headerLines;
  LineSplitter lines(table.curveText);
  std::string_view line;
  std::size_t row = 0;
  while (lines.Next(line)) {
    if (lines.lineNumber() <= headerLines) continue;
    const std::size_t at = row++;
    if (at >= table.stdMps.size() || !std::isfinite(table.stdMps[at])) continue;
    TextScanner in(line);
    float f = 0;
    // The frequency comes from the same text the curve reader gets, as a float, because
    // PointDeviations compares with ==.
    if (in.Float(f)) out.push_back({f, table.stdMps[at]});
  }
  return out;
}

std::vector<double> PointDeviations(std::span<const FrequencyDeviation> given, std::span<const float> frequencies,
                                    double fallback) {
  std::vector<double> out(frequencies.size(), fallback);
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    double sum = 0;
    int count = 0;
    // Two deviations of 10 and 20 m/s at one frequency give (0.010 + 0.020) / 2 = 0.015 km/s; the
    // fallback is used unscaled and must be in km/s already.
    for (const FrequencyDeviation& g : given)
      if (g.frequencyHz == frequencies[i]) {
        sum += g.stdMps * 0.001;  // km/s, as the curve is held
        ++count;
      }
    if (count > 0) out[i] = sum / count;
  }
  return out;
}

}  // namespace tavrin
