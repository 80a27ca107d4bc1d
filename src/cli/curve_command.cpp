// tavrin-cli curve FILE.pv: reads a curve as "Open phase velocity curve file" does and prints
// the points as held; --delete and --delete-weight mark points by a rule and delete them as the
// Delete command does, --band, --median and --smooth edit it with the band, median filter and
// smoothing computations of the editing commands, and --save writes the edited curve.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "core/point_table.h"
#include "core/session.h"
#include "core/units.h"
#include "editing/curve_smoothing.h"
#include "editing/frequency_band.h"
#include "editing/point_deletion.h"
#include "io/pv_file.h"
#include "io/pv_file_command.h"
#include "platform/text_output.h"

namespace tavrin::cli {
namespace {

constexpr const char* kUsage =
    "curve FILE.pv [--old] [--delete F1:F2] [--delete-weight W] [--band F1:F2] [--median] [--smooth]\n"
    "          [--passes N] [--save OUT.pv]\n"
    "          print the points of an observed curve; in this order --delete deletes the points\n"
    "          from F1 to F2 Hz, --delete-weight those weighing less than W, --band keeps F1 to F2 Hz,\n"
    "          --median runs the median filter along the curve, --smooth the three-point filter\n"
    "          (--passes, default 3); --save writes the curve";

// The median filter of a line on a line of this one curve: each velocity against the points up
// to two frequencies away. False when the curve does not fit a line's curve.
bool MedianFilterCurve(Session& s) {
  AnalysisData& d = s.data;
  SectionModel& line = s.section;
  const int n = d.pointCount;
  if (n > line.allocatedPoints()) return false;
  line.curveCount = 1;
  StoreCurvePoints(d, line, 0);
  FrequencyList list;
  if (BuildFrequencyList(line, list) < 0) return false;
  MedianFilterSection(line, list, nullptr);
  for (int i = 0; i < n; ++i) d.observedVelocity[i] = KmFromM(line.curveVelocity[0][i]);
  return true;
}

int RunCurve(const Args& a) {
  if (a.positional.size() != 1) {
    std::cerr << "usage: tavrin-cli " << kUsage << "\n";
    return 2;
  }
  float f1 = 0, f2 = 0;
  int passes = 3;
  float d1 = 0, d2 = 0;
  double minWeight = 0;
  if (!BandOption(a, f1, f2) || !PassesOption(a, passes) || !FrequencyRangeOption(a, "delete", d1, d2) ||
      !a.GetNumber("delete-weight", minWeight))
    return 2;
  if (a.Has("save") && a.Get("save")->empty()) {
    std::cerr << "error: --save needs a file name\n";
    return 2;
  }
  auto s = MakeSession();
  s->japaneseMessages = 0;
  CliHost host;
  const std::filesystem::path path = a.positional[0];
  if (!InputFileExists(path) || IsSectionFileFor1D(path)) return 1;
  int n = OpenCurveFile(*s, host, path, a.Has("old") ? 0 : 1);
  if (n < 0) {
    std::cerr << "error: " << path.string() << " is not a phase velocity curve file "
              << "(its first line does not hold two numbers)\n";
    return 1;
  }
  if (n == 0) {
    std::cerr << "error: " << path.string() << " holds no points\n";
    return 1;
  }
  if (a.Has("delete") || a.Has("delete-weight")) {
    // The points the rules name are marked as the pointer marks them, then deleted.
    AnalysisData& d = s->data;
    ClearMarks(d);
    int marked = 0;
    for (int i = 0; i < n; ++i) {
      const bool inRange = a.Has("delete") && d.frequency[i] >= d1 && d.frequency[i] <= d2;
      const bool light = a.Has("delete-weight") && d.weight[i] < minWeight;
      if (inRange || light) {
        ToggleMark(d, i);
        ++marked;
      }
    }
    if (marked == n) {
      std::cerr << "error: the rules would delete every point of " << path.string() << "\n";
      return 1;
    }
    const int removed = DeleteMarkedPoints(d);
    n = d.pointCount;
    std::printf("# deleted %d points\n", removed);
  }
  if (a.Has("band")) {
    n = TrimCurveToBand(s->data, f1, f2);
    if (n == 0) {
      std::cerr << "error: no point of " << path.string() << " lies in the band " << *a.Get("band") << " Hz\n";
      return 1;
    }
  }
  if (a.Has("median") && !MedianFilterCurve(*s)) {
    std::cerr << "error: the median filter takes a curve of at most " << s->section.allocatedPoints()
              << " points; " << path.string() << " holds " << n << "\n";
    return 1;
  }
  if (a.Has("smooth")) SmoothCurve(s->data.observedVelocity.data(), n, passes);
  std::string text;
  for (int i = 0; i < n; ++i)
    AppendPrintf(text, "%.4f %.3f %.3f\n", s->data.frequency[i], s->data.observedVelocity[i] * 1000.0,
                 s->data.weight[i]);
  std::printf("# %d points: frequency (Hz), velocity (m/s), weight\n%s", n, text.c_str());
  if (auto out = a.Get("save")) {
    std::string error;
    if (!SaveFileAtomically(*out, text, &error)) {
      std::cerr << "error: cannot write " << *out << ": " << error << "\n";
      return 1;
    }
    std::printf("# saved %s\n", out->c_str());
  }
  return 0;
}

const Register reg({"curve", kUsage, {"old", "smooth", "median"}, RunCurve, {"band", "passes", "save", "delete", "delete-weight"}});

}  // namespace
}  // namespace tavrin::cli
