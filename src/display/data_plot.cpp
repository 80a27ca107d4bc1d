/*
 * Turns profile, log and response data into plot records, and renders such a record on a Canvas or
 * as CSV text. A builder converts its input to double series, moves them into a DataPlot and lets
 * FitDataPlotAxes pick the axis ends. Overrides such as a depth limit or a zero start come after
 * that call, because fitting overwrites the ends. DrawDataPlot sends grid, ticks and points
 * through AxisPosition, so they share one scale. The data go in as series 0, ahead of a relation
 * or model curve, since DataPlotCsv exports series 0 by default.
 */
#include "display/data_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/conversions.h"
#include "editing/borehole_comparison.h"
#include "display/painter.h"
#include "platform/text_output.h"

namespace tavrin {
namespace {

constexpr int kLeft = 400, kTop = -300, kWidth = 1400, kHeight = 900;
constexpr Colour kGrid{200, 200, 200};
constexpr Colour kDataColour{0, 90, 200};      // observed or measured values: blue
constexpr Colour kRelationColour{0, 0, 0};     // relation and model curves: black
constexpr Colour kModelColour{200, 40, 40};    // model profile: red

// Smallest 1-2-5 step that cuts the span into at most about `ticks` parts: 37 over 8 gives 4.625,
// so the step is 5. A zero, negative or non-finite span gives 1, which keeps log10 away from bad
// input.
double NiceStep(double span, double ticks) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / ticks;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  // The tolerance lets a raw step that rounding left a hair above 2 still take 2 instead of
  // jumping to 5.
  for (double m : {1.0, 2.0, 5.0})
    if (m * decade >= raw * (1.0 - 1e-9)) return m * decade;
  // Reached when the raw step lies above 5 in its decade: 60 over 8 is 7.5 and becomes 10.
  return 10.0 * decade;
}

// The 1-2-5 values of a log axis: at or below v (down) or at or above v (up).
double LogRound(double v, bool up) {
  // v must be above 0. The small addend keeps an exact power of ten in its own decade when log10
  // lands just below the whole number. With v = 30 the decade is 10, so rounding down gives 20 and
  // up gives 50.
  const double decade = std::pow(10.0, std::floor(std::log10(v) + 1e-12));
  static constexpr double kSteps[] = {1.0, 2.0, 5.0, 10.0};
  if (up) {
    for (double m : kSteps)
      if (m * decade >= v * (1.0 - 1e-9)) return m * decade;
    return 10.0 * decade;
  }
  double best = decade;
  for (double m : kSteps)
    if (m * decade <= v * (1.0 + 1e-9)) best = m * decade;
  return best;
}

// Walks whole decades from the one holding the start and keeps the 1-2-5 values between the ends,
// so 0.1 to 2 gives 0.1, 0.2, 0.5, 1 and 2. Ends that a log scale cannot use give no ticks.
std::vector<double> LogTicks(const PlotAxis& a) {
  std::vector<double> ticks;
  if (!(a.start > 0.0) || !(a.end > a.start)) return ticks;
  for (double decade = std::pow(10.0, std::floor(std::log10(a.start) + 1e-12)); decade <= a.end * 1.000001; decade *= 10.0)
    for (double m : {1.0, 2.0, 5.0}) {
      const double v = m * decade;
      if (v >= a.start * 0.999999 && v <= a.end * 1.000001) ticks.push_back(v);
      // Caps the list at 61 ticks, which also stops the loop when the end is infinite.
      if (ticks.size() > 60) return ticks;
    }
  return ticks;
}

// Ticks are multiples of the interval, not steps counted from the start: from 3 with interval 5
// the first is 5.
std::vector<double> LinearTicks(const PlotAxis& a) {
  std::vector<double> ticks;
  if (!(a.interval > 0.0) || !(a.end > a.start) || !std::isfinite(a.end - a.start)) return ticks;
  // Without the tolerance, a start that is itself a multiple could lose its tick to a rounding
  // error in the division.
  const double first = std::ceil(a.start / a.interval - 1e-9) * a.interval;
  for (int i = 0; i <= 200; ++i) {
    // Computed from the index, so rounding errors do not add up along the axis. The loop bound
    // limits a tiny interval to 201 ticks.
    const double v = first + i * a.interval;
    if (v > a.end + 1e-9 * a.interval) break;
    // Snaps a rounding remnant near zero to 0, which would otherwise be labelled "-0" or "-0.0".
    ticks.push_back(std::fabs(v) < 1e-12 * a.interval ? 0.0 : v);
  }
  return ticks;
}

std::string TickLabel(const PlotAxis& a, double v) {
  if (a.log) return Printf("%g", v);
  // Just enough decimals for the interval, at most 6: 0.05 has -log10 of about 1.3 and gets 2
  // decimals, 0.2 gets 1, and 1 or more gets none.
  const int decimals = a.interval >= 1.0 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(a.interval) - 1e-9)));
  return Printf("%.*f", decimals, v + 0.0);
}

