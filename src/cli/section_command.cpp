// tavrin-cli section FILE.pvs: reads a multi-curve file as "Open phase velocity curves as a
// Kelvotar file" does, edits its curves with the band, median filter and smoothing commands when
// asked, smooths its Vs grid with the velocity-model commands, reports the grid's smoothness and
// the RMSE of the grid's curves against all the data, prints what it holds (with --values its Vs
// grid), and writes it back with the save command's writer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/cli.h"
#include "core/session.h"
#include "editing/curve_smoothing.h"
#include "editing/curve_smoothing_command.h"
#include "editing/frequency_band.h"
#include "editing/model_smoothing_command.h"
#include "forward/theoretical_curve_command.h"
#include "io/topography_file.h"
#include "io/topography_file_command.h"
#include "io/xml_result_file.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "platform/c_locale.h"

namespace tavrin::cli {
namespace {

// The Vs grid: one line per column, its position along the line (m) and the Vs (m/s) of each
// layer from the top. A column takes the position of the boundary column of the same index, as
// the file is written.
void PrintValues(const SectionModel& m) {
  // The stored counts are clamped to the arrays' sizes, so a count larger than its array cannot
  // make the loops below read past the end.
  const int columns = std::clamp(m.velocityColumnCount, 0, static_cast<int>(m.velocityColumnX.size()));
  const int layers = std::clamp(m.velocityLayerCount, 0, m.allocatedNodes());
  const int boundaryColumns = std::clamp(m.boundaryColumnCount, 0, static_cast<int>(m.boundaryColumnX.size()) - 1);
  if (columns == 0 || layers == 0) {
    std::printf("# no Vs grid\n");
    return;
  }
  std::printf("# Vs grid (m/s): %d columns x %d layers\n# x_m", columns, layers);
  for (int l = 0; l < layers; ++l) std::printf(" vs%d_mps", l + 1);
  std::printf("\n");
  for (int j = 0; j < columns; ++j) {
    // Columns past the last boundary column have no boundary position to take and fall back to
    // their own velocityColumnX.
    const bool boundary = j < boundaryColumns && m.layerNodes > 0;
    std::printf("%.3f", boundary ? m.boundaryX[j][0] : m.velocityColumnX[j]);
    // Velocities are held in km/s: 0.25 prints as 250.0.
    for (int l = 0; l < layers; ++l) std::printf(" %.1f", m.columnVs[j][l] * 1000.0);
    std::printf("\n");
  }
}

// Begins with the command's own name because RunSection prints it straight after "usage:
// tavrin-cli ". The order of the steps told here has to match the order of the blocks in
// RunSection.
constexpr const char* kUsage =
    "section FILE.pvs [--band F1:F2] [--median] [--smooth] [--passes N] [--average] [--out DIR]\n"
    "          [--values] [--save OUT.pvs]   print (and rewrite) a multi-curve file; in this order\n"
    "          --band keeps F1 to F2 Hz (curves left empty go), --median applies the median filter,\n"
    "          --smooth the three-point filter to each curve (--passes, default 3), --average blends\n"
    "          each curve with the line's mean curve (AverageDispersionCurve.txt in --out DIR,\n"
    "          default the file's folder); --values prints the Vs grid\n"
    "          [--horizontal-averaging] [--horizontal-smoothing] [--vertical-smoothing] [--smoothness]\n"
    "          [--rms]   then, on the Vs grid: --horizontal-averaging gives each layer the mean of\n"
    "          all columns, --horizontal-smoothing one 1-2-1 pass across the columns,\n"
    "          --vertical-smoothing one 1-2-1 pass down each column (the half-space kept);\n"
    "          --smoothness prints the grid's roughness (smoothness.txt in --out DIR); --rms the\n"
    "          RMSE of the grid's theoretical curves against every curve (Calculate RMS for all\n"
    "          data; rmse.txt in --out DIR)\n"
    "          [--topography FILE]   raises every boundary column by the ground elevation (m)\n"
    "          of FILE (position and elevation per line) at its position, once\n"
    "          [--xml LINE.xml]   with --save: records the saved file in the survey line's XML\n"
    "          file (a <resultfile> element naming it, as the guided procedure's last step)";

// Each step edits s->section in place, so a later step works on what the earlier ones left, and
// the listing and --save at the end show the sum of them. The order is that of the blocks here,
// not of the options on the command line. Returns 2 for a wrong command line, 1 when a file or a
// step fails, and 0 when all is done.
int RunSection(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  float f1 = 0, f2 = 0;
  int passes = 3;
  // Option values are checked before the section file is opened, so a mistyped band or pass count
  // ends the run with 2 and nothing read or written.
  if (!BandOption(a, f1, f2) || !PassesOption(a, passes)) return 2;
  if (a.Has("save") && a.Get("save")->empty()) {
    std::cerr << "error: --save needs a file name\n";
    return 2;
  }
  if (a.Has("xml") && !a.Has("save")) {
    std::cerr << "error: --xml records the file --save writes; give --save OUT.pvs\n";
    return 2;
  }
  // Checked this early so that a missing XML file stops the run before --save has written
  // anything.
  if (const auto xml = a.Get("xml"); xml && !InputFileExists(*xml)) return 1;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  // What the commands say is picked out of host.messages below instead: errors go to standard
  // error, and counts are printed once in this command's own wording.
  host.quiet = true;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  host.openPath = path;
  const int r = OpenSectionCommand(*s, host);
  // Everything the command said except the curve count, which is printed below.
  for (const auto& m : host.messages)
    if (m.rfind("# of curves", 0) != 0) std::cerr << m << "\n";
  if (r < 0) {
    std::cerr << "error: " << path.string() << " cannot be read as a multi-curve file\n";
    return 1;
  }
  // The editing commands work on every curve of the line, however many it holds.
  AnalysisData& d = s->data;
  d.dataKind = DataKind::kSection;
  if (a.Has("band")) {
    d.minFrequency = f1;
    d.maxFrequency = f2;
    ApplyFrequencyBand(d, s->section);
    // The band can remove every curve, since curves left empty go; the later steps and the save
    // would then have nothing to work on.
    if (s->section.curveCount < 1) {
      std::cerr << "error: no point of " << path.string() << " lies in the band " << *a.Get("band") << " Hz\n";
      return 1;
    }
    std::printf("# band %g to %g Hz\n", f1, f2);
  }
  if (a.Has("median")) {
    // The median filter command: each velocity against its neighbours in curve and frequency.
    FrequencyList list;
    // A negative result means the line holds more distinct frequencies than the list has room for.
    // The filter needs the list to find neighbours across curves, so the run ends here rather than
    // filter a part.
    if (BuildFrequencyList(s->section, list) < 0) {
      std::cerr << "error: " << path.string() << " holds more than " << kMaxFrequencyList
                << " frequencies; the median filter cannot be applied\n";
      return 1;
    }
    std::printf("# median filter: %d points\n", MedianFilterSection(s->section, list, nullptr));
  }
  if (a.Has("smooth")) {
    d.smoothingPasses = passes;
    SmoothIndividualCurvesCommand(*s, host);
    std::printf("# three-point filter: %d passes\n", passes);
  }
  if (a.Has("average")) {
    const auto folder = OutputFolder(a, path);
    if (!folder) return 1;
    s->workingFolder = *folder;
    // Cleared so that a failure below reports only what this command said, not the messages of the
    // steps before it.
    host.messages.clear();
    const CountedResult average = SmoothMultipleCurvesCommand(*s, host);
    // Only kFailed ends the run; with any other result the count is printed and the following
    // steps go on.
    if (average.result == CommandResult::kFailed) {
      for (const auto& m : host.messages) std::cerr << "error: " << m << "\n";
      return 1;
    }
    std::printf("# average of the line: %d frequencies\n", average.count);
  }
  // The velocity-model commands, in the menu's order.
  const std::pair<const char*, CountedResult (*)(Session&, Host&)> modelPasses[] = {
      {"horizontal-averaging", HorizontalAveragingCommand},
      {"horizontal-smoothing", HorizontalSmoothingCommand},
      {"vertical-smoothing", VerticalSmoothingCommand}};
  // Gathers the options that need a velocity grid, so that one check covers them before the first
  // of them runs. --values is not among them, as PrintValues copes with an empty grid by saying
  // so.
  const bool onGrid = a.Has("smoothness") || a.Has("rms") || a.Has("topography") ||
                      std::any_of(std::begin(modelPasses), std::end(modelPasses), [&](const auto& p) { return a.Has(p.first); });
  if (onGrid && (s->section.boundaryColumnCount < 1 || s->section.layerNodes < 1)) {
    std::cerr << "error: " << path.string() << " holds no velocity model (analyze2d makes one)\n";
    return 1;
  }
  // Walks the table, not the command line, so averaging comes before horizontal and then vertical
  // smoothing whichever way the options were typed. Each pass runs at most once.
  for (const auto& [name, pass] : modelPasses)
    if (a.Has(name)) std::printf("# %s: %d columns\n", name, pass(*s, host).count);
  if (const auto file = a.Get("topography")) {
    if (!InputFileExists(*file)) return 1;
    if (!TopographyEnabled(*s)) {
      std::cerr << "error: " << path.string() << " holds no model that takes topography\n";
      return 1;
    }
    host.messages.clear();
    // The topography command takes its file from openPath, as the section command did; afterwards
    // openPath is set back to the section file for the steps that follow.
    host.openPath = *file;
    const int points = OpenTopographyCommand(*s, host);
    host.openPath = path;
    for (const auto& msg : host.messages)
      if (msg.rfind("n=", 0) != 0) std::cerr << msg << "\n";  // the count is printed below
    // Zero points counts as a failure too, because the boundaries would stay as they were while
    // the output claimed topography had been applied.
    if (points <= 0) {
      std::cerr << "error: " << *file << " gives no ground elevation\n";
      return 1;
    }
    std::printf("# topography: %d points\n", points);
  }
  if (a.Has("smoothness") || a.Has("rms")) {
    const auto folder = OutputFolder(a, path);
    if (!folder) return 1;
    // Has to be set before the two commands below, which write smoothness.txt and rmse.txt there.
    // It replaces the folder --average may have set, with the same value, as both come from
    // OutputFolder(a, path).
    s->workingFolder = *folder;
  }
  if (a.Has("smoothness")) {
    host.messages.clear();
    if (SmoothnessCommand(*s, host) != CommandResult::kDone) {
      for (const auto& msg : host.messages) std::cerr << "error: " << msg << "\n";
      return 1;
    }
    std::printf("# smoothness: per layer lateral and vertical RMS difference (km/s)\n");
    // The table is taken from the last message the command gave, so an earlier message is not
    // printed here.
    std::printf("%s", host.messages.empty() ? "" : host.messages.back().c_str());
  }
  if (a.Has("rms")) {
    host.messages.clear();
    const int points = SectionRms(*s, host);
    // The return value is the number of points compared; the RMSE itself comes only as message
    // text and is searched for below.
    if (points <= 0) {
      for (const auto& msg : host.messages) std::cerr << "error: " << msg << "\n";
      std::cerr << "error: no curve point to compare with\n";
      return 1;
    }
    // The command shows the mean as "RMSE=" in km/s.
    const auto rmse = std::find_if(host.messages.begin(), host.messages.end(),
                                   [](const std::string& msg) { return msg.rfind("RMSE=", 0) == 0; });
    if (rmse == host.messages.end()) {
      for (const auto& msg : host.messages) std::cerr << "error: " << msg << "\n";
      return 1;
    }
    // strtod follows the current locale's decimal sign: where that is a comma, "0.0123" would be
    // read as 0. The guard has to stand before the conversion and lasts to the end of this block.
    ScopedCLocale c;
    // Skips the five characters of "RMSE=" and turns km/s into m/s: "RMSE=0.0123" prints as
    // 12.300.
    std::printf("RMSE %.3f m/s over %d points\n", std::strtod(rmse->c_str() + 5, nullptr) * 1000.0, points);
  }
  const SectionModel& m = s->section;
  std::printf("# of curves = %d\n", m.curveCount);
  std::printf("# index position spread points\n");
  // The printed index counts from 0, unlike the layer numbers in the Vs grid's heading, which
  // start at 1.
  for (int k = 0; k < m.curveCount; ++k)
    std::printf("%d %.3f %.3f %d\n", k, m.curvePosition[k], m.curveSpread[k], m.curvePointCount[k]);
  std::printf("boundary columns = %d, layer nodes = %d\n", m.boundaryColumnCount, m.layerNodes);
  std::printf("velocity columns = %d, layers = %d\n", m.velocityColumnCount, m.velocityLayerCount);
  std::printf("shots = %d\n", m.shotCount);
  std::printf("N-value profiles = %d\n", m.nProfileCount);
  if (a.Has("values")) PrintValues(m);
  if (auto out = a.Get("save")) {
    host.messages.clear();
    host.savePath = std::filesystem::path(*out);
    // Only 1 means the file was written; any other value ends the run before the XML file is
    // touched.
    if (SaveSectionCommand(*s, host) != 1) {
      for (const auto& msg : host.messages) std::cerr << msg << "\n";
      return 1;
    }
    std::printf("saved %s\n", out->c_str());
    if (const auto xml = a.Get("xml")) {
      std::string why;
      // Comes after the save has succeeded, so the XML file does not get an element for a result
      // that failed to be written. When this step fails the saved file stays in place, though the
      // exit code is 1.
      if (AppendResultFileElement(*xml, *out, &why) != kXmlResultWritten) {
        std::cerr << "error: " << *xml << " was not updated: " << why << "\n";
        return 1;
      }
      std::printf("recorded in %s\n", xml->c_str());
    }
  }
  return 0;
}

// The first list names the options used as plain switches, the second those RunSection reads a
// value from with Get(); a new option belongs in the list that fits its use.
const Register reg({"section", kUsage, {"values", "median", "smooth", "average", "horizontal-averaging", "horizontal-smoothing",
                     "vertical-smoothing", "smoothness", "rms"}, RunSection,
                    {"save", "band", "passes", "out", "topography", "xml"}});

}  // namespace
}  // namespace tavrin::cli
