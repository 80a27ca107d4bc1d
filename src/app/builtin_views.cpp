/*
 * Turns session data into recorded pictures for the built-in plot and section windows, and tells
 * when data fall outside the axes. What the view's link last sent is first sorted by its x label
 * into SentCurves; the plot picture is later drawn from those kept curves, from the session or
 * from the link itself. The x label strings are therefore the key that ties a sent curve to its
 * plot.
 */
#include "app/builtin_views.h"

#include <algorithm>

#include "display/data_plot.h"
#include "display/section_picture.h"
#include "platform/texts.h"

namespace tavrin {

namespace {

// Indexed by the value of ViewerPlotKind, so the rows must keep the order of that enum.
constexpr Text kPlotNames[kViewerPlotKinds] = {
    {"N-value and Vs", "N値とS波速度"},
    {"Vp and Vs", "P波速度とS波速度"},
    {"Comparison with PS", "PS検層結果との比較"},
    {"1D amplification", "一次元増幅特性"},
    {"1D amplification (waveform)", "一次元増幅特性 (時刻歴波形)"},
    {"Last data sent to Ombrascope", "Ombrascopeに送った最後のﾃﾞｰﾀ"},
};

constexpr Text kNoBand{"No uncertainty band for this section: run \"Uncertainty\" of the MASW(2D) menu.",
                       "この断面の不確かさはありません: MASW(2D)メニューの「不確かさ」を実行してください。"};

}  // namespace

std::string ViewerPlotName(ViewerPlotKind kind, int japaneseMessages) {
  return std::string(Pick(kPlotNames[static_cast<int>(kind)], japaneseMessages));
}

// The analysis link is tested first, so its N-value plot wins even when the view's link still
// holds an amplification curve.
ViewerPlotKind KindOfLastSent(const Session& s) {
  const ViewerLink& v = s.viewers.view;
  if (s.viewers.analysis.showBuiltIn == 1) return ViewerPlotKind::NValueCrossPlot;
  if (v.sentXLabel == "Frequency") return ViewerPlotKind::Amplification;
  if (v.sentXLabel == "Time(msec)") return ViewerPlotKind::TimeResponse;
  return ViewerPlotKind::LastSent;
}

// A label other than these two leaves `kept` as it was, and each branch replaces only its own pair
// of vectors.
void KeepSentCurves(const Session& s, SentCurves& kept) {
  const ViewerLink& v = s.viewers.view;
  if (v.sentXLabel == "Frequency") {
    kept.frequencyHz = v.sentX;
    kept.amplification = v.sentY;
  } else if (v.sentXLabel == "Time(msec)") {
    kept.timeMs = v.sentX;
    kept.amplitude = v.sentY;
  }
}

RecordingCanvas ViewerPlotPicture(Session& s, ViewerPlotKind kind, const SentCurves& kept, std::string& csv) {
  DataPlot plot;
  switch (kind) {
    case ViewerPlotKind::NValueCrossPlot:
      plot = NValueCrossPlot(s.data, s.view.nValueOverlay);
      break;
    case ViewerPlotKind::VpVsCrossPlot:
      plot = VpVsCrossPlot(s.data, s.psLog);
      break;
    case ViewerPlotKind::PsComparison:
      plot = PsComparisonPlot(s.data, s.psLog, s.axes.YE);
      break;
    case ViewerPlotKind::Amplification:
      plot = AmplificationPlot(kept.frequencyHz, kept.amplification);
      break;
    case ViewerPlotKind::TimeResponse:
      plot = TimeResponsePlot(kept.timeMs, kept.amplitude);
      break;
    case ViewerPlotKind::LastSent: {
      // Falls back to the analysis link when the view's link has sent no x values.
      const ViewerLink& v = s.viewers.view.sentX.empty() ? s.viewers.analysis : s.viewers.view;
      plot = ViewerDataPlot(v.sentX, v.sentY, v.sentXLabel, v.sentYLabel);
      break;
    }
  }
  RecordingCanvas picture;
  DrawDataPlot(picture, plot);
  csv = DataPlotCsv(plot);
  return picture;
}

RecordingCanvas SectionWindowPicture(const Session& s, bool depthAxis, const std::string& lineId,
                                     std::string* error, bool bandWidth) {
  RecordingCanvas picture;
  SectionPictureOptions options;
  options.depthAxis = depthAxis;
  options.japanese = s.japaneseMessages == 1 ? 1 : 0;
  options.lineId = lineId;
  if (error) error->clear();
  std::vector<float> widths;
  if (bandWidth) {
    if (!SectionBandWidths(s, widths)) {
      if (error) *error = Pick(kNoBand, options.japanese);
      return picture;
    }
    // Only the address is stored, so `widths` has to live until the drawing below is done.
    options.bandWidth = &widths;
  }
  // A negative result drops whatever was recorded up to then, so the caller gets an empty picture
  // instead of a partial one.
  if (DrawSectionPicture(s, picture, options, nullptr, error) < 0) picture.ops.clear();
  return picture;
}

bool ViewDataOutsideAxes(const Session& s, DisplayMode mode) {
  const AnalysisData& d = s.data;
  const AxisSettings& a = s.axes;
  if (mode == DisplayMode::kCurves) {
    // Values exactly on an axis limit count as inside. The observed velocity is multiplied by 1000
    // before the test, so 0.2 is compared with DYS and DYE as 200; the section's curves are
    // compared as stored.
    auto outside = [&](double hz, double ms) { return hz < a.DXS || hz > a.DXE || ms < a.DYS || ms > a.DYE; };
    for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
      if (outside(d.frequency[i], d.observedVelocity[i] * 1000.0)) return true;
    const SectionModel& sec = s.section;
    if (d.dataKind == DataKind::kSection)
      for (int k = 0; k < std::clamp(sec.curveCount, 0, sec.allocatedCurves()); ++k)
        for (int i = 0; i < std::clamp(sec.curvePointCount[k], 0, sec.allocatedPoints()); ++i)
          if (outside(sec.curveFrequency[k][i], sec.curveVelocity[k][i])) return true;
    return false;
  }
  // Modes outside the model plots have nothing to compare here and report false.
  if (mode < DisplayMode::kModel || mode > DisplayMode::kInitialModel) return false;
  const int layers = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  for (int i = 0; i < layers; ++i)
    if (d.vs[i] > a.XE) return true;
  // The half-space starts at the deepest interface; that must be inside the frame.
  for (int i = 1; i < layers; ++i)
    if (d.depth[i] > a.YE) return true;
  return false;
}

}  // namespace tavrin