// Sets font, alignment and text colour on the canvas for each text, so callers need not care what
// an earlier one left behind.
void Write(Canvas& c, PagePoint at, TextAlign align, int height, std::string_view text, int rotation = 0,
          Colour colour = {0, 0, 0}) {
  Font f;
  f.height = height;
  f.rotation = rotation;
  c.SetFont(f);
  c.SetTextAlign(align);
  c.SetTextColour(colour);
  c.TextOut(at, text);
}

// Picks round ends around the usable values; if there are none the axis stays untouched. Linear
// values from 12 to 95 start at 0, get the step 20 (95 / 8 = 11.875) and end at 100. On a log axis
// 3 to 70 becomes 2 to 100, and the interval is left alone.
void FitAxis(PlotAxis& a, const std::vector<double>& values) {
  // The limits start inverted, so hi >= lo below holds just when at least one value was taken.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (double v : values) {
    if (!std::isfinite(v) || (a.log && !(v > 0.0))) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (!(hi >= lo)) return;
  if (a.log) {
    a.start = LogRound(lo, false);
    a.end = LogRound(hi, true);
    // Equal values that sit on a 1-2-5 step round to the same end both ways; all 2 then gives 2 to
    // 20.
    if (!(a.end > a.start)) a.end = a.start * 10.0;
    return;
  }
  // Values from 300 to 400 keep their own start, because the gap of 300 down to 0 is wider than
  // their span of 100.
  if (lo > 0.0 && lo <= hi - lo) lo = 0.0;
  // A constant series has no span to divide, so it is padded: 250 becomes 225 to 275, and 0
  // becomes -1 to 1.
  if (hi == lo) {
    const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  a.interval = NiceStep(hi - lo, 8.0);
  // Both ends move outwards to multiples of the interval. The tolerance keeps an end that already
  // is a multiple from gaining an empty step.
  a.start = std::floor(lo / a.interval + 1e-9) * a.interval;
  a.end = std::ceil(hi / a.interval - 1e-9) * a.interval;
  if (!(a.end > a.start)) a.end = a.start + a.interval;
}

// Lower-cases letters and digits and folds each run of other characters into one underscore, none
// at either end: "Vs (m/s)" becomes "vs_m_s". A label without letters or digits becomes "value".
std::string CsvName(std::string_view label) {
  std::string out;
  for (char ch : label) {
    // isalnum and tolower are undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (std::isalnum(u)) out += static_cast<char>(std::tolower(u));
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "value" : out;
}

PlotSeries Series(std::string label, PlotSeries::Style style, Colour colour, int size) {
  PlotSeries s;
  s.label = std::move(label);
  s.style = style;
  s.colour = colour;
  s.size = size;
  return s;
}

}  // namespace

// Page y grows upwards, so the bottom edge is kTop minus kHeight: the frame runs from 400 to 1800
// across and from -300 down to -1200.
PageRect DataPlotFrame() { return PageRect{kLeft, kTop, kLeft + kWidth, kTop - kHeight}; }

// Interpolates between the two page positions, in log10 on a log axis; `from` may be the larger
// one. On a linear axis 0 to 50 across 400 to 1800, the value 20 has t = 0.4 and lands at 960.
int AxisPosition(const PlotAxis& a, double value, int from, int to) {
  double t = 0.0;
  if (a.log) {
    // A value at or below 0 goes 1000 axis lengths before the start, well outside the frame. A
    // positive value on an unusable log axis falls on the start.
    if (!(value > 0.0) || !(a.start > 0.0) || !(a.end > a.start)) return value > 0.0 ? from : from - (to - from) * 1000;
    t = (std::log10(value) - std::log10(a.start)) / (std::log10(a.end) - std::log10(a.start));
  } else {
    // Just equal ends are refused, to avoid dividing by zero; an axis whose start exceeds its end
    // maps reversed.
    if (!(a.end != a.start)) return from;
    t = (value - a.start) / (a.end - a.start);
  }
  const double v = from + t * (to - from);
  if (!std::isfinite(v)) return from;
  // Clamped before rounding, because converting a huge double to int has no defined result.
  return static_cast<int>(std::lround(std::clamp(v, -1.0e8, 1.0e8)));
}

void FitDataPlotAxes(DataPlot& plot) {
  std::vector<double> xs, ys;
  for (const auto& s : plot.series) {
    // A point counts only when both of its values can be placed.
    for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
      if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
      // DrawDataPlot drops points by the same tests, so the ends cover the points it draws. Change
      // both together.
      if ((plot.x.log && !(s.x[i] > 0.0)) || (plot.y.log && !(s.y[i] > 0.0))) continue;
      xs.push_back(s.x[i]);
      ys.push_back(s.y[i]);
    }
  }
  FitAxis(plot.x, xs);
  FitAxis(plot.y, ys);
}

