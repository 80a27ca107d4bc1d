#include "io/section_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/new_data.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/field_reader.h"
#include "io/io_texts.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Capacities of the records carried for the refraction program (within their allocations).
constexpr int kMaxShots = 201;
constexpr int kMaxPicks = 201;
constexpr int kMaxAuxSets = 201;
constexpr int kMaxAuxRows = 200;
constexpr int kMaxAuxTableRows = 101;
constexpr int kMaxProfilePairs = kOverlayPairs;

int Cap(int capacity, std::size_t allocated) {
  return std::min(capacity, static_cast<int>(allocated));
}

// Reads the sections in order. Each step returns false when reading ends: at the end of the
// file before a section's count (the file simply ends there), or inside a section or at text
// where a number belongs (noted as ending early).
class SectionReader {
 public:
  SectionReader(std::string_view text, SectionModel& m, ReadNotes& notes) : in_(text), m_(m), notes_(notes) {}

  // -2 when the header is not there; nothing has been changed then.
  int Read() {
    int v = 0, k = 0, t = 0, n = 0;
    float spacing = 0.0f, lineSpacing = 0.0f;
    if (!in_.Int(v) || !in_.Int(k) || !in_.Float(spacing)) return -2;
    if (v >= 1000) {
      if (!in_.Int(t) || !in_.Int(n) || !in_.Float(lineSpacing)) return -2;
    } else {
      t = v;
      n = k;
      lineSpacing = spacing;
    }
    version_ = v;
    // The N-value profiles stay until the file brings profiles of its own: they are borehole
    // data of the line, often loaded from their own files.
    m_.SectionGrid::Reset();
    m_.nValuesAttached = 0;  // the new columns carry no N-values yet
    m_.dataType = t;
    m_.modelKind = std::max(k, 7);
    // Below 0.1 the spacing is 0.1; an infinite one is no spacing at all and is told.
    if (std::isinf(lineSpacing)) ++notes_.invalidPoints;
    m_.lineSpacing = lineSpacing >= 0.1f && std::isfinite(lineSpacing) ? lineSpacing : 0.1f;
    if (Curves(n) && Boundaries() && Shots() && VelocityColumns() && Reserved() && AuxSets() &&
        AuxTable())
      Profiles();
    return 0;
  }

 private:
  // A section's count: false (quietly) at the end of the file.
  bool Count(int& n) {
    if (in_.Int(n)) return true;
    if (in_.garbled()) notes_.endedEarly = true;
    return false;
  }
  // Inside a section: any failure is a fault.
  bool Stop() {
    notes_.endedEarly = true;
    return false;
  }
  // A count above its capacity keeps `capacity` records; the rest are read and dropped.
  int Keep(int n, int capacity, const Text& what) {
    if (n > capacity) notes_.NoteCut(what, n, capacity);
    return std::min(n, capacity);
  }

  bool Curves(int declared) {
    const int curveCap = Cap(kMaxCurves, m_.curvePointCount.size() - 1);
    const int pointCap = Cap(kMaxCurvePoints, static_cast<std::size_t>(m_.allocatedPoints()));
    const bool calculated = m_.dataType == 3;
    const bool weighted = version_ >= 2000;
    int stored = 0;
    bool ok = true;
    for (int c = 0; c < declared && ok; ++c) {
      float position = 0.0f, spread = 0.0f;
      int n = 0;
      if (!in_.Finite(position) || !in_.Int(n) || !in_.Finite(spread)) {
        ok = Stop();
        break;
      }
      if (n <= 0) continue;  // an empty curve is not stored
      const bool keep = stored < curveCap;
      if (!keep) notes_.NoteCut(io_texts::kItemCurves, declared, curveCap);
      const int room = keep ? Keep(n, pointCap, io_texts::kItemCurvePoints) : 0;
      int got = 0;
      for (int i = 0; i < n; ++i) {
        float f = 0.0f, v = 0.0f, calc = 0.0f, w = 1.0f;
        int tag = 0;
        if (!in_.Float(f) || !in_.Float(v) || !in_.Int(tag) || (calculated && !in_.Float(calc)) ||
            (weighted && !in_.Float(w))) {
          ok = Stop();
          break;
        }
        if (!Positive(f) || !Positive(v) || !AllFinite({calc, w})) {
          ++notes_.invalidPoints;
          continue;
        }
        if (got >= room) continue;
        m_.curveFrequency[stored][got] = f;
        m_.curveVelocity[stored][got] = v;
        m_.curveTag[stored][got] = tag;
        if (calculated) m_.curveCalculated[stored][got] = calc;
        m_.curveWeight[stored][got] = w;
        ++got;
      }
      if (got > 0) {
        m_.curvePosition[stored] = position;
        m_.curveSpread[stored] = spread;
        m_.curvePointCount[stored] = got;
        m_.curveCount = ++stored;
      }
    }
    return ok;
  }

