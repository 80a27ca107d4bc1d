/*
 * Repeats a section inversion from perturbed input and reports how widely the velocities of the
 * cells spread. SectionEnsembleOptions reads the run count and the seed; WriteSectionEnsemble then
 * needs the finished section in the session and, separately, the model the inversion began from.
 * The band is printed, stored in the session, written as a CSV table and drawn, in that order,
 * because the picture asks the session for its widths. ReadBandTable is the way back: it recovers
 * the relative widths from the table by the column names that BandTable writes.
 */
#include "cli/analyze2d_ensemble.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <type_traits>

#include "cli/progress.h"
#include "display/picture_file.h"
#include "display/section_picture.h"
#include "inversion/ensemble.h"
#include "inversion/section_ensemble.h"
#include "io/text_scanner.h"
#include "platform/text_output.h"

namespace tavrin::cli {

// Both outputs are reset to 0 runs and seed 1 before an option is read, so they are overwritten
// even when the result is false.
bool SectionEnsembleOptions(const Args& a, int& runs, int& seed) {
  runs = 0;
  seed = 1;
  if (!a.GetInt("ensemble", runs) || !a.GetInt("seed", seed)) return false;
  if (runs < 0 || runs > 10000) {
    std::cerr << "error: --ensemble must lie between 0 and 10000\n";
    return false;
  }
  return true;
}

namespace {

// Position plus half the spread, in metres along the line: a position of 10 and a spread of 24
// give 22.
double Midpoint(const SectionModel& sec, int k) { return sec.curvePosition[k] + 0.5 * sec.curveSpread[k]; }

// Layers down, at most 12 columns across: the relative width of each cell's band in per cent.
void PrintBandWidths(const SectionModel& sec, const SectionEnsembleResult& e) {
  const int shown = std::min(e.columns, 12);
  std::vector<int> pick;
  // Spreads the picks evenly with truncating division, first and last column included: 30 columns
  // give 0, 2, 5, 7, 10 and so on to 29. A single column is handled apart because shown - 1 would
  // divide by zero.
  for (int c = 0; c < shown; ++c) pick.push_back(shown == 1 ? 0 : c * (e.columns - 1) / (shown - 1));
  std::printf("# 5-95 %% band width / median (%%): layers down, columns at their midpoints across\n");
  std::printf("%8s", "layer");
  for (int k : pick) std::printf(" %7.1f", Midpoint(sec, k));
  std::printf("\n");
  for (int l = 0; l < e.layers; ++l) {
    std::printf("%8d", l + 1);
    for (int k : pick) {
      const double w = e.RelativeWidth(k, l);
      if (std::isfinite(w)) std::printf(" %7.1f", w * 100.0);
      else std::printf(" %7s", "-");
    }
    std::printf("\n");
  }
}

std::string BandTable(const SectionModel& sec, const SectionEnsembleResult& e, const std::string& line, int seed) {
  std::string text = Printf("# 5-95 %% band of every cell of %s_2d.pvs: %d runs (seed %d), %d failed and left out\n",
                            line.c_str(), e.runs, seed, e.failed);
  text += "curve,midpoint_m,layer,top_m,bottom_m,vs_mps,vs_p05_mps,vs_p50_mps,vs_p95_mps,relative_width\n";
  // A non-finite value becomes an empty field, which ReadBandTable accepts as a cell without a
  // width.
  const auto number = [](double v, const char* format) { return std::isfinite(v) ? Printf(format, v) : std::string(); };
  for (int k = 0; k < e.columns; ++k)
    for (int l = 0; l < e.layers; ++l) {
      const std::size_t c = e.Cell(k, l);
      // Elevations become depths below the column's own surface: boundaries at 12.0 and 9.5 put
      // the top of layer 2 at 2.5 m.
      const double top = sec.boundaryElevation[k][0] - sec.boundaryElevation[k][l];
      // The deepest layer has no lower boundary, so its field stays empty.
      const std::string bottom =
          l + 1 < e.layers ? Printf("%.3f", sec.boundaryElevation[k][0] - sec.boundaryElevation[k][l + 1]) : "";
      // The column index is written from 0 but the layer from 1; ReadBandTable undoes this with l
      // - 1. Velocities are held in km/s and written in m/s.
      AppendPrintf(text, "%d,%.3f,%d,%.3f,%s,%.2f,%s,%s,%s,%s\n", k, Midpoint(sec, k), l + 1, top + 0.0,
                   bottom.c_str(), sec.columnVs[k][l] * 1000.0, number(e.p05[c] * 1000.0, "%.2f").c_str(),
                   number(e.median[c] * 1000.0, "%.2f").c_str(), number(e.p95[c] * 1000.0, "%.2f").c_str(),
                   number(e.RelativeWidth(k, l), "%.4f").c_str());
    }
  return text;
}

}  // namespace

int WriteSectionEnsemble(Session& s, const SectionModel& start, const std::vector<double>& finalRmse, const Args& a,
                         int runs, int seed, const std::filesystem::path& out, const std::string& stem) {
  const SectionModel& sec = s.section;
  EnsembleSettings settings;
  settings.runs = runs;
  // A negative seed is accepted and wraps modulo 2^64, so -1 still names one repeatable sequence.
  settings.seed = static_cast<std::uint64_t>(seed);
  const std::vector<double> sigma = SectionCurveDeviations(sec, finalRmse);
  const auto started = std::chrono::steady_clock::now();
  SectionEnsembleResult e;
  // The joint form counts its runs, the per-curve form its columns.
  ProgressBar bar;
  const bool perCurve = a.Has("per-curve");
  const int steps = perCurve ? sec.curveCount : runs;
  const auto progress = [&](int done) {
    bar.Show(done, steps, Printf(perCurve ? "ensemble: %d of %d columns" : "ensemble: %d of %d runs", done, steps));
    return true;
  };
  if (a.Has("per-curve")) {
    // The 1D inversion of every column as "Inversion (2D)" ran it, each from its initial column.
    InversionRun run = InversionRunFrom(s.inversion, s.data);
    run.alpha = 0.2;
    run.beta = 1.0;
    double v = 0.0;
    // The changes stay in the local run, so the session's own alpha and beta are untouched; a
    // value that GetNumber refuses leaves the default above in place.
    if (a.Has("alpha") && a.GetNumber("alpha", v)) run.alpha = v;
    if (a.Has("beta") && a.GetNumber("beta", v)) run.beta = v;
    e = RunPerCurveEnsemble(start, s.data, run, s.inversion.options, sigma, settings, progress);
  } else {
    e = RunJointEnsemble(start, s.data, s.inversion.options, sigma, settings, progress);
  }
  bar.Finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("# ensemble of %d runs (seed %d) in %.2f s%s\n", runs, seed, seconds,
              e.failed ? Printf(", %d failed and left out", e.failed).c_str() : "");
  bool anyBand = false;
  // One finite 5 % value is enough to go on. Without one the function ends before the band is
  // stored or a file is written.
  for (float v : e.p05) anyBand = anyBand || std::isfinite(v);
  if (!anyBand) {
    std::cerr << "error: every run of the ensemble failed\n";
    return 1;
  }
  PrintBandWidths(sec, e);
  KeepSectionBand(e, sec, s.inversion);
  const auto table = out / (stem + "_2d_band.csv");
  std::string error;
  // A table that cannot be written fails the command, while a missing picture below is only noted
  // and still returns 0.
  if (!SaveFileAtomically(table, BandTable(sec, e, stem, seed), &error)) {
    std::cerr << "error: cannot write " << table.string() << ": " << error << "\n";
    return 1;
  }
  std::printf("# band %s\n", table.string().c_str());
  std::vector<float> widths;
  SectionPictureOptions options;
  options.lineId = stem;
  // The options hold a pointer to a vector that is still empty; SectionBandWidths fills it in the
  // condition below, before WritePicture draws, so the two calls must keep that order.
  options.bandWidth = &widths;
  const auto picture = out / (stem + "_2d_band.svg");
  if (SectionBandWidths(s, widths) &&
      WritePicture(picture, [&](Canvas& c) { return DrawSectionPicture(s, c, options, nullptr, &error) == 0; }, &error))
    std::printf("# band picture %s\n", picture.string().c_str());
  else
    std::cerr << "note: no band picture: " << error << "\n";
  return 0;
}

namespace {

// Empty fields are kept, so "a,,b" gives three and a trailing comma adds an empty last one. The
// views point into the line and are valid no longer than its text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t comma = line.find(',', at);
    out.push_back(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return out;
    at = comma + 1;
  }
}

// The whole field as one number.
template <typename T>
bool Whole(std::string_view field, T& out) {
  TextScanner in(field);
  bool ok = false;
  // The branch not taken is discarded at compile time, so Int is compiled for int alone.
  if constexpr (std::is_same_v<T, int>) ok = in.Int(out);
  else ok = in.Float(out);
  return ok && in.AtEndOfText();
}

}  // namespace