bool DataOutsideAxes(const DataPlot& plot) {
  auto outside = [](const PlotAxis& a, double v) {
    const double lo = std::min(a.start, a.end), hi = std::max(a.start, a.end);
    // The slack of a billionth of the span keeps a point lying on an end from counting as outside
    // through rounding.
    const double tol = (hi - lo) * 1e-9;
    return v < lo - tol || v > hi + tol;
  };
  for (const auto& s : plot.series)
    for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i)
      if (std::isfinite(s.x[i]) && std::isfinite(s.y[i]) && (outside(plot.x, s.x[i]) || outside(plot.y, s.y[i])))
        return true;
  return false;
}

PageRect DrawDataPlot(Canvas& c, const DataPlot& plot) {
  const PageRect f = DataPlotFrame();
  auto X = [&](double v) { return AxisPosition(plot.x, v, f.left, f.right); };
  auto Y = [&](double v) {
    // A downward axis swaps the two page ends, which puts its start at the top of the frame.
    return plot.y.downwards ? AxisPosition(plot.y, v, f.top, f.bottom) : AxisPosition(plot.y, v, f.bottom, f.top);
  };
  const std::vector<double> xt = plot.x.log ? LogTicks(plot.x) : LinearTicks(plot.x);
  const std::vector<double> yt = plot.y.log ? LogTicks(plot.y) : LinearTicks(plot.y);

  // Grid under the data.
  c.SetPen(Pen{kGrid, 1, Pen::Style::Dot});
  for (double v : xt) {
    c.MoveTo({X(v), f.top});
    c.LineTo({X(v), f.bottom});
  }
  for (double v : yt) {
    c.MoveTo({f.left, Y(v)});
    c.LineTo({f.right, Y(v)});
  }

  // The series, cut to the frame.
  {
    // Drawing sent through `clip` is cut to the frame; ticks, labels and legend go to `c` directly
    // because they lie outside it.
    ClipCanvas clip(c, f);
    for (const auto& s : plot.series) {
      std::vector<PagePoint> pts;
      for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        // A dropped point leaves no gap: a line joins its neighbours directly.
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
        if ((plot.x.log && !(s.x[i] > 0.0)) || (plot.y.log && !(s.y[i] > 0.0))) continue;
        pts.push_back({X(s.x[i]), Y(s.y[i])});
      }
      if (s.style == PlotSeries::Style::Line) {
        clip.SetPen(SolidPen(s.colour, s.size));
        clip.Polyline(pts);
      } else {
        clip.SetPen(SolidPen(s.colour, 1));
        clip.SetBrush(Brush{s.colour, false});
        for (const auto& p : pts) clip.Circle(p, s.size);
      }
    }
  }

  // Frame, tick labels and axis titles.
  c.SetPen(SolidPen(Colour{0, 0, 0}, 2));
  c.SetBrush(Brush{Colour{255, 255, 255}, true});
  // Drawn after the series, so a curve running along an edge does not cover the border.
  c.Rectangle({f.left, f.top}, {f.right, f.bottom});
  c.SetPen(SolidPen(Colour{0, 0, 0}, 1));
  for (double v : xt) {
    c.MoveTo({X(v), f.bottom});
    c.LineTo({X(v), f.bottom - 15});
    Write(c, {X(v), f.bottom - 25}, TextAlign::CenterTop, 28, TickLabel(plot.x, v));
  }
  for (double v : yt) {
    c.MoveTo({f.left, Y(v)});
    c.LineTo({f.left - 15, Y(v)});
    Write(c, {f.left - 25, Y(v)}, TextAlign::RightBaseline, 28, TickLabel(plot.y, v));
  }
  Write(c, {(f.left + f.right) / 2, f.bottom - 75}, TextAlign::CenterTop, 32, plot.x.title);
  Write(c, {f.left - 190, (f.top + f.bottom) / 2}, TextAlign::CenterBottom, 32, plot.y.title, 900);

  // Title and notes above the frame, the legend to its right.
  Write(c, {f.left, -80}, TextAlign::LeftTop, 40, plot.title);
  // Four notes fit above the frame: the fourth starts at -242, while a fifth at -276 with height
  // 26 would reach past the frame top at -300.
  int y = -140;
  for (const auto& note : plot.notes) {
    Write(c, {f.left, y}, TextAlign::LeftTop, 26, note);
    y -= 34;
  }
  int ly = f.top - 10;
  for (const auto& s : plot.series) {
    if (s.label.empty()) continue;
    const int lx = f.right + 40;
    if (s.style == PlotSeries::Style::Line) {
      c.SetPen(SolidPen(s.colour, s.size));
      c.MoveTo({lx, ly - 14});
      c.LineTo({lx + 60, ly - 14});
    } else {
      c.SetPen(SolidPen(s.colour, 1));
      c.SetBrush(Brush{s.colour, false});
      // Small markers are enlarged to radius 4 in the legend so that their colour can be seen.
      c.Circle({lx + 30, ly - 14}, std::max(s.size, 4));
    }
    Write(c, {lx + 75, ly}, TextAlign::LeftTop, 26, s.label);
    ly -= 40;
  }
  return f;
}

