#include "display/section_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/procedure_state.h"
#include "display/painter.h"
#include "display/section_output_texts.h"
#include "display/section_picture_texts.h"
#include "platform/text_output.h"

namespace tavrin {
namespace {

namespace t = section_picture_texts;

// Page geometry: the frame's top-left corner and width; its height follows from the scales.
constexpr int kFrameLeft = 500;
constexpr int kFrameTop = -360;
constexpr int kFrameWidth = 1800;
constexpr int kMinFrameHeight = 400;
constexpr int kMaxFrameHeight = 1500;
constexpr int kBarWidth = 60;
constexpr int kBarGap = 120;
constexpr int kLabelFont = 28;
constexpr int kTitleFont = 40;
constexpr int kColumnWidth = 150;  // width of a borehole's N-value (or PS) column

// Anchors of the colour scale, equally spaced: "inferno" (black, purple, red, orange, yellow),
// whose lightness rises steadily, so that the order of the levels reads in grey print too.
constexpr std::array<Colour, 9> kScale{{{0, 0, 4},
                                        {31, 12, 72},
                                        {85, 15, 109},
                                        {136, 34, 106},
                                        {186, 54, 85},
                                        {227, 89, 51},
                                        {249, 140, 10},
                                        {249, 201, 50},
                                        {252, 255, 164}}};

// A round tick step (1, 2, 5 x 10^n) giving about `ticks` steps over `span`.
double NiceStep(double span, double ticks) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / ticks;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * decade >= raw * (1.0 - 1e-9)) return m * decade;
  return 10.0 * decade;
}

std::string Number(double v, double step) {
  // As many decimals as the step needs; -0 shows as 0.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return Printf("%.*f", decimals, v + 0.0);
}

struct Mapper {
  SectionPictureLayout L;
  bool depth = false;
  int X(double x) const { return L.frame.left + static_cast<int>(std::lround((x - L.xStart) * L.unitsPerMetreX)); }
  // Elevation up or depth down, measured from the frame's top.
  int Y(double v) const {
    const double down = depth ? v - L.yTop : L.yTop - v;
    return L.frame.top - static_cast<int>(std::lround(down * L.unitsPerMetreY));
  }
};

// The surface elevation at x along the node columns' tops (held flat beyond the ends).
double SurfaceAt(const SectionPlotPanel& p, double x) {
  const int rows = p.layers + 1;
  auto nx = [&](int k) { return double{p.nodeX[static_cast<std::size_t>(k * rows)]}; };
  auto ny = [&](int k) { return double{p.nodeElevation[static_cast<std::size_t>(k * rows)]}; };
  const int columns = p.columns + 1;
  if (x <= nx(0)) return ny(0);
  for (int k = 0; k + 1 < columns; ++k) {
    if (x <= nx(k + 1)) {
      const double span = nx(k + 1) - nx(k);
      return span > 0.0 ? ny(k) + (ny(k + 1) - ny(k)) * (x - nx(k)) / span : ny(k);
    }
  }
  return ny(columns - 1);
}

void Write(Canvas& c, PagePoint at, TextAlign align, int height, std::string_view text, int rotation = 0) {
  Font f;
  f.height = height;
  f.rotation = rotation;
  c.SetFont(f);
  c.SetTextAlign(align);
  c.SetTextColour(kBlack);
  c.TextOut(at, text);
}

}  // namespace

Colour SectionLevelColour(int level) {
  if (level <= 0) return Colour{160, 160, 160};
  const double t = std::clamp((level - 1) / 18.0, 0.0, 1.0) * (kScale.size() - 1);
  const int i = std::min(static_cast<int>(t), static_cast<int>(kScale.size()) - 2);
  const double f = t - i;
  auto mix = [&](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (static_cast<double>(b) - a) * f));
  };
  return Colour{mix(kScale[i].r, kScale[i + 1].r), mix(kScale[i].g, kScale[i + 1].g),
                mix(kScale[i].b, kScale[i + 1].b)};
}

int SectionLevelOf(const SectionPlotPanel& panel, float valueKmS) {
  int level = 0;
  for (int m = 0; m < kPlotColourLevels; ++m)
    if (panel.colourLevel[m] <= valueKmS) level = m;
  return level;
}

bool SectionPictureEnabled(const Session& s) { return LaunchSectionPlotterEnabled(s); }

