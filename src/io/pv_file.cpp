// The ".pv" observed-curve file: free-format numbers, one point per line, read with "%f%f%f"
// (with weights) or "%f%f". No header, no count; reading ends at end of file or at 500 points.
// A line with fewer numbers shifts the columns (scanf reads across line ends), as the format
// always has. Points whose values cannot be a measurement (NaN, infinity, frequency <= 0) are
// skipped and counted, so the sorted table never holds them.
#include "io/pv_file.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/point_table.h"
#include "io/append_dialog.h"
#include "io/io_texts.h"
#include "io/result_file.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

int OpenObservedCurve(Session& s, Host& host, const std::filesystem::path& path, int withWeights) {
  AnalysisData& d = s.data;
  ScopedCLocale cLocale;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    host.Message(Pick(texts::kCannotOpenFile, s.japaneseMessages));
    return d.pointCount;
  }
  char line[501];
  float a = 0, b = 0;
  if (!std::fgets(line, sizeof line, f) || std::sscanf(line, "%f%f", &a, &b) < 2) {
    std::fclose(f);
    return -1;
  }
  std::rewind(f);

  bool cancelled = false;
  int start = 0;
  if (d.pointCount > 0) {
    const AppendChoice choice = AskAppendData(host);
    if (choice == AppendChoice::kCancel)
      cancelled = true;
    else if (choice == AppendChoice::kAppend)
      start = d.pointCount;
  }

  int skipped = 0;
  if (!cancelled) {
    const bool collect = d.dataKind == 2 && start > 0;
    std::vector<PointRecord> appended;
    const int expected = withWeights ? 3 : 2;
    for (int i = start; i < kMaxPoints;) {
      float fr = 0, v = 0, w = d.weight[i];
      const int n = withWeights ? std::fscanf(f, "%f%f%f", &fr, &v, &w) : std::fscanf(f, "%f%f", &fr, &v);
      if (n != expected) break;  // end of file or text: a partial last record is discarded
      if (!std::isfinite(fr) || !(fr > 0.0f) || !std::isfinite(v) || !std::isfinite(w)) {
        ++skipped;
        continue;
      }
      d.frequency[i] = fr;
      d.observedVelocity[i] = v * 0.001f;
      d.weight[i] = w;
      if (start > 0) {
        d.groupNo[i] = ++d.appendCounter;
      } else {
        d.appendCounter = 0;
        d.groupNo[i] = 0;
      }
      if (i == 0) d.firstFrequency = fr;
      d.pointCount = i + 1;
      if (collect) appended.push_back(PointRecord{0.0f, d.observedVelocity[i], fr, w, d.groupNo[i]});
      ++i;
    }
    if (!appended.empty()) {
      int cut = 0;
      AppendToSection(appended.data(), static_cast<int>(appended.size()), s.section, &cut);
      if (cut > 0) host.Message(Printf(Pick(texts::kCurvesCut, s.japaneseMessages).data(), cut));
    }
  }
  std::fclose(f);
  if (skipped > 0) host.Message(Printf(Pick(texts::kSkippedPoints, s.japaneseMessages).data(), skipped));

  SortPoints(d);
  MergeEqualFrequencies(d);
  d.dataLoaded = 1;
  d.initialModelState = 0;
  // The first frequency of the sorted table: the first point read is not the lowest when the
  // file is unsorted or points were appended.
  if (d.pointCount > 0) d.firstFrequency = d.frequency[0];
  UpdateFrequencyStep(d);
  return d.pointCount;
}

static int OpenCurveCommand(Session& s, Host& host, int withWeights) {
  FileChoice choice;
  choice.initialName = "*.pv";
  choice.filterLabel = std::string(Pick(texts::kObservationFilter, s.japaneseMessages));
  choice.filterPattern = "*.pv";
  const auto path = host.OpenFile(choice);
  if (!path) return 0;
  const int n = OpenObservedCurve(s, host, *path, withWeights);
  if (n > 0) {
    s.view.displayMode = 3;
    host.Redraw();
    return n;
  }
  if (n == -1) {
    const int r = ReadAnalysisResult(s, host, *path);
    if (r > 0) {
      s.view.displayMode = 4;
      host.Redraw();
    }
    return r;
  }
  return n;
}

int OpenObservedCurveCommand(Session& s, Host& host) { return OpenCurveCommand(s, host, 1); }
int OpenObservedCurveOldCommand(Session& s, Host& host) { return OpenCurveCommand(s, host, 0); }

}  // namespace tavrin
