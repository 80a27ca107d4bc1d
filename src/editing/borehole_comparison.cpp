// The N-value and PS comparison files: one line " %f %f %f \n" per sample, depth in m and
// velocities in m/s, no header.
#include "editing/borehole_comparison.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/units.h"
#include "editing/borehole_texts.h"
#include "editing/viewer_link.h"
#include "editing/viewer_texts.h"
#include "platform/text_output.h"

namespace tavrin {

static int LayerCountOf(const AnalysisData& d) { return std::clamp(d.layerCount, 0, kMaxProfileLayers); }

int ModelLayerAt(const AnalysisData& d, float zKm) {
  const int n = LayerCountOf(d);
  for (int j = 0; j < n; ++j) {
    const float top = j == 0 ? 0.0f : d.depth[j];
    if (top <= zKm && zKm < d.depth[j + 1]) return j;
  }
  return -1;
}

int PsRowAt(const PsLog& log, float zKm) {
  const int n = std::clamp(log.rowCount, 0, kMaxPsRows);
  for (int j = 0; j < n; ++j) {
    const float top = j == 0 ? 0.0f : log.depth[j - 1];
    if (top <= zKm && zKm < log.depth[j]) return j;
  }
  return n - 1;
}

std::vector<NComparisonPoint> CompareWithNValues(const AnalysisData& d, const NValueProfile& p) {
  std::vector<NComparisonPoint> out;
  const int last = LayerCountOf(d) - 1;
  if (last < 0) return out;
  const int n = std::clamp(p.pointCount, 0, static_cast<int>(p.points.size()));
  for (int i = 0; i < n; ++i) {
    const float z = KmFromM(p.points[i].depth);
    const int j = ModelLayerAt(d, z);
    out.push_back({MFromKm(z), p.points[i].n, MFromKm(d.vs[j >= 0 ? j : last]), j >= 0});
  }
  return out;
}

std::string FormatNComparison(const std::vector<NComparisonPoint>& points) {
  std::string text;
  for (const auto& q : points) AppendPrintf(text, " %f %f %f \n", q.depthM, q.n, q.vsMps);
  return text;
}

std::string FormatPsComparison(const AnalysisData& d, const PsLog& log, float depthAxisEndKm) {
  std::string text;
  const int last = LayerCountOf(d) - 1;
  if (last < 0 || log.rowCount <= 0) return text;
  for (int i = 0; i < 100; ++i) {
    const double z = i * 0.001 + 0.00001;
    if (z > depthAxisEndKm) break;
    const int row = PsRowAt(log, static_cast<float>(z));
    const int j = ModelLayerAt(d, static_cast<float>(z));
    AppendPrintf(text, " %f %f %f \n", z * 1000.0, MFromKm(log.velocity2[row]),
                 MFromKm(d.vs[j >= 0 ? j : last]));
  }
  return text;
}

bool NValueComparisonEnabled(const Session& s) { return s.view.nValueOverlay.pointCount > 0; }
bool PsComparisonEnabled(const Session& s) { return s.psLog.rowCount > 0; }

// Asks for the comparison file; nullopt when cancelled.
static std::optional<std::filesystem::path> AskComparisonFile(Host& host, const Text& filter,
                                                               int japaneseMessages) {
  FileChoice choice;
  choice.initialName = "*.*";
  choice.filterLabel = std::string(Pick(filter, japaneseMessages));
  choice.filterPattern = "*.*";
  return host.SaveFile(choice);
}

static bool SaveComparison(Host& host, const std::filesystem::path& file, const std::string& text,
                           int japaneseMessages) {
  return SaveOrReport(host, file, text, viewer_texts::kCannotWriteFile, japaneseMessages);
}

int NValueComparisonCommand(Session& s, Host& host) {
  const auto file = AskComparisonFile(host, borehole_texts::kNComparisonFilter, s.japaneseMessages);
  if (!file) return 0;
  AnalysisData& d = s.data;
  if (LayerCountOf(d) <= 0) {
    host.Message(Pick(borehole_texts::kNoModelToCompare, s.japaneseMessages));
    return -1;
  }
  DepthsFromSolver(d);
  const std::vector<NComparisonPoint> points = CompareWithNValues(d, s.view.nValueOverlay);
  if (!SaveComparison(host, *file, FormatNComparison(points), s.japaneseMessages)) return -1;

  ViewerLink& link = s.viewers.analysis;
  std::string why;
  if (!EnsureBlock(link, &why)) {
    host.Message(Printf(Pick(viewer_texts::kViewerBlockFailed, s.japaneseMessages).data(), why.c_str()));
    return static_cast<int>(points.size());
  }
  int sent = 0;
  for (const auto& q : points)
    if (q.insideModel) SetPoint(link, sent++, q.n, q.vsMps);
  SetCount(link, sent);
  if (sent > 1) {
    SetLabels(link, "X", "Y");
    link.path = d.viewerPath;
    Launch(link, host, s.japaneseMessages);
    d.viewerPath = link.path;  // a program located by the user is kept
  }
  return static_cast<int>(points.size());
}

int PsComparisonCommand(Session& s, Host& host) {
  const auto file = AskComparisonFile(host, borehole_texts::kPsComparisonFilter, s.japaneseMessages);
  if (!file) return 0;
  AnalysisData& d = s.data;
  if (LayerCountOf(d) <= 0) {
    host.Message(Pick(borehole_texts::kNoModelToCompare, s.japaneseMessages));
    return -1;
  }
  DepthsFromSolver(d);
  const std::string text = FormatPsComparison(d, s.psLog, s.axes.YE);
  if (!SaveComparison(host, *file, text, s.japaneseMessages)) return -1;
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace tavrin