bool SectionBandWidths(const Session& s, std::vector<float>& widths) {
  widths.clear();
  const InversionSettings& set = s.inversion;
  const SectionModel& g = s.section;
  const int nc = set.lastSectionColumns, ne = set.lastSectionLayers;
  const std::size_t cells = static_cast<std::size_t>(std::max(nc, 0)) * static_cast<std::size_t>(std::max(ne, 0));
  if (cells == 0 || nc != g.curveCount || ne != g.velocityLayerCount || nc > g.columnVs.rows() ||
      ne > g.columnVs.cols() || set.lastSectionP05.size() != cells || set.lastSectionMedian.size() != cells ||
      set.lastSectionP95.size() != cells || set.lastSectionVs.size() != cells)
    return false;
  for (int k = 0; k < nc; ++k)
    for (int l = 0; l < ne; ++l)
      if (g.columnVs[k][l] != set.lastSectionVs[static_cast<std::size_t>(k) * ne + l]) return false;
  widths.resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    const float median = set.lastSectionMedian[i];
    widths[i] = median > 0.0f ? (set.lastSectionP95[i] - set.lastSectionP05[i]) / median
                              : std::numeric_limits<float>::quiet_NaN();
  }
  return true;
}

int DrawSectionPicture(const Session& s, Canvas& c, const SectionPictureOptions& o, SectionPictureLayout* layout,
                       std::string* error) {
  SectionPlot plot;
  if (BuildSectionPlot(s, plot, error) < 0) return -1;
  const bool band = o.bandWidth != nullptr;
  if (band) {
    SectionPlotPanel& q = plot.panel;
    if (o.bandWidth->size() != q.cellValue.size()) {
      if (error) *error = "the uncertainty band does not belong to this section";
      return -1;
    }
    q.valueMin = std::numeric_limits<float>::infinity();
    q.valueMax = -q.valueMin;
    for (std::size_t i = 0; i < q.cellValue.size(); ++i) {
      const float w = (*o.bandWidth)[i];
      q.cellValue[i] = std::isfinite(w) ? w : std::numeric_limits<float>::quiet_NaN();
      if (std::isfinite(w)) q.valueMin = std::min(q.valueMin, w), q.valueMax = std::max(q.valueMax, w);
    }
    if (!std::isfinite(q.valueMin)) {
      if (error) *error = "no cell of the section has an uncertainty band";
      return -1;
    }
    SetColourLevels(q);
  }
  const SectionPlotPanel& p = plot.panel;
  const SectionModel& g = s.section;
  const int jp = o.japanese;
  const int rows = p.layers + 1;
  auto node = [rows](int k, int l) { return static_cast<std::size_t>(k * rows + l); };

  // Extent of the data: every node, every midpoint and borehole, in m.
  double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
  double vTop = -xMin, vBottom = xMin;  // elevation: top is the highest; depth: top is 0
  double surfaceMax = -xMin;
  auto include = [&](double x) {
    if (std::isfinite(x)) xMin = std::min(xMin, x), xMax = std::max(xMax, x);
  };
  for (int k = 0; k <= p.columns; ++k) {
    const double surface = p.nodeElevation[node(k, 0)];
    surfaceMax = std::max(surfaceMax, surface);
    for (int l = 0; l <= p.layers; ++l) {
      include(p.nodeX[node(k, l)]);
      const double e = p.nodeElevation[node(k, l)];
      const double v = o.depthAxis ? surface - e : e;
      if (!std::isfinite(v)) continue;
      if (o.depthAxis) vTop = 0.0, vBottom = std::min(vBottom, -v);  // depth kept negated here
      else vTop = std::max(vTop, v), vBottom = std::min(vBottom, v);
    }
  }
  std::vector<double> midpoints;
  for (int k = 0; k < g.curveCount && k < static_cast<int>(g.curvePosition.size()); ++k) {
    const double m = g.curvePosition[k] + 0.5 * (k < static_cast<int>(g.curveSpread.size()) ? g.curveSpread[k] : 0.0f);
    midpoints.push_back(m);
    include(m);
  }
  for (const auto& b : p.boreholes) include(b.position);
  const bool ps = o.showPs && s.psLog.loaded && s.psLog.rowCount > 0 && std::isfinite(o.psPosition);
  if (ps) include(o.psPosition);
  if (!(xMax > xMin)) xMin -= 1.0, xMax += 1.0;

  SectionPictureLayout L;
  // The frame holds the data with a small margin; the ticks stand at round values inside it.
  L.xTick = NiceStep(xMax - xMin, 8.0);
  const double xMargin = 0.02 * (xMax - xMin);
  L.xStart = xMin - xMargin;
  L.xEnd = xMax + xMargin;
  L.unitsPerMetreX = kFrameWidth / (L.xEnd - L.xStart);
  {
    // A borehole's column needs its width inside the frame too.
    double right = L.xEnd;
    for (const auto& b : p.boreholes) right = std::max(right, b.position + (kColumnWidth + 10) / L.unitsPerMetreX);
    if (ps) right = std::max(right, o.psPosition + (kColumnWidth + 10) / L.unitsPerMetreX);
    if (right > L.xEnd) {
      L.xEnd = right;
      L.unitsPerMetreX = kFrameWidth / (L.xEnd - L.xStart);
    }
  }
  // Vertical: from the surface to the deepest node; the scale first, the margins in page units.
  double top = vTop, bottom = vBottom;
  if (!(top > bottom)) top = bottom + 1.0;
  const double dataSpan = top - bottom;
  double ve = o.verticalExaggeration;
  if (!(ve > 0.0) || !std::isfinite(ve)) {
    ve = 1.0;
    const double natural = dataSpan * L.unitsPerMetreX;
    static constexpr double kUp[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    static constexpr double kDown[] = {1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
    if (natural < kMinFrameHeight) {
      for (double v : kUp)
        if ((ve = v) * natural >= kMinFrameHeight) break;
    } else {
      for (double v : kDown)
        if ((ve = v) * natural <= kMaxFrameHeight) break;
    }
  }
  L.verticalExaggeration = ve;
  L.unitsPerMetreY = L.unitsPerMetreX * ve;
  L.yTick = NiceStep(dataSpan, 6.0);
  // Room above the surface for the midpoint marks (elevation) and below the deepest node.
  const double marginTop = 45.0 / L.unitsPerMetreY, marginBottom = 10.0 / L.unitsPerMetreY;
  if (o.depthAxis) {
    L.yTop = 0.0;
    L.yBottom = -bottom + marginBottom;
  } else {
    L.yTop = top + marginTop;
    L.yBottom = bottom - marginBottom;
  }
  const double span = std::fabs(L.yTop - L.yBottom);
  const int height = std::clamp(static_cast<int>(std::lround(span * L.unitsPerMetreY)), 50, 20000);
  L.frame = PageRect{kFrameLeft, kFrameTop, kFrameLeft + kFrameWidth, kFrameTop - height};
  Mapper m{L, o.depthAxis};
  auto vOf = [&](double elevation, double surface) { return o.depthAxis ? surface - elevation : elevation; };

  Painter start(c);  // the device's first tools
  // Cells, clipped to the frame; each outlined in its own colour so that neighbours meet
  // without a seam.
  {
    ClipCanvas clip(c, L.frame);
    for (int k = 0; k < p.columns; ++k) {
      for (int l = 0; l < p.layers; ++l) {
        const Colour colour = SectionLevelColour(SectionLevelOf(p, p.cellValue[static_cast<std::size_t>(k * p.layers + l)]));
        std::vector<PagePoint> quad;
        for (auto [kk, ll] : {std::pair{k, l}, std::pair{k + 1, l}, std::pair{k + 1, l + 1}, std::pair{k, l + 1}}) {
          const double surface = p.nodeElevation[node(kk, 0)];
          quad.push_back({m.X(p.nodeX[node(kk, ll)]), m.Y(vOf(p.nodeElevation[node(kk, ll)], surface))});
        }
        clip.SetPen(Pen{colour, 1, Pen::Style::Solid});
        clip.SetBrush(Brush{colour, false});
        clip.Polygon(quad);
      }
    }
    // The surface line.
    std::vector<PagePoint> surface;
    for (int k = 0; k <= p.columns; ++k) surface.push_back({m.X(p.nodeX[node(k, 0)]), m.Y(vOf(p.nodeElevation[node(k, 0)], p.nodeElevation[node(k, 0)]))});
    clip.SetPen(SolidPen(kBlack, 3));
    clip.Polyline(surface);

    // Midpoints: small triangles pointing down onto the surface.
    clip.SetPen(SolidPen(kBlack, 1));
    clip.SetBrush(Brush{kWhite, false});
    for (double x : midpoints) {
      const int px = m.X(x);
      const int py = o.depthAxis ? L.frame.top : m.Y(SurfaceAt(p, x));
      if (o.depthAxis) continue;  // drawn above the frame below
      clip.Polygon({{px, py}, {px - 14, py + 28}, {px + 14, py + 28}});
    }

    // Boreholes: a white column right of the position with the N-values against depth
    // (150 units for N = 50), joined by a line; the position marked by a black line.
    auto column = [&](double x, const std::vector<std::pair<double, double>>& pts, double full,
                      std::string_view name, Colour colour) {
      if (pts.empty()) return;
      const double surface = SurfaceAt(p, x);
      double deepest = 0.0;
      for (const auto& q : pts) deepest = std::max(deepest, q.first);
      const int px = m.X(x);
      const int yTop = m.Y(vOf(surface, surface)), yBottom = m.Y(vOf(surface - deepest, surface));
      clip.FillRect({px, yTop}, {px + kColumnWidth, yBottom}, kWhite);
      clip.SetPen(SolidPen(kBlack, 1));
      clip.SetBrush(Brush{kWhite, true});
      clip.Rectangle({px, yTop}, {px + kColumnWidth, yBottom});
      clip.SetPen(SolidPen(kBlack, 3));
      clip.MoveTo({px, yTop});
      clip.LineTo({px, yBottom});
      std::vector<PagePoint> line;
      for (const auto& q : pts) {
        const double fraction = std::clamp(q.second / full, 0.0, 1.0);
        line.push_back({px + static_cast<int>(std::lround(fraction * kColumnWidth)),
                        m.Y(vOf(surface - q.first, surface))});
      }
      clip.SetPen(SolidPen(colour, 3));
      clip.Polyline(line);
      clip.SetBrush(Brush{colour, false});
      for (const auto& at : line) clip.Circle(at, 7);
      // Its name and scale on white under the column, readable over any cell colour.
      clip.FillRect({px, yBottom}, {px + kColumnWidth, yBottom - 64}, kWhite);
      Font f;
      f.height = 24;
      clip.SetFont(f);
      clip.SetTextColour(kBlack);
      clip.SetTextAlign(TextAlign::LeftTop);
      clip.TextOut({px + 4, yBottom - 6}, name);
      clip.TextOut({px + 4, yBottom - 34}, Printf("0-%.0f", full));
    };
    for (const auto& b : p.boreholes) {
      std::vector<std::pair<double, double>> pts;
      for (const auto& q : b.pairs) pts.push_back({q.depth, q.n});
      column(b.position, pts, 50.0, Pick(t::kBorehole, jp), Colour{0, 90, 200});
    }
    if (ps) {
      std::vector<std::pair<double, double>> pts;
      double top = 0.0, fastest = 0.0;
      const int n = std::clamp(s.psLog.rowCount, 0, kMaxPsRows);
      for (int i = 0; i < n; ++i) fastest = std::max(fastest, s.psLog.velocity2[i] * 1000.0);
      for (int i = 0; i < n; ++i) {
        const double v = s.psLog.velocity2[i] * 1000.0, bottomM = s.psLog.depth[i] * 1000.0;
        pts.push_back({top, v});
        pts.push_back({bottomM, v});
        top = bottomM;
      }
      const double full = NiceStep(fastest, 1.0) * std::ceil(fastest / NiceStep(fastest, 1.0));
      column(o.psPosition, pts, full > 0.0 ? full : 1.0, Pick(t::kPsLog, jp), Colour{0, 140, 60});
    }
  }
  if (o.depthAxis) {
    // Midpoints above the frame's top edge, on the distance axis.
    c.SetPen(SolidPen(kBlack, 1));
    c.SetBrush(Brush{kWhite, false});
    for (double x : midpoints) {
      const int px = m.X(x);
      c.Polygon({{px, L.frame.top}, {px - 14, L.frame.top + 28}, {px + 14, L.frame.top + 28}});
    }
  }

  // Frame, ticks and labels.
  c.SetPen(SolidPen(kBlack, 2));
  c.SetBrush(Brush{kWhite, true});
  c.Rectangle({L.frame.left, L.frame.top}, {L.frame.right, L.frame.bottom});
  c.SetPen(SolidPen(kBlack, 1));
  const int xLabelY = L.frame.bottom - 20;
  const double firstX = std::ceil(L.xStart / L.xTick - 1e-9) * L.xTick;
  for (int i = 0;; ++i) {
    const double x = firstX + i * L.xTick;
    if (x > L.xEnd + 1e-9 * L.xTick || i > 200) break;
    const int px = m.X(x);
    c.MoveTo({px, L.frame.bottom});
    c.LineTo({px, L.frame.bottom - 15});
    Write(c, {px, xLabelY}, TextAlign::CenterTop, kLabelFont, Number(x, L.xTick));
  }
  Write(c, {(L.frame.left + L.frame.right) / 2, xLabelY - 45}, TextAlign::CenterTop, 32, Pick(t::kDistance, jp));
  c.SetPen(SolidPen(kBlack, 1));
  const double firstV = o.depthAxis ? std::ceil(L.yTop / L.yTick - 1e-9) * L.yTick
                                    : std::floor(L.yTop / L.yTick + 1e-9) * L.yTick;
  for (int i = 0;; ++i) {
    const double v = o.depthAxis ? firstV + i * L.yTick : firstV - i * L.yTick;
    if ((o.depthAxis ? v > L.yBottom + 1e-9 * L.yTick : v < L.yBottom - 1e-9 * L.yTick) || i > 200) break;
    const int py = m.Y(v);
    c.MoveTo({L.frame.left, py});
    c.LineTo({L.frame.left - 15, py});
    Write(c, {L.frame.left - 25, py}, TextAlign::RightBaseline, kLabelFont, Number(v, L.yTick));
  }
  Write(c, {L.frame.left - 150, (L.frame.top + L.frame.bottom) / 2}, TextAlign::CenterBottom, 32,
       Pick(o.depthAxis ? t::kDepth : t::kElevation, jp), 900);

  // Colour bar: the 19 levels the cells use, slowest at the bottom, labelled at their lower
  // bounds in m/s (every second one when they would crowd).
  const int barLeft = L.frame.right + kBarGap;
  const int barTop = L.frame.top, barBottom = L.frame.bottom;
  const int levels = kPlotColourLevels - 1;
  const double box = double(barTop - barBottom) / levels;
  const int every = box >= 30.0 ? 1 : (box >= 15.0 ? 2 : 3);
  for (int lv = 1; lv <= levels; ++lv) {
    const int y0 = barBottom + static_cast<int>(std::lround((lv - 1) * box));
    const int y1 = barBottom + static_cast<int>(std::lround(lv * box));
    c.FillRect({barLeft, y1}, {barLeft + kBarWidth, y0}, SectionLevelColour(lv));
    // Velocities in m/s; band widths in per cent, with a decimal when the steps are small.
    const double shown = p.colourLevel[lv] * (band ? 100.0 : 1000.0);
    const bool fine = band && (p.valueMax - p.valueMin) * 100.0 / 18.0 < 2.0;
    if ((lv - 1) % every == 0 || lv == levels)
      Write(c, {barLeft + kBarWidth + 15, y0}, TextAlign::LeftBaseline, 24, Printf(fine ? "%.1f" : "%.0f", shown));
  }
  c.SetPen(SolidPen(kBlack, 1));
  c.SetBrush(Brush{kWhite, true});
  c.Rectangle({barLeft, barTop}, {barLeft + kBarWidth, barBottom});
  Write(c, {barLeft, barTop + 20}, TextAlign::LeftBottom, 28, Pick(band ? t::kBandWidth : t::kVelocity, jp));

  // Title and line id above, scales and colour note below.
  // The plot's title in the picture's language: the line id of a guided procedure, or the one given.
  std::string title(Pick(section_output_texts::kPanelTitle, jp));
  while (!title.empty() && title.back() == ' ') title.pop_back();
  const std::string lineId = s.procedure.active == 1 ? LineId(s.procedure.status) : o.lineId;
  if (!lineId.empty()) title += Printf(Pick(section_output_texts::kLineIdSuffix, jp).data(), lineId.c_str());
  if (band) title += Pick(t::kBandTitle, jp);
  Write(c, {L.frame.left, -100}, TextAlign::LeftTop, kTitleFont, title);
  const double scale = 10000.0 / L.unitsPerMetreX;  // 1 m of ground on paper, 0.1 mm units
  const std::string aspect = ve == 1.0 ? Printf(Pick(t::kTrueAspect, jp).data(), scale)
                                       : Printf(Pick(t::kExaggeration, jp).data(), ve, scale);
  const int notesY = xLabelY - 100;
  Write(c, {L.frame.left, notesY}, TextAlign::LeftTop, 26, aspect);
  const double step = (p.valueMax - p.valueMin) / 18.0 * (band ? 100.0 : 1000.0);
  Write(c, {L.frame.left, notesY - 36}, TextAlign::LeftTop, 26,
        Printf(Pick(band ? t::kBandColours : t::kColours, jp).data(), levels, step));
  Write(c, {L.frame.left, notesY - 72}, TextAlign::LeftTop, 26, Pick(t::kMidpoints, jp));

  L.page = PageRect{0, 0, barLeft + kBarWidth + 120, notesY - 110};
  if (layout) *layout = L;
  return 0;
}

}  // namespace tavrin
