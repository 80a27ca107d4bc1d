#pragma once

// x-y plot pictures of what the program hands to the data viewer (cross-plots of N-value and
// Vp against Vs with their relation curves, the PS comparison, the amplification spectrum and
// the time response), drawn by this program itself through a Canvas, with their data as CSV.
// A plot is a plain record: axes, series in their own colours with legend texts, note lines.
// Page units (0.1 mm, y up); the frame lies at a fixed place on the page.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "display/clip_canvas.h"
#include "platform/canvas.h"

namespace tavrin {

struct PlotAxis {
  std::string title;    // drawn beside the axis, with its unit: "Frequency (Hz)"
  std::string csvName;  // column name of the CSV export: "frequency_hz"
  double start = 0.0, end = 1.0;
  double interval = 0.1;  // between labelled ticks (linear axes)
  bool log = false;       // logarithmic: start and end above 0, ticks at 1, 2, 5 x 10^n
  bool downwards = false; // values grow downwards (depth)
};

struct PlotSeries {
  enum class Style { Points, Line };
  std::string label;  // legend text
  Style style = Style::Points;
  Colour colour;
  int size = 3;  // line width or point radius, page units
  std::vector<double> x, y;
};

struct DataPlot {
  std::string title;
  PlotAxis x, y;
  std::vector<PlotSeries> series;
  std::vector<std::string> notes;  // lines under the title: a relation, a misfit
};

// Frame of every data plot: 1400 x 900 units with its top-left corner at (400, -300).
PageRect DataPlotFrame();

// Page position of a value on an axis that spans `from` .. `to` page units; values off the axis
// map beyond its ends (a log axis maps values at or below 0 to far below its start).
int AxisPosition(const PlotAxis& a, double value, int from, int to);

// Chooses round ends and a 1-2-5 tick interval that hold every finite point of every series
// (positive points only on a log axis, whose ends become 1-2-5 values). An axis without data
// keeps its ends. A linear axis of positive data starts at 0 when 0 lies within the data's span
// below them.
void FitDataPlotAxes(DataPlot& plot);
// True when some finite point of some series lies outside the axes.
bool DataOutsideAxes(const DataPlot& plot);

// Draws the plot: frame and ticks, axis titles, the series clipped to the frame, the legend
// (one entry per series with a label) and the notes. Returns the frame.
PageRect DrawDataPlot(Canvas& c, const DataPlot& plot);

// One series (0: the data) as CSV: a header of the two axes' csvName, then "%.6g,%.6g" lines.
std::string DataPlotCsv(const DataPlot& plot, std::size_t series = 0);

// The plots of the program's viewer hand-overs, fitted to their data. The model comparisons
// first refresh the model's depths from its solver form, as the comparison commands do.
// N-values against the model's Vs at their depths (points inside the model) and the relation
// Vs = nvFactor x N^nvExponent.
DataPlot NValueCrossPlot(AnalysisData& d, const NValueProfile& profile);
// Vp against Vs: the PS log's pairs when one is loaded, and Vp = max(A Vs + B, 1.8 Vs) over the
// range shown.
DataPlot VpVsCrossPlot(const AnalysisData& d, const PsLog& log);
// Vs of the PS log and of the model against depth, down to `depthEndKm` (the model plot's YE).
DataPlot PsComparisonPlot(AnalysisData& d, const PsLog& log, float depthEndKm);
// Amplification against frequency (Hz) on a log frequency axis from 0.1 Hz.
DataPlot AmplificationPlot(std::span<const float> frequencyHz, std::span<const float> amplification);
// Time response: amplitude against time (ms).
DataPlot TimeResponsePlot(std::span<const float> timeMs, std::span<const float> amplitude);
// Any x-y hand-over to the viewer, with its two axis labels.
DataPlot ViewerDataPlot(std::span<const float> x, std::span<const float> y, std::string_view xLabel,
                        std::string_view yLabel);

}  // namespace tavrin
