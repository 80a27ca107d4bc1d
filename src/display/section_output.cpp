/*
 * Turns the session's velocity section into the input of an external plotter and prepares its
 * start. BuildSectionPlot checks the section and copies it into a SectionPlot, adding a node row,
 * a node column, the value range and the colour levels. FormatSectionPlotFile turns that into one
 * byte string, where the order of the writes is the file format, and WriteSectionPlotFile saves
 * it. The file may only be written after the build has returned 0. The arguments and the shared
 * folder text come straight from the session.
 */
#include "display/section_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/procedure_state.h"
#include "display/section_output_texts.h"
#include "platform/process_start.h"
#include "platform/shared_memory.h"
#include "platform/text_output.h"

namespace tavrin {

namespace t = section_output_texts;

namespace {

bool InProcedure(const Session& s) { return s.procedure.active == 1; }

// Storage may be larger than the counts; only a table that is too small fails.
bool TableHolds(int rows, int cols, int needRows, int needCols) {
  return rows >= needRows && cols >= needCols;
}

// A tick count from untrusted positions: NaN and values beyond an int give 0.
int TickCount(float span, float d) {
  // The added 1 counts both ends: 28 m at a 2 m step gives 15 ticks. The range test comes before
  // the cast because converting a double that does not fit an int is undefined.
  const double n = std::trunc(static_cast<double>(span) / d) + 1.0;
  return (n >= -2147483647.0 && n <= 2147483647.0) ? static_cast<int>(n) : 0;
}

// Axis ranges of a line of length L (m) from the first to the last curve position. The range
// also holds every node of the panel: the columns stand at the spreads' midpoints, half a
// spread beyond the positions, and the grid repeats one column past the last.
void SetLineAxes(const SectionGrid& g, float storedLength, SectionPlotPanel& p) {
  const float first = g.curvePosition[0];
  const float last = g.curvePosition[g.curveCount - 1];
  float length = storedLength;
  // Written as a negated comparison so that NaN, like a length of 1 m or less, falls back to the
  // distance between the first and last curve.
  if (!(length > 1.0f)) length = std::fabs(last - first);
  const float d = length < 10.0f ? 1.0f : (length <= 50.0f ? 2.0f : 5.0f);
  p.xStart = std::trunc(first / d) * d;
  p.xEnd = std::trunc(last / d + 1.0f) * d;
  float lowest = p.xStart, highest = p.xEnd;
  for (float x : p.nodeX) {
    if (!std::isfinite(x)) continue;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  // Rounds down, not towards zero, so that negative positions stay inside: with d = 2 a node at -3
  // m gives -4, where trunc would give -2.
  if (lowest < p.xStart) p.xStart = std::floor(lowest / d) * d;
  if (highest >= p.xEnd) p.xEnd = std::trunc(highest / d + 1.0f) * d;
  // The axis reaches at least half the line length down and one step above zero. For 48 m, d is 2,
  // 24 / 2 + 1 is 13 steps, so it runs from -26 to 2 with 15 ticks.
  p.yStart = -(std::trunc(length * 0.5f / d + 1.0f) * d);
  p.yEnd = d;
  p.xTicks = TickCount(p.xEnd - p.xStart, d);
  p.yTicks = TickCount(p.yEnd - p.yStart, d);
  p.xInterval = d;
  p.yInterval = d;
  p.xMode = 2;
  p.yMode = 1;
}

// Appends values to the caller's string, which must outlive the writer. Nothing is aligned or
// padded, so a text of any length shifts all that follows.
class WordWriter {
 public:
  explicit WordWriter(std::string& out) : out_(out) {}
  void Int(std::int32_t v) { Raw(static_cast<std::uint32_t>(v), 4); }
  void Float(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Raw(bits, 4);
  }
  void Text(std::string_view s) {
    const std::size_t n = s.size();
    if (n < 255) {
      Raw(static_cast<std::uint32_t>(n), 1);
    } else if (n < 65534) {
      // A text of 300 bytes starts with the bytes 255, 44, 1, as 300 = 1 * 256 + 44.
      Raw(255, 1);
      Raw(static_cast<std::uint32_t>(n), 2);
    } else {
      Raw(255, 1);
      Raw(65535, 2);
      Raw(static_cast<std::uint32_t>(n), 4);
    }
    out_.append(s);
  }

 private:
  void Raw(std::uint32_t v, int bytes) {
    // Shifting takes the low byte first whatever the byte order of the machine.
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  std::string& out_;
};

}  // namespace

void SetColourLevels(SectionPlotPanel& p) {
  p.colourLevel[0] = -10000.0f;
  const float range = p.valueMax - p.valueMin;
  // The factor is 1/18. With values from 0.10 to 0.46 the step is 0.02: level 1 is 0.10, level 2
  // is 0.12 and level 19 is 0.46 before the correction below.
  for (int m = 1; m < kPlotColourLevels; ++m)
    p.colourLevel[m] = p.valueMin + static_cast<float>(m - 1) * range * 0.055555556f;
  // Lowered so that rounding cannot keep a cell equal to valueMax out of the top level, which
  // takes values at or above its bound.
  p.colourLevel[kPlotColourLevels - 1] -= 0.001f;
}

int BuildSectionPlot(const Session& s, SectionPlot& plot, std::string* error) {
  const SectionModel& g = s.section;
  const int nc = g.curveCount;
  const int ne = g.velocityLayerCount;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  // The node grid is extended by extrapolating the last two columns and rows.
  if (nc < 2 || nc > kPlotMaxColumns)
    return fail(Printf("%d curves (2 to %d can be shown)", nc, kPlotMaxColumns));
  if (ne < 2 || ne > kPlotMaxLayers)
    return fail(Printf("%d layers (2 to %d can be shown)", ne, kPlotMaxLayers));
  // The value range is taken over these columns, whose number can differ from the nc drawn ones.
  // The size check on columnVs therefore uses the larger of the two.
  const int vcols = std::clamp(g.velocityColumnCount, 0, kMaxColumns);
  if (static_cast<int>(g.curvePosition.size()) < nc ||
      !TableHolds(g.boundaryX.rows(), g.boundaryX.cols(), nc, ne) ||
      !TableHolds(g.boundaryElevation.rows(), g.boundaryElevation.cols(), nc, ne) ||
      !TableHolds(g.columnVs.rows(), g.columnVs.cols(), std::max(nc, vcols), ne))
    return fail("the section's arrays are smaller than its counts");
  // The plotter reads numbers: a damaged value is refused, not written as "nan".
  for (int k = 0; k < nc; ++k)
    for (int l = 0; l < ne; ++l)
      if (!std::isfinite(g.columnVs[k][l]) || !std::isfinite(g.boundaryX[k][l]) ||
          !std::isfinite(g.boundaryElevation[k][l]))
        return fail(Printf("column %d, layer %d holds a value that is not a number", k + 1, l + 1));

  // Reset only after all checks, so a refused section leaves the caller's plot as it was. The
  // reset also restores the start values that the min and max search below relies on.
  plot = SectionPlot{};
  SectionPlotPanel& p = plot.panel;
  const int jp = s.japaneseMessages;
  p.title = std::string(Pick(t::kPanelTitle, jp));
  if (InProcedure(s))
    p.title += Printf(Pick(t::kLineIdSuffix, jp).data(), LineId(s.procedure.status).c_str());
  p.valueName = std::string(Pick(t::kValueName, jp));

  p.columns = nc;
  p.layers = ne;
  const int rows = ne + 1;
  p.nodeX.assign(static_cast<std::size_t>((nc + 1) * rows), 0.0f);
  p.nodeElevation.assign(p.nodeX.size(), 0.0f);
  p.cellValue.assign(static_cast<std::size_t>(nc * ne), 0.0f);
  auto node = [rows](int k, int l) { return static_cast<std::size_t>(k * rows + l); };
  for (int k = 0; k < nc; ++k) {
    for (int l = 0; l < ne; ++l) {
      p.nodeX[node(k, l)] = g.boundaryX[k][l];
      p.nodeElevation[node(k, l)] = g.boundaryElevation[k][l];
      p.cellValue[static_cast<std::size_t>(k * ne + l)] = g.columnVs[k][l];
    }
    p.nodeX[node(k, ne)] = p.nodeX[node(k, ne - 1)];
    // The lowest layer has no lower boundary, so it is drawn as thick as the layer above it:
    // boundaries at -5 and -8 m put the bottom at -11 m.
    p.nodeElevation[node(k, ne)] = 2.0f * p.nodeElevation[node(k, ne - 1)] - p.nodeElevation[node(k, ne - 2)];
  }
  // Runs after the loop above because it also extends the bottom row made there. Column positions
  // 10 and 14 m give 18 m for the extra column, which keeps the elevations of the last one.
  for (int l = 0; l <= ne; ++l) {
    p.nodeX[node(nc, l)] = 2.0f * p.nodeX[node(nc - 1, l)] - p.nodeX[node(nc - 2, l)];
    p.nodeElevation[node(nc, l)] = p.nodeElevation[node(nc - 1, l)];
  }

  for (int k = 0; k < vcols; ++k) {
    for (int l = 0; l < ne; ++l) {
      p.valueMin = std::min(p.valueMin, g.columnVs[k][l]);
      p.valueMax = std::max(p.valueMax, g.columnVs[k][l]);
    }
  }
  SetColourLevels(p);

  const int profiles = std::clamp(g.nProfileCount, 0, static_cast<int>(g.nProfiles.size()));
  for (int i = 0; i < profiles; ++i) {
    // The pairs held, never more than the profile's storage or the plotter's record.
    const NValueProfile& hole = g.nProfiles[i];
    SectionPlotBorehole b;
    b.position = hole.position;
    // The minimum is taken as size_t, before the cast, so a long list cannot overflow the int. A
    // negative pointCount then gives no pairs.
    const int held = static_cast<int>(std::min<std::size_t>(hole.points.size(), kPlotBoreholePairs));
    const int pairs = std::clamp(hole.pointCount, 0, held);
    b.pairs.assign(hole.points.begin(), hole.points.begin() + pairs);
    p.boreholes.push_back(std::move(b));
  }

  // Needs the finished nodeX, which SetLineAxes scans to widen the range. Otherwise the axis block
  // keeps its defaults, with zero ranges and mode words of 1.
  if (InProcedure(s) && s.procedure.kind == kProcedure2D) {
    SetLineAxes(g, s.procedure.sectionLength, p);
    plot.trailerWord7 = 0;
  }
  return 0;
}

// Fields carry no tags, so adding, dropping or reordering a write shifts everything after it. The
// grids are indexed without checks and must have the sizes that columns and layers imply, as
// BuildSectionPlot makes them.
std::string FormatSectionPlotFile(const SectionPlot& plot) {
  std::string out;
  WordWriter w(out);
  const SectionPlotPanel& p = plot.panel;
  w.Int(17);
  // Only one panel is written below, so a panelCount other than 1 would contradict the body.
  w.Int(plot.panelCount);

  w.Int(p.flag);
  w.Int(p.columns);
  w.Int(p.layers);
  const int rows = p.layers + 1;
  for (int k = 0; k <= p.columns; ++k) {
    for (int l = 0; l < rows; ++l) w.Float(p.nodeX[static_cast<std::size_t>(k * rows + l)]);
    for (int l = 0; l < rows; ++l) w.Float(p.nodeElevation[static_cast<std::size_t>(k * rows + l)]);
  }
  for (float v : p.cellValue) w.Float(v);
  w.Float(p.valueMin);
  w.Float(p.valueMax);
  for (int v : {0, 0, -1, -1, -1}) w.Int(v);
  w.Int(kPlotColourLevels);
  for (float level : p.colourLevel) {
    w.Float(level);
    w.Int(0);
  }
  w.Int(-1);
  w.Int(p.xMode);
  w.Int(p.yMode);
  w.Float(p.xStart);
  w.Float(p.xEnd);
  w.Float(p.xInterval);
  w.Int(0);
  w.Float(0.0f);
  w.Float(0.0f);
  w.Int(p.xTicks);
  w.Float(p.yStart);
  w.Float(p.yEnd);
  w.Float(p.yInterval);
  w.Int(p.yTicks);
  w.Text(section_output_texts::kMetres);
  w.Text(section_output_texts::kMetres);
  w.Text(section_output_texts::kDistanceAxis);
  w.Text(section_output_texts::kElevationAxis);
  for (int v : {1, 0, 0, -1, -1, 0}) w.Int(v);
  w.Int(static_cast<int>(p.boreholes.size()));
  w.Int(1);
  for (const SectionPlotBorehole& b : p.boreholes) {
    w.Text("");
    w.Text("");
    // Must equal the number of pairs written in the loop below, as nothing else marks their end.
    w.Int(static_cast<int>(b.pairs.size()));
    w.Int(3);
    w.Float(b.position);
    w.Int(0);
    w.Float(-1.0f);
    for (const DepthN& pair : b.pairs) {
      w.Float(pair.depth);
      w.Float(pair.n);
    }
    for (int v : {1, 30, 150, 20, 0}) w.Int(v);
    w.Float(50.0f);
    w.Float(10.0f);
    w.Float(2.0f);
  }
  for (int v : {0, -1, 0, -1}) w.Int(v);
  w.Text(p.title);
  w.Text(p.unit);
  w.Text(p.valueName);
  w.Int(0);
  w.Int(0);

  w.Int(1);
  w.Float(10000.0f / 500.0f);
  w.Float(1.0f);
  for (int v : {-1, 0, 1}) w.Int(v);
  w.Int(plot.trailerWord7);
  // One word per slot, 1 for a used panel: a single panel gives 1 and then nine zeros.
  for (int i = 0; i < kPlotPanelSlots; ++i) w.Int(i < plot.panelCount ? 1 : 0);
  for (int v : {0, 0, 1, 0}) w.Int(v);
  return out;
}

int WriteSectionPlotFile(const SectionPlot& plot, const std::filesystem::path& path, std::string* error) {
  return SaveFileAtomically(path, FormatSectionPlotFile(plot), error) ? 0 : -1;
}

// Each argument gets a leading dash, the file name too. The name has no folder and is the same
// constant under which LaunchSectionPlotter writes the file.
std::vector<std::string> SectionPlotterArguments(const Session& s) {
  std::vector<std::string> args = {"-0", "-100", "-20", "-10"};
  if (InProcedure(s)) {
    args.push_back("-1");
    args.push_back(std::string("-") + kSectionPlotFileName);
    args.push_back(Printf("-%d", s.procedure.kind));
    args.push_back(Printf("-%d", s.procedure.status));
  } else {
    args.push_back("-0");
    args.push_back(std::string("-") + kSectionPlotFileName);
  }
  return args;
}

int WritePlotterBlock(Session& s, std::string* error) {
  ProcedureController& c = s.procedure;
  // The session keeps the block open between calls, so later calls only rewrite the folder. After
  // a failed opening the pointer stays null and the next call tries again.
  if (!c.plotterBlock) {
    std::unique_ptr<SharedMemory> block = SharedMemory::OpenOrCreate(c.plotterBlockName, kPlotterBlockSize, error);
    if (!block) return -1;
    block->RemoveNameOnCloseIfCreated();  // at the end of the run
    c.plotterBlock = std::move(block);
  }
  unsigned char* folder = c.plotterBlock->data() + kPlotterFolderOffset;
  // The field has 300 bytes, so at most 299 are copied and a longer path is cut. Zeroing the rest
  // ends the text and clears what a longer earlier path left behind.
  const std::size_t n = std::min(c.workingFolder.size(), kPlotterFolderLength - 1);
  std::memcpy(folder, c.workingFolder.data(), n);
  std::memset(folder + n, 0, kPlotterFolderLength - n);
  return 0;
}

// A quick test for the menu command; BuildSectionPlot can still refuse the section because of its
// own counts or values.
bool LaunchSectionPlotterEnabled(const Session& s) {
  return s.data.dataKind == DataKind::kSection && s.data.layerCount > 0;
}

}  // namespace tavrin