bool ReadBandTable(std::string_view text, int columns, int layers, std::vector<float>& widths, int* skipped,
                   std::string* error) {
  // Negative sizes are raised to 0 first, since the cast would turn them into huge counts.
  widths.assign(static_cast<std::size_t>(std::max(columns, 0)) * static_cast<std::size_t>(std::max(layers, 0)), NAN);
  int bad = 0, cells = 0;
  std::size_t curveAt = 0, layerAt = 0, widthAt = 0;
  bool header = false;
  LineSplitter lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = Fields(line);
    if (!header) {
      const auto find = [&](std::string_view name) {
        // A missing name yields f.size(), which the test below recognises.
        return static_cast<std::size_t>(std::find(f.begin(), f.end(), name) - f.begin());
      };
      curveAt = find("curve"), layerAt = find("layer"), widthAt = find("relative_width");
      if (curveAt >= f.size() || layerAt >= f.size() || widthAt >= f.size()) {
        if (error) *error = "no header line with the columns curve, layer and relative_width";
        return false;
      }
      header = true;
      continue;
    }
    int k = -1, l = -1;
    float w = NAN;
    // The length test must come first, as a short row would otherwise be indexed past its end.
    if (std::max({curveAt, layerAt, widthAt}) >= f.size() || !Whole(f[curveAt], k) || !Whole(f[layerAt], l) ||
        k < 0 || k >= columns || l < 1 || l > layers || (!f[widthAt].empty() && !Whole(f[widthAt], w))) {
      ++bad;
      continue;
    }
    // With 5 layers, column 2 and layer 3 land at 2 * 5 + 2 = 12. A negative width is stored as
    // NaN, and a repeated cell keeps its last row.
    widths[static_cast<std::size_t>(k) * layers + (l - 1)] = std::isfinite(w) && w >= 0.0f ? w : NAN;
    ++cells;
  }
  if (skipped) *skipped = bad;
  if (!header || cells == 0) {
    if (error) *error = header ? "no row of the table names a cell of the section" : "no header line";
    return false;
  }
  return true;
}

}  // namespace tavrin::cli
