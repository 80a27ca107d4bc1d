// tavrin-cli amplification RESULT.rst --out DIR: the 1D amplification of an analysis result's
// model and its time response, as CSV tables and pictures, without the data viewer:
// RESULT_amplification.csv (frequency_hz, amplification) and .svg, RESULT_time_response.csv
// (time_ms, amplitude) and .svg.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "core/conversions.h"
#include "core/session.h"
#include "display/data_plot.h"
#include "display/picture_file.h"
#include "interpretation/amplification.h"
#include "interpretation/amplification_model.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "platform/text_output.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "amplification RESULT.rst [--out DIR] [--format svg|png|pdf]   1D amplification and time response "
    "of a result's model (CSV and pictures)\n"
    "          into --out DIR (default the result's folder), pictures as --format (default svg)";

// The extension is appended to the text of the stem, not substituted, so a name with a dot such as
// "site1.5_amplification" stays whole. The table is written first and remains on disk if the
// picture then fails; the closing message appears when both succeeded.
bool WritePlot(const DataPlot& plot, const std::filesystem::path& stem, const std::string& extension) {
  std::string error;
  const auto csv = stem.string() + ".csv";
  if (!SaveFileAtomically(csv, DataPlotCsv(plot), &error)) {
    std::cerr << "error: cannot write " << csv << ": " << error << "\n";
    return false;
  }
  const auto picture = stem.string() + extension;
  // The drawing callback reports success by its return value. DrawDataPlot has no result to pass
  // on, so the lambda returns true and failures come from WritePicture.
  if (!WritePicture(picture, [&](Canvas& c) { DrawDataPlot(c, plot); return true; }, &error)) {
    std::cerr << "error: cannot write " << picture << ": " << error << "\n";
    return false;
  }
  std::printf("# wrote %s and %s\n", csv.c_str(), picture.c_str());
  return true;
}

// Returns 2 for a wrong call, 1 when the input, the model or an output fails, and 0 when both
// plots are written.
int RunAmplification(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  const std::filesystem::path path = a.positional[0];
  const std::string format = a.Get("format").value_or("svg");
  if (format != "svg" && format != "png" && format != "pdf") {
    std::cerr << "error: --format must be svg, png or pdf\n";
    return 2;
  }
  if (!InputFileExists(path)) return 1;
  const auto folder = OutputFolder(a, path);
  if (!folder) return 1;
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  if (ReadAnalysisResult(*s, host, path) < 0) return 1;  // the reader has said why
  AnalysisData& d = s->data;
  if (d.layerCount <= 0) {
    std::cerr << "error: " << path.string() << " holds no velocity model\n";
    return 1;
  }
  // Must come before BuildAmplificationModel, which takes its layers from the same d.
  ProfileToSolver(d);
  const std::vector<ResponseLayer> stack = ResponseStack(BuildAmplificationModel(d));
  if (stack.empty()) {
    std::cerr << "error: " << path.string() << ": no amplification model could be built\n";
    return 1;
  }
  // Both results come from one stack and are computed before the first file is written.
  const AmplificationCurve curve = ComputeAmplification(stack);
  const TimeResponse response = ComputeTimeResponse(stack);
  const std::string stem = path.stem().string();
  const std::string extension = "." + format;
  // For site.rst with --format png this gives site_amplification.csv and site_amplification.png. A
  // failure here ends the run before the time response is written.
  if (!WritePlot(AmplificationPlot(curve.frequency, curve.amplification), *folder / (stem + "_amplification"), extension))
    return 1;
  if (!WritePlot(TimeResponsePlot(response.timeMs, response.amplitude), *folder / (stem + "_time_response"), extension))
    return 1;
  return 0;
}

// Constructing this object at program start registers the command. The empty list is for options
// without a value; the last one names those that take one.
const Register reg({"amplification", kUsage, {}, RunAmplification, {"out", "format"}});

}  // namespace
}  // namespace tavrin::cli
