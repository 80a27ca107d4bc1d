#include "io/result_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/conversions.h"
#include "core/new_data.h"
#include "core/point_table.h"
#include "core/units.h"
#include "io/field_reader.h"
#include "io/io_texts.h"
#include "io/read_notes.h"
#include "io/text_scanner.h"
#include "io/valid_values.h"
#include "platform/c_locale.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// The next line of a text (its first 500 characters), "" at the end.
std::string NextLine(LineSplitter& lines) {
  std::string_view line;
  if (!lines.Next(line)) return {};
  return std::string(line.substr(0, 500));
}

// A count field: negative counts mean nothing to read.
int CountOrZero(int n) { return n < 0 ? 0 : n; }

}  // namespace

std::string FormatAnalysisResult(const AnalysisData& d, const NValueProfile& nValues, const PsLog& ps) {
  std::string out;
  const int n = std::clamp(d.pointCount, 0, kMaxPoints);
  AppendPrintf(out, " %d \n", n);
  for (int i = 0; i < n; ++i)
    AppendPrintf(out, " %f %f %f %f\n", MFromKm(d.observedVelocity[i]), MFromKm(d.calculatedVelocity[i]),
                 d.frequency[i], d.weight[i]);
  const int m = std::clamp(d.layerCount, 0, kMaxSolverLayers);
  AppendPrintf(out, " %d \n", m);
  for (int i = 0; i < m; ++i)
    AppendPrintf(out, " %d %f %f %f %f \n", i, d.solverLayers[i].vs, d.solverLayers[i].thickness,
                 d.solverVp[i], d.solverDensity[i]);
  const int k = std::clamp(nValues.pointCount, 0, static_cast<int>(nValues.points.size()));
  AppendPrintf(out, " %d \n", k);
  for (int i = 0; i < k; ++i) AppendPrintf(out, " %f %f \n", nValues.points[i].depth, nValues.points[i].n);
  const int r = std::clamp(ps.rowCount, 0, kMaxPsRows);
  AppendPrintf(out, " %d \n", r);
  for (int i = 0; i < r; ++i)
    AppendPrintf(out, " %f %f %f \n", MFromKm(ps.depth[i]), MFromKm(ps.velocity1[i]),
                 MFromKm(ps.velocity2[i]));
  return out;
}

int WriteAnalysisResult(const AnalysisData& d, const NValueProfile& nValues, PsLog psCopy,
                        const std::filesystem::path& path, std::string* error) {
  return SaveFileAtomically(path, FormatAnalysisResult(d, nValues, psCopy), error) ? 0 : -1;
}

int WriteAnalysisResult(const Session& s, const std::filesystem::path& path, std::string* error) {
  return WriteAnalysisResult(s.data, s.view.nValueOverlay, s.psLog, path, error);
}

ResultTextShape InspectResultText(std::string_view text) {
  ScopedCLocale cLocale;
  // The first line must be the point count; the second (the first point line) tells whether
  // the points carry a weight.
  LineSplitter lines(text);
  const std::string first = NextLine(lines);
  const std::string second = NextLine(lines);
  // The writer puts the count alone on the first line; a line of several numbers is some other
  // file (a curve, a borehole log) and is not read as a result.
  ResultTextShape shape;
  int count = 0, end = 0;
  float v[4];
  if (std::sscanf(first.c_str(), "%d %n", &count, &end) != 1 || count < 0 ||
      static_cast<std::size_t>(end) != first.size()) {
    return shape;
  }
  shape.isResult = true;
  shape.withWeights = std::sscanf(second.c_str(), "%f%f%f%f", &v[0], &v[1], &v[2], &v[3]) == 4;

  return shape;
}

