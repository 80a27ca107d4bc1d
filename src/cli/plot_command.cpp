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
    "plot FILE.rst|FILE.pvs|FILE.pv --out FILE.svg|.png|.pdf [--mode 3|4|5|6|section]\n"
    "          [--curve K] [--style 0|1|2] [--shift HZ] [--theory] [--fit] [--nvalue FILE.n]\n"
    "          [--distance M] [--ps FILE] [--depth] [--exaggeration VE] [--band LINE_2d_band.csv]\n"
    "          draw what the view shows for the file, as the picture --out names; --mode 3 the\n"
    "          curves (default for .pv and .pvs), 4 the model (default for .rst), 5 all models of\n"
    "          a section, 6 the initial model, section the colour section of a line's model;\n"
    "          --curve the curve of a .pvs (from 0, default 0); --style 0 that curve only\n"
    "          (default), 1 with its neighbours, 2 all curves, each --shift Hz from the last\n"
    "          (default 0); --theory adds the theoretical curve (off); --fit fits the axes to the\n"
    "          data (off: the default axes, fitted anyway when the data lie outside them);\n"
    "          --nvalue draws borehole N-values, --ps a PS-logging result over the model, at\n"
    "          --distance m along a section's line (default 0); in a section --depth puts depth\n"
    "          down instead of elevation (off), --exaggeration is the vertical exaggeration\n"
    "          (default: the smallest of 1, 2, 5, 10 ... giving a readable height) and --band\n"
    "          colours each cell by its band's relative width (the band table of a 2D ensemble; off)";

// Makes the extension tests ignore case, so ".PVS" counts as ".pvs". The cast matters because
// tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a reader said about its file (cut counts, a short file), passed on to the user.
void TellMessages(CliHost& host) {
  for (const auto& m : host.messages) std::cerr << m << "\n";
  // Cleared after printing, so that the next call reports only what a later reader added.
  host.messages.clear();
}

// Reads the file into the session; returns the display mode the view would take, or nullopt.
std::optional<DisplayMode> Load(Session& s, CliHost& host, const std::filesystem::path& path) {
  // The extension alone chooses the reader; the content is not examined to guess the kind.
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
    // A return of -1 means the file could not be opened, and other negative values mean its
    // content was not accepted.
    if (rc < 0) {
      std::cerr << "error: " << path.string()
                << (rc == -1 ? " cannot be opened\n" : " is not a multi-curve file\n");
      return std::nullopt;
    }
    if (!notes.empty()) std::cerr << notes.Message(path, 0) << "\n";
    // Refused here because everything after this point needs at least one curve to show.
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
    // Only a negative count is an error here; the search command, by contrast, needs at least two
    // points.
    if (n < 0) {
      std::cerr << "error: " << path.string() << " is not a phase velocity curve file\n";
      return std::nullopt;
    }
    return DisplayMode::kCurves;
  }
  std::cerr << "error: " << path.string() << ": unknown file kind (expected .rst, .pvs or .pv)\n";
  return std::nullopt;
}