  bool Boundaries() {
    int columns = 0, nodes = 0;
    if (!Count(columns)) return false;
    if (!in_.Int(nodes)) return Stop();
    const int colCap = Cap(kMaxColumns, m_.boundaryColumnX.size() - 1);
    const int nodeCap = Cap(kMaxLayerNodes, static_cast<std::size_t>(m_.allocatedNodes()));
    columns = std::max(columns, 0);
    nodes = std::max(nodes, 0);
    const int keepColumns = Keep(columns, colCap, io_texts::kItemColumns);
    const int keepNodes = Keep(nodes, nodeCap, io_texts::kItemNodes);
    m_.layerNodes = keepNodes;
    // Columns without nodes hold no number in the file: only the kept ones are walked, or a
    // huge count would be walked without reading anything.
    if (version_ >= 1000 && nodes == 0) columns = keepColumns;
    for (int j = 0; j < columns; ++j) {
      const bool keep = j < keepColumns;
      if (version_ >= 1000) {
        for (int i = 0; i < nodes; ++i) {
          float x = 0.0f;
          if (!in_.Finite(x)) return Stop();
          if (keep && i < keepNodes) m_.boundaryX[j][i] = x;
        }
        if (keep) m_.boundaryColumnX[j] = m_.boundaryX[j][0];
      } else {
        float x = 0.0f;
        if (!in_.Finite(x)) return Stop();
        if (keep) {
          m_.boundaryColumnX[j] = x;
          for (int i = 0; i < m_.boundaryX.cols(); ++i) m_.boundaryX[j][i] = x;
        }
      }
      for (int i = 0; i < nodes; ++i) {
        float z = 0.0f;
        if (!in_.Finite(z)) return Stop();
        if (keep && i < keepNodes) m_.boundaryElevation[j][i] = z;
      }
      if (keep) m_.boundaryColumnCount = j + 1;
    }
    return true;
  }

  bool Shots() {
    int count = 0;
    if (!Count(count)) return false;
    count = std::max(count, 0);
    const int keepShots = Keep(count, Cap(kMaxShots, m_.shots.size()), io_texts::kItemShots);
    for (int j = 0; j < count; ++j) {
      int picks = 0;
      float v[3];
      if (!in_.Int(picks) || !in_.Finite(v[0]) || !in_.Finite(v[1]) || !in_.Finite(v[2])) return Stop();
      picks = std::max(picks, 0);
      const bool keep = j < keepShots;
      ShotRecord* shot = keep ? &m_.shots[j] : nullptr;
      const int room =
          keep ? Keep(picks, Cap(kMaxPicks, std::min(shot->pickX.size(), shot->pickY.size())), io_texts::kItemPicks)
               : 0;
      for (int i = 0; i < picks; ++i) {
        float x = 0.0f, y = 0.0f;
        if (!in_.Finite(x) || !in_.Finite(y)) return Stop();
        if (i >= room) continue;
        shot->pickX[i] = x;
        shot->pickY[i] = y;
      }
      if (keep) {
        shot->pickCount = room;
        for (int i = 0; i < 3; ++i) shot->value[i] = v[i];
        m_.shotCount = j + 1;
      }
    }
    return true;
  }

