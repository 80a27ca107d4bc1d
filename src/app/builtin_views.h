#pragma once

#include <string>
#include <vector>

#include "core/session.h"
#include "display/recording_canvas.h"

namespace tavrin {

// The plots the program's own plot window can show: what the data viewer is handed, and the
// borehole comparisons that go with it.
enum class ViewerPlotKind { NValueCrossPlot, VpVsCrossPlot, PsComparison, Amplification, TimeResponse, LastSent };
inline constexpr int kViewerPlotKinds = 6;

// The plot's name in the window's chooser.
std::string ViewerPlotName(ViewerPlotKind kind, int japaneseMessages);
// The plot that goes with what was last sent to the viewer (by the analysis's link for the
// N-value comparison, by the view's for the amplification plots).
ViewerPlotKind KindOfLastSent(const Session& s);

// The curves of the two amplification commands, kept apart: both go through the view's link,
// each replacing what the other sent.
struct SentCurves {
  std::vector<float> frequencyHz, amplification;
  std::vector<float> timeMs, amplitude;
};
// Takes what the view's link last sent into the curve of its kind.
void KeepSentCurves(const Session& s, SentCurves& kept);

// Records the picture of a plot, with its data as CSV (empty when there are none). The model
// comparisons refresh the model's depths, as their commands do.
RecordingCanvas ViewerPlotPicture(Session& s, ViewerPlotKind kind, const SentCurves& kept, std::string& csv);
// Records the section of the 2D analysis as the section window shows it; *error tells why
// nothing could be drawn. `lineId` follows the title when no guided procedure gave one. With
// `bandWidth`, the second picture: the relative width of the last 2D "Uncertainty" band.
RecordingCanvas SectionWindowPicture(const Session& s, bool depthAxis, const std::string& lineId,
                                     std::string* error = nullptr, bool bandWidth = false);

// True when some data of display mode `mode` (the curves or a model plot) lie outside the
// current axes.
bool ViewDataOutsideAxes(const Session& s, DisplayMode mode);

}  // namespace tavrin