// Writes the stored pairs unfiltered, including those the drawing skips, and ignores the tail of
// the longer list. An empty csvName falls back to the title, "Depth (m)" giving "depth_m".
std::string DataPlotCsv(const DataPlot& plot, std::size_t series) {
  std::string out = (plot.x.csvName.empty() ? CsvName(plot.x.title) : plot.x.csvName) + "," +
                    (plot.y.csvName.empty() ? CsvName(plot.y.title) : plot.y.csvName) + "\n";
  // An index past the last series yields the header alone.
  if (series >= plot.series.size()) return out;
  const PlotSeries& s = plot.series[series];
  for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) AppendPrintf(out, "%.6g,%.6g\n", s.x[i], s.y[i]);
  return out;
}

DataPlot NValueCrossPlot(AnalysisData& d, const NValueProfile& profile) {
  DataPlot plot;
  plot.title = "N-value and Vs";
  plot.x = PlotAxis{"N-value", "n_value"};
  plot.y = PlotAxis{"Vs (m/s)", "vs_mps"};
  PlotSeries data = Series("Model Vs at the N-value depths", PlotSeries::Style::Points, kDataColour, 8);
  double largest = 0.0;
  if (d.layerCount > 0) {
    // Changes d, hence the non-const parameter, and has to run before the comparison that relies
    // on the model's depths.
    DepthsFromSolver(d);
    for (const auto& p : CompareWithNValues(d, profile)) {
      // Taken before the insideModel test, so the relation curve also spans N-values that lie
      // outside the model.
      largest = std::max<double>(largest, p.n);
      if (!p.insideModel) continue;
      data.x.push_back(p.n);
      data.y.push_back(p.vsMps);
    }
  }
  // VsFromN takes the exponent first and the factor second, while the texts print the factor
  // first.
  const float a = d.nvExponent, b = d.nvFactor;
  PlotSeries relation = Series(Printf("Vs = %g x N^%g", b, a), PlotSeries::Style::Line, kRelationColour, 3);
  const double top = largest > 0.0 ? largest : 50.0;
  for (int i = 0; i <= 100; ++i) {
    const double n = top * i / 100.0;
    relation.x.push_back(n);
    // The factor 1000 turns km/s into the m/s of the axis.
    relation.y.push_back(VsFromN(static_cast<float>(n), a, b) * 1000.0);
  }
  plot.notes.push_back(Printf("Relation: Vs = %g x max(N, 0.1)^%g (m/s)", b, a));
  plot.notes.push_back(Printf("%d of %d N-values lie inside the model", static_cast<int>(data.x.size()),
                              std::clamp(profile.pointCount, 0, static_cast<int>(profile.points.size()))));
  // The moves come last because the note above still reads data.x.size().
  plot.series = {std::move(data), std::move(relation)};
  FitDataPlotAxes(plot);
  return plot;
}