  bool VelocityColumns() {
    int columns = 0, layers = 0;
    if (!Count(columns)) return false;
    if (!in_.Int(layers)) return Stop();
    columns = std::max(columns, 0);
    layers = std::max(layers, 0);
    const int keepColumns = Keep(columns, Cap(kMaxColumns, m_.velocityColumnX.size() - 1), io_texts::kItemColumns);
    const int keepLayers =
        Keep(layers, Cap(kMaxLayerNodes, static_cast<std::size_t>(m_.allocatedNodes())), io_texts::kItemNodes);
    m_.velocityLayerCount = keepLayers;
    for (int j = 0; j < columns; ++j) {
      const bool keep = j < keepColumns;
      float x = 0.0f;
      if (!in_.Finite(x)) return Stop();
      if (keep) m_.velocityColumnX[j] = x;
      for (int i = 0; i + 1 < layers; ++i) {
        float b = 0.0f;
        if (!in_.Finite(b)) return Stop();
        if (keep && i < keepLayers) m_.velocityBoundary[j][i] = b;
      }
      for (int i = 0; i < layers; ++i) {
        float vs = 0.0f;
        if (!in_.Finite(vs)) return Stop();
        if (keep && i < keepLayers) m_.columnVs[j][i] = vs;
      }
      if (keep) m_.velocityColumnCount = j + 1;
    }
    return true;
  }

  bool Reserved() {
    int ignored = 0;
    return Count(ignored);
  }

  bool AuxSets() {
    int count = 0, flag = 0;
    if (!Count(count)) return false;
    if (!in_.Int(flag)) return Stop();
    m_.auxColumnFlag = flag == -1 ? 0 : flag;
    const int values = m_.auxColumnFlag != 0 ? 4 : 3;
    count = std::max(count, 0);
    const int keepSets = Keep(count, Cap(kMaxAuxSets, m_.auxSets.size()), io_texts::kItemAuxSets);
    for (int j = 0; j < count; ++j) {
      float a = 0.0f, b = 0.0f;
      int rows = 0;
      if (!in_.Finite(a) || !in_.Int(rows) || !in_.Finite(b)) return Stop();
      rows = std::max(rows, 0);
      const bool keep = j < keepSets;
      AuxiliarySet* set = keep ? &m_.auxSets[j] : nullptr;
      const int room = keep ? Keep(rows, Cap(kMaxAuxRows, set->rows.rows()), io_texts::kItemAuxRows) : 0;
      for (int r = 0; r < rows; ++r) {
        float row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int c = 0; c < values; ++c)
          if (!in_.Finite(row[c])) return Stop();
        if (r < room)
          for (int c = 0; c < 4; ++c) set->rows[r][c] = row[c];
      }
      if (keep) {
        set->value1 = a;
        set->value2 = b;
        set->rowCount = room;
        m_.auxSetCount = j + 1;
      }
    }
    return true;
  }

  bool AuxTable() {
    int rows = 0;
    if (!Count(rows)) return false;
    rows = std::max(rows, 0);
    const int room = Keep(rows, Cap(kMaxAuxTableRows, m_.auxTable.rows()), io_texts::kItemAuxTable);
    for (int r = 0; r < rows; ++r) {
      float row[4];
      for (float& v : row)
        if (!in_.Finite(v)) return Stop();
      if (r >= room) continue;
      for (int c = 0; c < 4; ++c) m_.auxTable[r][c] = row[c];
      m_.auxTableRowCount = r + 1;
    }
    return true;
  }

  void Profiles() {
    int count = 0;
    if (!Count(count) || count <= 0) return;
    m_.nProfileCount = 0;
    const int keepProfiles = Keep(count, Cap(kMaxNProfiles, m_.nProfiles.size()), io_texts::kItemProfiles);
    for (int j = 0; j < count; ++j) {
      int pairs = 0;
      float position = 0.0f;
      if (!in_.Int(pairs) || !in_.Finite(position)) {
        Stop();
        return;
      }
      pairs = std::max(pairs, 0);
      const bool keep = j < keepProfiles;
      NValueProfile* p = keep ? &m_.nProfiles[j] : nullptr;
      const int room = keep ? Keep(pairs, kMaxProfilePairs, io_texts::kItemPairs) : 0;
      if (keep) {
        p->Reallocate(room);
        p->position = position;
        m_.nProfileCount = j + 1;
      }
      for (int i = 0; i < pairs; ++i) {
        float depth = 0.0f, n = 0.0f;
        if (!in_.Float(depth) || !in_.Float(n)) {
          Stop();
          return;
        }
        // As in an N-value file: a depth and a blow count that are numbers, the count not negative.
        if (!AllFinite({depth, n}) || n < 0.0f) {
          ++notes_.invalidPoints;
          continue;
        }
        if (!keep || p->pointCount >= room) continue;
        p->points[p->pointCount++] = DepthN{depth, n};
      }
    }
  }

  FieldReader in_;
  SectionModel& m_;
  ReadNotes& notes_;
  int version_ = 0;
};

