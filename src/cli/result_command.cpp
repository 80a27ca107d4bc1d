// tavrin-cli result FILE.rst: reads an analysis result as "Open analysis result" does and prints
// its points, model and borehole row counts; options run the desktop program's jobs on a result
// that need no window: "Comparison" (the model's theoretical curve and its RMSE), "Comparison
// with N-value", "Comparison with PS", "Save depth profile", "Save results as KORLASP" and
// "Calculating traveltime".
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "core/conversions.h"
#include "core/session.h"
#include "editing/borehole_comparison.h"
#include "forward/theoretical_curve.h"
#include "forward/theoretical_curve_command.h"
#include "io/borehole_files_command.h"
#include "io/depth_profile_file_command.h"
#include "io/korlasp_file_command.h"
#include "io/result_file.h"
#include "io/result_file_command.h"
#include "io/travel_time_file_command.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "result FILE.rst [--rms] [--nvalue FILE.n] [--ps FILE] [--compare-nvalue] [--compare-ps]\n"
    "          [--depth-profile OUT] [--korlasp OUT.dat] [--travel-time] [--out DIR]\n"
    "          print an analysis result; --rms recomputes the model's theoretical curve at the\n"
    "          points (Comparison, dispersion_out.txt in --out DIR, default the file's folder)\n"
    "          and prints its RMSE; --compare-nvalue prints depth, N and the model's Vs at each\n"
    "          N-value (the result's own, or those of --nvalue FILE.n); --compare-ps prints\n"
    "          depth, PS-logging Vs and model Vs every metre down to 20 m (the result's rows, or\n"
    "          --ps FILE); --depth-profile and --korlasp write those files; --travel-time writes\n"
    "          TravelTime.txt (1 m steps) to --out DIR";

// An "Open ..." command of the desktop program on a file named by an option; false (said on
// stderr) when the file gives nothing.
bool OpenBorehole(Session& s, CliHost& host, const std::string& file, int (*open)(Session&, Host&),
                  const char* what) {
  if (!InputFileExists(file)) return false;
  host.openPath = file;
  const int n = open(s, host);
  host.openPath.reset();
  if (n > 0) return true;
  std::cerr << "error: " << file << " holds no " << what << "\n";
  return false;
}

// A "Save ..." command of the desktop program with its file dialog answered by `file`.
bool SaveWith(Session& s, CliHost& host, const std::string& file, int (*save)(Session&, Host&)) {
  host.savePath = file;
  const int r = save(s, host);
  host.savePath.reset();
  if (r > 0) return true;
  if (r == 0) std::cerr << "error: the result holds no layered model to write to " << file << "\n";
  return false;
}

int RunResult(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path)) return 1;
  const int n = ReadAnalysisResult(*s, host, path);
  if (n < 0) return 1;  // the reader has said why
  AnalysisData& d = s->data;
  const bool needsModel = a.Has("rms") || a.Has("compare-nvalue") || a.Has("compare-ps") ||
                          a.Has("depth-profile") || a.Has("korlasp") || a.Has("travel-time");
  if (needsModel && d.layerCount <= 0) {
    std::cerr << "error: " << path.string() << " holds no layered model\n";
    return 1;
  }
  if (const auto file = a.Get("nvalue"); file && !OpenBorehole(*s, host, *file, OpenNValueFileCommand, "N-values"))
    return 1;
  if (const auto file = a.Get("ps"); file && !OpenBorehole(*s, host, *file, OpenPsResultFileCommand, "PS rows"))
    return 1;
  if (a.Has("rms") || a.Has("travel-time")) {
    const auto out = OutputFolder(a, path);
    if (!out) return 1;
    s->workingFolder = *out;
  }
  if (a.Has("rms")) {
    if (n < 1) {
      std::cerr << "error: " << path.string() << " holds no points to compare with\n";
      return 1;
    }
    if (Compare(*s, host) != 0) return 1;  // Comparison has said why
  }

  std::printf("# %d points: frequency (Hz), observed (m/s), calculated (m/s), weight\n", n);
  for (int i = 0; i < n; ++i)
    std::printf("%.4f %.3f %.3f %.3f\n", d.frequency[i], d.observedVelocity[i] * 1000.0,
                d.calculatedVelocity[i] * 1000.0, d.weight[i]);
  PrintLayerTable(d);
  std::printf("N-value pairs = %d\n", s->view.nValueOverlay.pointCount);
  std::printf("PS rows = %d\n", s->psLog.rowCount);
  if (a.Has("rms")) std::printf("RMSE %.3f m/s\n", CurveRmse(d) * 1000.0);

  if (a.Has("compare-nvalue")) {
    if (s->view.nValueOverlay.pointCount <= 0) {
      std::cerr << "error: no N-values to compare with (the result holds none; --nvalue FILE.n)\n";
      return 1;
    }
    DepthsFromSolver(d);
    std::printf("# N-value comparison: depth (m), N, Vs (m/s)\n%s",
                FormatNComparison(CompareWithNValues(d, s->view.nValueOverlay)).c_str());
  }
  if (a.Has("compare-ps")) {
    if (s->psLog.rowCount <= 0) {
      std::cerr << "error: no PS rows to compare with (the result holds none; --ps FILE)\n";
      return 1;
    }
    DepthsFromSolver(d);
    std::printf("# PS comparison: depth (m), PS Vs (m/s), model Vs (m/s)\n%s",
                FormatPsComparison(d, s->psLog, s->axes.YE).c_str());
  }
  if (const auto file = a.Get("depth-profile"); file && !SaveWith(*s, host, *file, SaveDepthProfileCommand)) return 1;
  if (const auto file = a.Get("korlasp"); file && !SaveWith(*s, host, *file, SaveKorlaspCommand)) return 1;
  if (a.Has("travel-time") && TravelTimeCommand(*s, host) < 0) return 1;
  return 0;
}

const Register reg({"result", kUsage, {"rms", "compare-nvalue", "compare-ps", "travel-time"}, RunResult,
                    {"nvalue", "ps", "depth-profile", "korlasp", "out"}});

}  // namespace
}  // namespace tavrin::cli