DataPlot VpVsCrossPlot(const AnalysisData& d, const PsLog& log) {
  DataPlot plot;
  plot.title = "Vp and Vs";
  plot.x = PlotAxis{"Vs (m/s)", "vs_mps"};
  plot.y = PlotAxis{"Vp (m/s)", "vp_mps"};
  PlotSeries data = Series("PS log (Vs, Vp)", PlotSeries::Style::Points, kPsColour, 8);
  double fastest = 0.0;
  if (log.loaded)
    for (int i = 0; i < std::clamp(log.rowCount, 0, kMaxPsRows); ++i) {
      data.x.push_back(log.velocity2[i] * 1000.0);
      data.y.push_back(log.velocity1[i] * 1000.0);
      fastest = std::max<double>(fastest, log.velocity2[i] * 1000.0);
    }
  // Model layers add no points; they just lengthen the relation curve to cover their Vs.
  for (int i = 0; i < std::clamp(d.layerCount, 0, kMaxProfileLayers); ++i)
    fastest = std::max<double>(fastest, d.vs[i] * 1000.0);
  if (!(fastest > 0.0)) fastest = 500.0;
  PlotSeries relation = Series(Printf("Vp = max(%g Vs + %g, 1.8 Vs)", d.vpSlope, d.vpIntercept),
                               PlotSeries::Style::Line, kRelationColour, 3);
  for (int i = 0; i <= 100; ++i) {
    // The curve runs 10 % past the fastest Vs: 400 m/s gives 101 points from 0 to 440.
    const double vs = fastest * 1.1 * i / 100.0;
    relation.x.push_back(vs);
    // VpFromVs works in km/s, so Vs is scaled down on the way in and Vp back up on the way out.
    relation.y.push_back(VpFromVs(d, static_cast<float>(vs * 0.001)) * 1000.0);
  }
  plot.notes.push_back(Printf("Relation: Vp = max(%g x Vs + %g, 1.8 x Vs) (km/s)", d.vpSlope, d.vpIntercept));
  plot.series = {std::move(data), std::move(relation)};
  FitDataPlotAxes(plot);
  return plot;
}

DataPlot PsComparisonPlot(AnalysisData& d, const PsLog& log, float depthEndKm) {
  DataPlot plot;
  plot.title = "PS log and model";
  plot.x = PlotAxis{"Vs (m/s)", "vs_mps"};
  plot.y = PlotAxis{"Depth (m)", "depth_m"};
  plot.y.downwards = true;
  PlotSeries ps = Series("PS log Vs", PlotSeries::Style::Line, kPsColour, 3);
  PlotSeries model = Series("Model Vs", PlotSeries::Style::Line, kModelColour, 3);
  // 0 stands for "no depth limit" and also covers a NaN, infinite or negative argument.
  const double end = std::isfinite(depthEndKm) && depthEndKm > 0.0f ? depthEndKm * 1000.0 : 0.0;
  double top = 0.0;
  for (int i = 0; i < std::clamp(log.rowCount, 0, kMaxPsRows); ++i) {
    const double v = log.velocity2[i] * 1000.0, bottom = log.depth[i] * 1000.0;
    // Two points per row at one velocity make a staircase. Rows ending at 5 m with 150 m/s and at
    // 12 m with 300 m/s give (150, 0), (150, 5), (300, 5), (300, 12).
    ps.x.insert(ps.x.end(), {v, v});
    ps.y.insert(ps.y.end(), {top, bottom});
    top = bottom;
  }
  const int layers = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  if (layers > 0) DepthsFromSolver(d);
  // The last layer has no lower boundary of its own, so it is drawn down to the depth limit or the
  // log's bottom, whichever is deeper.
  double deepest = std::max(end, top);
  for (int j = 0; j < layers; ++j) {
    const double from = j == 0 ? 0.0 : d.depth[j] * 1000.0;
    double to = j + 1 < layers ? d.depth[j + 1] * 1000.0 : deepest;
    // A last layer that starts at or below that depth still gets 1 m, so its velocity shows as a
    // line.
    if (j + 1 == layers && !(to > from)) to = from + 1.0;
    const double v = d.vs[j] * 1000.0;
    model.x.insert(model.x.end(), {v, v});
    model.y.insert(model.y.end(), {from, to});
  }
  plot.series = {std::move(ps), std::move(model)};
  FitDataPlotAxes(plot);
  plot.y.start = 0.0;
  if (end > 0.0) {
    // The limit is used exactly, not rounded, and needs its own interval since the fitted one
    // belongs to the data's depth range: 30 m gives 30 / 8 = 3.75, so 5.
    plot.y.end = end;
    plot.y.interval = NiceStep(end, 8.0);
  }
  return plot;
}

