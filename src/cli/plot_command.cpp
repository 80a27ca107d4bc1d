// tavrin-cli plot FILE --mode 3|4|5|6|section --out FILE.svg|.png|.pdf: reads a curve (.pv), an
// analysis result (.rst) or a multi-curve file (.pvs) and writes what the view would show for it,
// or the colour section of a line's velocity model.
#include <iostream>
#include <optional>

#include "cli/analyze2d_ensemble.h"
#include "cli/cli.h"
#include "core/session.h"
#include "display/axis_fit.h"
#include "display/picture_file.h"
#include "display/section_picture.h"
#include "display/svg_export.h"
#include "core/point_table.h"
#include "inversion/initial_model.h"
#include "io/borehole_files.h"
#include "io/borehole_files_command.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "io/read_notes.h"
#include "io/section_file.h"
#include "io/section_file_command.h"
#include "io/text_scanner.h"
#include "io/result_file.h"
#include "io/result_file_command.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "usage: tavrin-cli plot FILE.rst|FILE.pvs|FILE.pv --out FILE.svg|FILE.png|FILE.pdf\n"
    "                  [--mode 3|4|5|6|section] [--curve K] [--style 0|1|2] [--shift HZ] [--theory]\n"
    "                  [--fit] [--nvalue FILE.n [--distance M]] [--ps FILE] [--depth] [--exaggeration VE]\n"
    "  --fit       axes fitted to the data instead of the default axis settings (they are fitted\n"
    "              anyway when the data lie outside the default axes)\n"
    "  --nvalue    borehole N-values over the model (at --distance m along a section's line)\n"
    "  --ps        PS-logging result over the model (beside the section at --distance m)\n"
    "  section     the colour section of a line's model (.pvs with a velocity section);\n"
    "              --depth: depth down instead of elevation, --exaggeration: vertical exaggeration,\n"
    "              --band LINE_2d_band.csv: the relative width of each cell's band (analyze2d --ensemble)\n";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a reader said about its file (cut counts, a short file), passed on to the user.
void TellMessages(CliHost& host) {
  for (const auto& m : host.messages) std::cerr << m << "\n";
  host.messages.clear();
}

// Reads the file into the session; returns the display mode the view would take, or nullopt.
std::optional<DisplayMode> Load(Session& s, CliHost& host, const std::filesystem::path& path) {
  const std::string ext = Lower(path.extension().string());
  if (ext == ".rst") {
    if (ReadAnalysisResult(s, host, path) < 0) {
      std::cerr << "error: " << path.string() << " could not be read as an analysis result\n";
      return std::nullopt;
    }
    return DisplayMode::kModel;
  }
  if (ext == ".pvs") {
    ReadNotes notes;
    const int rc = ReadSection(s.section, path, &notes);
    if (rc < 0) {
      std::cerr << "error: " << path.string()
                << (rc == -1 ? " cannot be opened\n" : " is not a multi-curve file\n");
      return std::nullopt;
    }
    if (!notes.empty()) std::cerr << notes.Message(path, 0) << "\n";
    if (s.section.curveCount == 0) {
      std::cerr << "error: " << path.string() << " holds no curves\n";
      return std::nullopt;
    }
    TakeOverSection(s, host, {});
    // One curve stays a single-curve analysis of that curve.
    if (s.section.curveCount == 1) LoadCurve(s.data, s.section, 0);
    return DisplayMode::kCurves;
  }
  if (ext == ".pv") {
    const int n = OpenCurveFile(s, host, path, 1);
    if (n < 0) {
      std::cerr << "error: " << path.string() << " is not a phase velocity curve file\n";
      return std::nullopt;
    }
    return DisplayMode::kCurves;
  }
  std::cerr << "error: " << path.string() << ": unknown file kind (expected .rst, .pvs or .pv)\n";
  return std::nullopt;
}