ResultReadResult TakeAnalysisResult(Session& s, std::string_view text, const ResultTextShape& shape,
                                    NValueProfile& nValues, PsLog& ps, bool read, bool appending) {
  AnalysisData& d = s.data;
  ScopedCLocale cLocale;
  ResultReadResult result;
  const bool withWeights = shape.withWeights;
  float v[4];
  if (read) {
    FieldReader in(text);
    ReadNotes& notes = result.notes;
    const bool collect = appending && d.dataKind == DataKind::kSection;
    // The result brings its own theoretical curve; the velocity range of older points goes.
    if (!appending) ForgetDerivedFromPoints(d, s.view);
    std::vector<PointRecord> kept;

    // Points.
    int n = 0;
    in.Int(n);
    n = CountOrZero(n);
    if (n > kMaxPoints) notes.NoteCut(io_texts::kItemPoints, n, kMaxPoints);
    int held = 0;
    for (int r = 0; r < n; ++r) {
      const int i = held;
      float w = i < kMaxPoints ? d.weight[i] : 1.0f;
      if (!in.Float(v[0]) || !in.Float(v[1]) || !in.Float(v[2]) || (withWeights && !in.Float(w))) break;
      // Observed velocity and frequency above 0; the calculated velocity and weight numbers.
      if (!Positive(v[0]) || !Positive(v[2]) || !AllFinite({v[1], w})) {
        ++notes.invalidPoints;
        continue;
      }
      if (i >= kMaxPoints) continue;
      d.observedVelocity[i] = KmFromM(v[0]);
      d.calculatedVelocity[i] = KmFromM(v[1]);
      d.frequency[i] = v[2];
      d.weight[i] = w;
      if (appending) {
        d.groupNo[i] = ++d.appendCounter;
      } else {
        d.appendCounter = 0;
        d.groupNo[i] = 0;
      }
      if (collect)
        kept.push_back(PointRecord{d.calculatedVelocity[i], d.observedVelocity[i], d.frequency[i], w, d.groupNo[i]});
      held = i + 1;
    }
    d.pointCount = held;
    if (held > 0) d.firstFrequency = d.frequency[0];
    d.dataLoaded = 1;

    // Layers: the profile depths are the running sum of the thicknesses, the half-space's
    // 99 km included in depth[layerCount].
    int m = 0;
    in.Int(m);
    m = CountOrZero(m);
    if (m > kMaxSolverLayers) notes.NoteCut(io_texts::kItemLayers, m, kMaxSolverLayers);
    int layers = 0;
    float sum = 0.0f;
    d.depth[0] = 0.0f;
    for (int r = 0; r < m; ++r) {
      const int i = layers;
      int index = 0;
      float vs = 0, h = 0, vp = 0, rho = 0;
      if (!in.Int(index) || !in.Float(vs) || !in.Float(h) || !in.Float(vp) || !in.Float(rho)) break;
      // A layer the solver can take: velocities and density above 0, a thickness of 0 or more.
      if (!Positive(vs) || !Positive(vp) || !Positive(rho) || !AllFinite({h}) || h < 0.0f) {
        ++notes.invalidPoints;
        continue;
      }
      if (i >= kMaxSolverLayers) continue;
      d.solverLayers[i].vs = vs;
      d.solverLayers[i].thickness = h;
      d.solverVp[i] = vp;
      d.solverDensity[i] = rho;
      d.vs[i] = vs;
      sum += h;
      d.depth[i + 1] = sum;
      layers = i + 1;
    }
    d.layerCount = layers;
    if (!in.ok()) notes.endedEarly = true;  // points or layers are never optional

    // N-value pairs and PS rows: a file may end before them.
    const bool modelComplete = in.ok();
    int k = 0;
    const bool haveK = in.Int(k);
    k = CountOrZero(k);
    if (k > kOverlayPairs) notes.NoteCut(io_texts::kItemPairs, k, kOverlayPairs);
    const int room = std::min(k, kOverlayPairs);
    if (nValues.capacity < room || static_cast<int>(nValues.points.size()) < room) nValues.Reallocate(room);
    int pairs = 0, pairsInFile = 0;
    for (int i = 0; i < k; ++i) {
      float depth = 0, value = 0;
      if (!in.Float(depth) || !in.Float(value)) break;
      pairsInFile = i + 1;
      if (!AllFinite({depth, value}) || value < 0.0f) {
        ++notes.invalidPoints;
        continue;
      }
      if (pairs >= room) continue;
      nValues.points[pairs++] = DepthN{depth, value};
    }
    nValues.pointCount = pairs;

    int r = 0;
    const bool haveR = in.Int(r);
    r = CountOrZero(r);
    if (r > kMaxPsRows) notes.NoteCut(io_texts::kItemPsRows, r, kMaxPsRows);
    int rows = 0, rowsInFile = 0;
    for (int i = 0; i < r; ++i) {
      float z = 0, v1 = 0, v2 = 0;
      if (!in.Float(z) || !in.Float(v1) || !in.Float(v2)) break;
      rowsInFile = i + 1;
      if (!AllFinite({z}) || !Positive(v1) || !Positive(v2)) {
        ++notes.invalidPoints;
        continue;
      }
      if (rows >= kMaxPsRows) continue;
      ps.depth[rows] = KmFromM(z);
      ps.velocity1[rows] = KmFromM(v1);
      ps.velocity2[rows] = KmFromM(v2);
      ++rows;
    }
    ps.rowCount = rows;
    if (rows > 0) ps.loaded = true;
    // A missing N-value or PS section is an older or shorter file, not a fault; a section that
    // stops inside its rows, or text where a number belongs, is.
    if (modelComplete && !in.ok() && (in.garbled() || (haveK && pairsInFile < k) ||
                                      (haveR && rowsInFile < r)))
      notes.endedEarly = true;

    if (!kept.empty()) AppendToSection(kept.data(), static_cast<int>(kept.size()), s.section, &result.curvesCut);
  }
  d.initialModelState = InitialModelState::k1D;
  d.theoryValid = 1;
  d.dataKind = DataKind::kOneCurve;
  d.theoryPointCount = d.pointCount;
  UpdateFrequencyStep(d);
  result.pointCount = d.pointCount;
  return result;
}


}  // namespace tavrin