// Returns 2 for wrong options and 1 for files that cannot be read, drawn or written. Options that
// can be judged alone are checked before loading, while --curve has to wait until the number of
// curves is known. Overlays are then read into the session, and the picture is drawn either as a
// colour section or as an ordinary plot.
int RunPlot(const Args& a) {
  if (a.positional.size() != 1 || !a.Get("out")) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  int mode = -1, curve = -1, style = -1;
  double shift = 0.0, exaggeration = 0.0;
  // Comparing two optionals avoids dereferencing an absent --mode, which simply compares unequal.
  const bool section = a.Get("mode") == std::optional<std::string>("section");
  // The word "section" is not a number, so GetInt is skipped for it. Whether an option was given
  // is later asked with Get, not by comparing with -1, since a user can type -1 too.
  if ((!section && !a.GetInt("mode", mode)) || !a.GetInt("curve", curve) || !a.GetInt("style", style) ||
      !a.GetNumber("shift", shift) || !a.GetNumber("exaggeration", exaggeration))
    return 2;
  // Checked before loading, so an unusable output name costs no reading.
  if (!PictureFormatOf(*a.Get("out"))) {
    std::cerr << "error: --out must name a .svg, .png or .pdf file\n";
    return 2;
  }
  // The negated form refuses NaN along with values out of range. Without the option exaggeration
  // stays 0, a value that cannot be typed in and that leaves the choice of scale to the drawing.
  if (a.Get("exaggeration") && !(exaggeration > 0.0 && exaggeration <= 1000.0)) {
    std::cerr << "error: --exaggeration must lie above 0 and at most 1000\n";
    return 2;
  }
  if (section && Lower(path.extension().string()) != ".pvs") {
    std::cerr << "error: --mode section needs a multi-curve file (.pvs) with a velocity section\n";
    return 2;
  }
  // Mode 0 is excluded by its own test, on top of the check that the number is a display mode.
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
  // Keeps the readers' messages in the host instead of showing them at once; TellMessages prints
  // them after each overlay is read.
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
    // Curves count from 0, so a file with 24 curves accepts 0 to 23.
    if (curve < 0 || curve >= s->section.curveCount) {
      std::cerr << "error: --curve needs a curve of the section, 0 .. " << s->section.curveCount - 1 << "\n";
      return 2;
    }
    // A one-curve file is analysed as a single curve: its only curve is already the one shown.
    if (s->data.dataKind == DataKind::kSection) s->data.currentCurve = curve;
  }
  // Without --style the session keeps the plot style it already has.
  if (a.Get("style")) s->view.curvePlotStyle = static_cast<CurvePlotStyle>(style);
  s->view.curveShift = static_cast<float>(shift);
  if (a.Has("theory")) s->view.showTheory = 1;
  // Borehole overlays through the view's own commands, their dialogs answered from the options.
  if (auto n = a.Get("nvalue")) {
    double distance = 0.0;
    // The number is parsed only to refuse bad input early. The dialog is answered with the text
    // itself, or with "0" when the option is absent.
    if (!a.GetNumber("distance", distance)) return 2;
    host.openPath = *n;
    host.dialogAnswers["Distance"]["borehole.distance"] = a.Get("distance").value_or("0");
    const int pairs = OpenNValueFileCommand(*s, host);
    if (pairs < 0) {
      std::cerr << "error: cannot open file " << *n << "\n";
      return 1;
    }
    if (!host.AllAnswersTaken()) return 2;
    TellMessages(host);
    // An overlay that was asked for and is not drawn is a failure, not an empty picture.
    if (pairs == 0) {
      std::cerr << "error: " << *n << " holds no N-values (lines of depth m and N-value)\n";
      return 1;
    }
  }
  if (auto ps = a.Get("ps")) {
    // The same path field served the N-value file above, so it must be set again right before this
    // command reads it.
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
  // The colour section has its own options and returns from inside this block, so the axis fitting
  // further down applies only to the other modes.
  if (section) {
    SectionPictureOptions options;
    options.depthAxis = a.Has("depth");
    options.verticalExaggeration = exaggeration;
    // The file name without folder and extension names the line: "north.pvs" gives "north".
    options.lineId = path.stem().string();
    double distance = 0.0;
    // Here --distance places the PS-logging result along the line; without it the position stays
    // 0. Without --ps the distance is not used for the section.
    if (a.Get("ps") && a.GetNumber("distance", distance)) {
      options.showPs = true;
      options.psPosition = distance;
    }
    // Declared outside the block below because options keeps a pointer to it, which must stay
    // valid until the picture has been drawn.
    std::vector<float> widths;
    if (auto band = a.Get("band")) {
      std::string text;
      int skipped = 0;
      if (!ReadTextFile(*band, text)) {
        std::cerr << "error: " << *band << " cannot be opened\n";
        return 1;
      }
      // The curve and layer counts of the loaded section tell the reader which cells exist. Rows
      // that match none are counted and reported as a warning, while a table that fails as a whole
      // ends the run.
      if (!ReadBandTable(text, s->section.curveCount, s->section.velocityLayerCount, widths, &skipped, &error)) {
        std::cerr << "error: " << *band << ": " << error << "\n";
        return 1;
      }
      if (skipped > 0) std::cerr << "warning: " << *band << ": " << skipped << " rows skipped (unreadable or not a cell of the section)\n";
      options.bandWidth = &widths;
    }
    // Set inside the callback, to tell a section that could not be drawn from a picture that could
    // not be written. It is tested first, because a failed drawing also makes the callback return
    // false to WritePicture.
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

  // The format follows from the extension of the output name, which was checked before loading.
  if (!WritePlotPicture(*s, shown, out, &error)) {
    std::cerr << "error: cannot write " << out.string() << ": " << error << "\n";
    return 1;
  }
  return 0;
}

// "theory", "fit" and "depth" are switches and take no value; the names in the second list each
// expect one. An option added to RunPlot has to be entered in the matching list as well.
const Register reg({"plot", kUsage, {"theory", "fit", "depth"}, RunPlot,
                    {"out", "mode", "curve", "style", "shift", "exaggeration", "nvalue", "distance", "ps", "band"}});

}  // namespace
}  // namespace tavrin::cli