DataPlot AmplificationPlot(std::span<const float> frequencyHz, std::span<const float> amplification) {
  DataPlot plot;
  plot.title = "1D amplification";
  plot.x = PlotAxis{"Frequency (Hz)", "frequency_hz"};
  plot.x.log = true;
  plot.y = PlotAxis{"Amplification", "amplification"};
  PlotSeries s = Series("Surface / incident S-wave amplitude", PlotSeries::Style::Line, kDataColour, 3);
  double peak = 0.0, peakHz = 0.0;
  for (std::size_t i = 0; i < frequencyHz.size() && i < amplification.size(); ++i) {
    s.x.push_back(frequencyHz[i]);
    s.y.push_back(amplification[i]);
    // The strict comparison keeps the first of equal peaks and passes over NaN.
    if (amplification[i] > peak) peak = amplification[i], peakHz = frequencyHz[i];
  }
  plot.series = {std::move(s)};
  FitDataPlotAxes(plot);
  // 0 Hz is computed as 0.0001 Hz; the axis starts where frequencies mean something.
  plot.x.start = std::max(plot.x.start, 0.1);
  // Raising the start to 0.1 can lift it to or past the end when all frequencies are lower; the
  // axis then runs from 0.1 to 1.
  if (!(plot.x.end > plot.x.start)) plot.x.end = plot.x.start * 10.0;
  plot.y.start = 0.0;
  if (peak > 0.0) plot.notes.push_back(Printf("Peak %.2f at %.2f Hz", peak, peakHz));
  return plot;
}

// The fitted ends stay as they are, so negative amplitudes keep their room below zero.
DataPlot TimeResponsePlot(std::span<const float> timeMs, std::span<const float> amplitude) {
  DataPlot plot;
  plot.title = "1D amplification (waveform)";
  plot.x = PlotAxis{"Time (ms)", "time_ms"};
  plot.y = PlotAxis{"Amplitude", "amplitude"};
  PlotSeries s = Series("Surface response", PlotSeries::Style::Line, kDataColour, 2);
  for (std::size_t i = 0; i < timeMs.size() && i < amplitude.size(); ++i) {
    s.x.push_back(timeMs[i]);
    s.y.push_back(amplitude[i]);
  }
  plot.series = {std::move(s)};
  FitDataPlotAxes(plot);
  return plot;
}

DataPlot ViewerDataPlot(std::span<const float> x, std::span<const float> y, std::string_view xLabel,
                        std::string_view yLabel) {
  DataPlot plot;
  plot.title = std::string(yLabel) + " - " + std::string(xLabel);
  plot.x = PlotAxis{std::string(xLabel), CsvName(xLabel)};
  plot.y = PlotAxis{std::string(yLabel), CsvName(yLabel)};
  // More than 200 samples are drawn as a line, fewer as separate points. The empty label keeps the
  // series out of the legend.
  PlotSeries s = Series("", x.size() > 200 ? PlotSeries::Style::Line : PlotSeries::Style::Points, kDataColour,
                        x.size() > 200 ? 2 : 6);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    s.x.push_back(x[i]);
    s.y.push_back(y[i]);
  }
  plot.series = {std::move(s)};
  FitDataPlotAxes(plot);
  return plot;
}

}  // namespace tavrin