void AppendRow(std::string& out, const float* values, int n) {
  for (int i = 0; i < n; ++i) AppendPrintf(out, " %f ", values[i]);
  out += " \n";
}

}  // namespace

int ReadSectionText(SectionModel& m, std::string_view text, ReadNotes* notes) {
  ReadNotes local;
  SectionReader reader(text, m, notes ? *notes : local);
  return reader.Read();
}

int ReadSection(SectionModel& m, const std::filesystem::path& path, ReadNotes* notes) {
  std::string text;
  if (!ReadTextFile(path, text)) return -1;
  return ReadSectionText(m, text, notes);
}

std::string FormatSection(const SectionModel& m, int dataType) {
  std::string out;
  const int curves = std::clamp(m.curveCount, 0, static_cast<int>(m.curvePointCount.size()) - 1);
  AppendPrintf(out, "%d %d %f\n", 2000, 7, 3.0);
  AppendPrintf(out, "%d %d %f\n", dataType, curves, m.lineSpacing);
  for (int k = 0; k < curves; ++k) {
    const int n = std::clamp(m.curvePointCount[k], 0, m.allocatedPoints());
    AppendPrintf(out, "%f %d %f\n", m.curvePosition[k], n, m.curveSpread[k]);
    for (int i = 0; i < n; ++i) {
      if (dataType == 3)
        AppendPrintf(out, "%f %f %d %f %f\n", m.curveFrequency[k][i], m.curveVelocity[k][i], m.curveTag[k][i],
                     m.curveCalculated[k][i], m.curveWeight[k][i]);
      else
        AppendPrintf(out, "%f %f %d %f\n", m.curveFrequency[k][i], m.curveVelocity[k][i], m.curveTag[k][i],
                     m.curveWeight[k][i]);
    }
  }
  const int columnCap = static_cast<int>(m.boundaryColumnX.size()) - 1;
  const int nodes = std::clamp(m.layerNodes, 0, m.allocatedNodes());
  const int columns = std::clamp(m.boundaryColumnCount, 0, columnCap);
  AppendPrintf(out, "%d %d \n", columns, nodes);
  for (int j = 0; j < columns; ++j) {
    AppendRow(out, m.boundaryX[j], nodes);
    AppendRow(out, m.boundaryElevation[j], nodes);
  }
  const int shots = std::clamp(m.shotCount, 0, static_cast<int>(m.shots.size()));
  AppendPrintf(out, " %d \n", shots);
  for (int j = 0; j < shots; ++j) {
    const ShotRecord& shot = m.shots[j];
    const int picks = std::clamp(shot.pickCount, 0, static_cast<int>(std::min(shot.pickX.size(), shot.pickY.size())));
    AppendPrintf(out, " %d %f %f %f \n", picks, shot.value[0], shot.value[1], shot.value[2]);
    for (int i = 0; i < picks; ++i) AppendPrintf(out, " %f %f \n", shot.pickX[i], shot.pickY[i]);
  }
  const int vColumns = std::clamp(m.velocityColumnCount, 0, columnCap);
  const int vLayers = std::clamp(m.velocityLayerCount, 0, m.allocatedNodes());
  AppendPrintf(out, " %d %d \n", vColumns, vLayers);
  for (int j = 0; j < vColumns; ++j) {
    // The column position written is that of the boundary column of the same index; a velocity
    // column without one (or with no nodes to hold it) keeps its own position.
    AppendPrintf(out, " %f \n", j < columns && nodes > 0 ? m.boundaryX[j][0] : m.velocityColumnX[j]);
    AppendRow(out, m.velocityBoundary[j], std::max(vLayers - 1, 0));
    AppendRow(out, m.columnVs[j], vLayers);
  }
  AppendPrintf(out, " %d \n", m.reservedInt);
  const int sets = std::clamp(m.auxSetCount, 0, static_cast<int>(m.auxSets.size()));
  AppendPrintf(out, " %d %d \n", sets, m.auxColumnFlag);
  const bool four = m.auxColumnFlag != 0 && m.auxColumnFlag != -1;
  for (int j = 0; j < sets; ++j) {
    const AuxiliarySet& set = m.auxSets[j];
    const int rows = std::clamp(set.rowCount, 0, set.rows.rows());
    AppendPrintf(out, " %f %d %f \n", set.value1, rows, set.value2);
    for (int r = 0; r < rows; ++r) {
      if (four)
        AppendPrintf(out, " %f %f %f %f \n", set.rows[r][0], set.rows[r][1], set.rows[r][2], set.rows[r][3]);
      else
        AppendPrintf(out, " %f %f %f \n", set.rows[r][0], set.rows[r][1], set.rows[r][2]);
    }
  }
  const int tableRows = std::clamp(m.auxTableRowCount, 0, m.auxTable.rows());
  AppendPrintf(out, "%d \n", tableRows);
  for (int r = 0; r < tableRows; ++r)
    AppendPrintf(out, " %f %f %f %f \n", m.auxTable[r][0], m.auxTable[r][1], m.auxTable[r][2], m.auxTable[r][3]);
  const int profiles = std::clamp(m.nProfileCount, 0, static_cast<int>(m.nProfiles.size()));
  AppendPrintf(out, "%d \n", profiles);
  for (int j = 0; j < profiles; ++j) {
    const NValueProfile& p = m.nProfiles[j];
    const int pairs = std::clamp(p.pointCount, 0, static_cast<int>(p.points.size()));
    AppendPrintf(out, " %d %f \n", pairs, p.position);
    for (int i = 0; i < pairs; ++i) AppendPrintf(out, " %f %f \n", p.points[i].depth, p.points[i].n);
  }
  return out;
}