int RunPlot(const Args& a) {
  if (a.positional.size() != 1 || !a.Get("out")) {
    std::cerr << kUsage;
    return 2;
  }
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  int mode = -1, curve = -1, style = -1;
  double shift = 0.0, exaggeration = 0.0;
  const bool section = a.Get("mode") == std::optional<std::string>("section");
  if ((!section && !a.GetInt("mode", mode)) || !a.GetInt("curve", curve) || !a.GetInt("style", style) ||
      !a.GetNumber("shift", shift) || !a.GetNumber("exaggeration", exaggeration))
    return 2;
  if (!PictureFormatOf(*a.Get("out"))) {
    std::cerr << "error: --out must name a .svg, .png or .pdf file\n";
    return 2;
  }
  if (a.Get("exaggeration") && !(exaggeration > 0.0 && exaggeration <= 1000.0)) {
    std::cerr << "error: --exaggeration must lie above 0 and at most 1000\n";
    return 2;
  }
  if (section && Lower(path.extension().string()) != ".pvs") {
    std::cerr << "error: --mode section needs a multi-curve file (.pvs) with a velocity section\n";
    return 2;
  }
  if (a.Get("mode") && !section && (!DisplayModeFromNumber(mode) || mode == 0)) {
    std::cerr << "error: --mode must be 3, 4, 5, 6 or section\n";
    return 2;
  }
  if (a.Get("style") && (style < 0 || style > 2)) {
    std::cerr << "error: --style must be 0, 1 or 2\n";
    return 2;
  }

  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  host.quiet = true;
  const std::optional<DisplayMode> loadedMode = Load(*s, host, path);
  if (!loadedMode) return 1;
  // --mode gives the display-mode number; checked above.
  const DisplayMode shown = a.Get("mode") ? static_cast<DisplayMode>(mode) : *loadedMode;
  if (a.Get("curve")) {
    if (Lower(path.extension().string()) != ".pvs") {
      std::cerr << "error: --curve needs a curve of a multi-curve file (.pvs)\n";
      return 2;
    }
    if (curve < 0 || curve >= s->section.curveCount) {
      std::cerr << "error: --curve needs a curve of the section, 0 .. " << s->section.curveCount - 1 << "\n";
      return 2;
    }
    // A one-curve file is analysed as a single curve: its only curve is already the one shown.
    if (s->data.dataKind == DataKind::kSection) s->data.currentCurve = curve;
  }
  if (a.Get("style")) s->view.curvePlotStyle = static_cast<CurvePlotStyle>(style);
  s->view.curveShift = static_cast<float>(shift);
  if (a.Has("theory")) s->view.showTheory = 1;
  // Borehole overlays through the view's own commands, their dialogs answered from the options.
  if (auto n = a.Get("nvalue")) {
    double distance = 0.0;
    if (!a.GetNumber("distance", distance)) return 2;
    host.openPath = *n;
    host.formValues["Distance = "] = a.Get("distance").value_or("0");
    const int pairs = OpenNValueFileCommand(*s, host);
    if (pairs < 0) {
      std::cerr << "error: cannot open file " << *n << "\n";
      return 1;
    }
    TellMessages(host);
    // An overlay that was asked for and is not drawn is a failure, not an empty picture.
    if (pairs == 0) {
      std::cerr << "error: " << *n << " holds no N-values (lines of depth m and N-value)\n";
      return 1;
    }
  }
  if (auto ps = a.Get("ps")) {
    host.openPath = *ps;
    const int rows = OpenPsResultFileCommand(*s, host);
    if (rows < 0) {
      std::cerr << "error: cannot open file " << *ps << "\n";
      return 1;
    }
    TellMessages(host);
    if (rows == 0) {
      std::cerr << "error: " << *ps << " holds no PS-logging rows (lines of depth m, Vp and Vs m/s)\n";
      return 1;
    }
  }
  // An analysis result carries no conversion depths; the initial-model picture shows the points
  // where "Initial model" would put them.
  if (shown == DisplayMode::kInitialModel && s->data.dataKind == DataKind::kOneCurve &&
      s->data.initialModelState == InitialModelState::k1D)
    for (int i = 0; i < s->data.pointCount; ++i)
      s->data.pseudoDepth[i] = ConversionDepth(s->data.frequency[i], s->data.observedVelocity[i]);
  std::string error;
  const std::filesystem::path out = *a.Get("out");
  if (section) {
    SectionPictureOptions options;
    options.depthAxis = a.Has("depth");
    options.verticalExaggeration = exaggeration;
    options.lineId = path.stem().string();
    double distance = 0.0;
    if (a.Get("ps") && a.GetNumber("distance", distance)) {
      options.showPs = true;
      options.psPosition = distance;
    }
    std::vector<float> widths;
    if (auto band = a.Get("band")) {
      std::string text;
      int skipped = 0;
      if (!ReadTextFile(*band, text)) {
        std::cerr << "error: " << *band << " cannot be opened\n";
        return 1;
      }
      if (!ReadBandTable(text, s->section.curveCount, s->section.velocityLayerCount, widths, &skipped, &error)) {
        std::cerr << "error: " << *band << ": " << error << "\n";
        return 1;
      }
      if (skipped > 0) std::cerr << "warning: " << *band << ": " << skipped << " rows skipped (unreadable or not a cell of the section)\n";
      options.bandWidth = &widths;
    }
    bool drawn = false;
    const bool written = WritePicture(
        out, [&](Canvas& c) { return drawn = DrawSectionPicture(*s, c, options, nullptr, &error) == 0; }, &error);
    if (!drawn) {
      std::cerr << "error: " << path.string() << ": the section cannot be shown: " << error << "\n";
      return 1;
    }
    if (!written) {
      std::cerr << "error: cannot write " << out.string() << ": " << error << "\n";
      return 1;
    }
    return 0;
  }
  // Data beyond the default axes would be cut at the frame: then the axes follow the data.
  if (a.Has("fit") || DataOutsideAxes(*s, shown)) FitAxesToData(*s, shown);

  if (!WritePlotPicture(*s, shown, out, &error)) {
    std::cerr << "error: cannot write " << out.string() << ": " << error << "\n";
    return 1;
  }
  return 0;
}

const Register reg({"plot",
                    "plot FILE.rst|FILE.pvs|FILE.pv --out FILE.svg|.png|.pdf [--mode 3|4|5|6|section]   draw the view",
                    {"theory", "fit", "depth"}, RunPlot,
                    {"out", "mode", "curve", "style", "shift", "exaggeration", "nvalue", "distance", "ps", "band"}});

}  // namespace
}  // namespace tavrin::cli