int WriteSection(const SectionModel& m, const std::filesystem::path& path, int dataType, std::string* error) {
  return SaveFileAtomically(path, FormatSection(m, dataType), error) ? 0 : -1;
}

int SectionStatistics(const SectionGrid& m, SectionStats& out) {
  out = SectionStats{};
  int points = 0;
  const int curves = std::clamp(m.curveCount, 0, static_cast<int>(m.curvePointCount.size()) - 1);
  for (int k = 0; k < curves; ++k) {
    const int n = std::clamp(m.curvePointCount[k], 0, m.allocatedPoints());
    for (int i = 0; i < n; ++i) {
      const float v = KmFromM(m.curveVelocity[k][i]);
      out.minVelocity = std::min(out.minVelocity, v);
      out.maxVelocity = std::max(out.maxVelocity, v);
      out.sumVelocity += v;
      out.lastThirdWavelength = v / m.curveFrequency[k][i] / 3.0f;
      ++points;
    }
  }
  return points;
}

bool TakeOverSectionState(Session& s) {
  SectionModel& m = s.section;
  // Another line: nothing worked out for the previous one is shown over it.
  ForgetPreviousLine(s.data, s.view, s.psLog);
  if (m.nProfileCount > 0) s.view.showNValue = true;
  if (m.curveCount <= 1) return false;
  s.data.dataKind = DataKind::kSection;
  s.data.initialModelState = InitialModelState::kNone;
  s.view.displayMode = DisplayMode::kCurves;
  // A current curve left over from a longer section would point past the new curves.
  s.data.currentCurve = std::clamp(s.data.currentCurve, 0, m.curveCount - 1);
  return true;
}

}  // namespace tavrin
