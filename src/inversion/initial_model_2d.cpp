#include "inversion/initial_model_2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/point_table.h"
#include "core/section_access.h"
#include "core/units.h"
#include "inversion/column_smoothing.h"
#include "inversion/initial_model.h"
#include "io/borehole_files.h"
#include "io/section_file.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Columns and layers of the section's grid as far as its arrays hold them.
int GridColumns(const SectionGrid& sec, int count) { return std::clamp(count, 0, sec.allocatedCurves()); }
int GridLayers(const SectionGrid& sec) { return std::clamp(sec.layerNodes, 0, sec.allocatedNodes()); }

// Deepest last depth (m) over the section's N-value profiles that hold pairs; -1 without any.
float DeepestProfileDepth(const SectionModel& sec, int profiles) {
  float deepest = -1.0f;
  for (int p = 0; p < profiles; ++p) {
    const NValueProfile& prof = sec.nProfiles[p];
    const int pairs = std::clamp(prof.pointCount, 0, static_cast<int>(prof.points.size()));
    if (pairs > 0) deepest = std::max(deepest, prof.points[pairs - 1].depth);
  }
  return deepest;
}

// Layer velocities of curve k by the depth conversion of its points (km/s), clipped to the
// range; the per-layer point counts go to counts[k]. A curve without points takes `fallback`
// in every layer and counts nothing, so that the fill can complete it from its neighbours.
void DepthConversionColumn(SectionModel& sec, int k, int n, std::span<const float> bottoms, float vmin,
                           float vmax, float fallback, Table2<int>& counts) {
  const int m = UsedPoints(sec, k);
  std::vector<float> frequency(m), velocity(m), vs(n + 1, fallback);
  std::vector<int> count(n, 0);
  for (int i = 0; i < m; ++i) {
    frequency[i] = sec.curveFrequency[k][i];
    velocity[i] = KmFromM(sec.curveVelocity[k][i]);
  }
  DepthConversionVelocities(frequency, velocity, n, bottoms, vs, count);
  for (int l = 0; l < n; ++l) {
    counts[k][l] = count[l];
    sec.columnVs[k][l] = std::min(std::max(vs[l], vmin), vmax);
  }
}

}  // namespace

void HorizontalFill(Table2<float>& vs, int columns, int layers, const Table2<int>& counts, bool increasing) {
  const int k = std::clamp(columns, 0, std::min(vs.rows(), counts.rows()));
  const int n = std::clamp(layers, 0, std::min(vs.cols(), counts.cols()) - 1);
  for (int b = 0; b < k; ++b) {
    // Towards the middle of the line: the end columns borrow from their inner neighbours.
    const int direction = b < k / 2 ? 1 : -1;
    for (int i = 0; i <= n; ++i) {
      if (counts[b][i] != 0) continue;
      bool found = false;
      for (int step = 0; step <= k - 2 && !found; ++step) {
        const int c = b + direction * step;
        if (c < 0 || c >= k || counts[c][i] <= 0) continue;
        vs[b][i] = vs[c][i];
        found = true;
      }
      if (!found && i > 0) vs[b][i] = -1.0f;
    }
  }
  for (int b = 0; b < k; ++b)
    for (int i = 1; i <= n; ++i)
      if (vs[b][i] < 0.0f || (increasing && vs[b][i] < vs[b][i - 1])) vs[b][i] = vs[b][i - 1];
}

int InterpolateColumns(SectionModel& sec, std::string* log) {
  const int columns = GridColumns(sec, sec.boundaryColumnCount);
  const int n = GridLayers(sec);
  std::vector<int> known;
  for (int k = 0; k < columns; ++k) {
    sec.boundaryColumnX[k] = sec.boundaryX[k][0];
    const bool hasModel = sec.columnVs[k][0] > 0.00001f;
    if (hasModel) known.push_back(k);
    if (log) {
      AppendPrintf(*log, "%d %f \n", k, sec.boundaryColumnX[k]);
      if (hasModel) *log += " !!!! ";
    }
  }
  if (known.empty()) return 0;
  if (log) AppendPrintf(*log, "n=%d \n", static_cast<int>(known.size()));

  const int first = known.front();
  std::vector<float> distance(known.size()), inverse(known.size());
  for (int i = 0; i < columns; ++i) {
    if (sec.columnVs[i][0] > 0.00001f) continue;
    const float xi = sec.boundaryColumnX[i];
    // A known column at the very position of the empty one decides alone (the limit of the
    // weights as the distance goes to 0); several such columns share equally.
    bool coincident = false;
    for (std::size_t j = 0; j < known.size(); ++j) {
      distance[j] = std::fabs(xi - sec.boundaryColumnX[known[j]]);
      coincident = coincident || distance[j] == 0.0f;
    }
    float sum = 0.0f;
    for (std::size_t j = 0; j < known.size(); ++j) {
      inverse[j] = coincident ? (distance[j] == 0.0f ? 1.0f : 0.0f) : 1.0f / distance[j];
      sum += inverse[j];
      if (log)
        AppendPrintf(*log, "%d %d %f %f %f %f \n", i, static_cast<int>(j), xi, sec.boundaryColumnX[known[j]],
                     distance[j], sum);
    }
    for (int l = 0; l <= n; ++l) {
      sec.columnVs[i][l] = 0.0f;
      sec.boundaryElevation[i][l] = sec.boundaryElevation[first][l];
    }
    for (std::size_t j = 0; j < known.size(); ++j) {
      const float weight = inverse[j] / sum;
      if (log) AppendPrintf(*log, "%d %d %f %f \n", i, static_cast<int>(j), distance[j], weight);
      for (int l = 0; l <= n; ++l) sec.columnVs[i][l] += sec.columnVs[known[j]][l] * weight;
    }
  }
  return static_cast<int>(known.size());
}

InitialModelStart StartInitialModel2D(AnalysisData& d, const SectionModel& sec, int japaneseMessages) {
  InitialModelStart start;
  const int curves = UsedCurves(sec);
  SectionStats stats;
  const int points = SectionStatistics(sec, stats);
  start.meanVelocity = points > 0 ? stats.sumVelocity / static_cast<float>(points) : 0.0f;
  const int profiles = std::clamp(sec.nProfileCount, 0, static_cast<int>(sec.nProfiles.size()));
  const float deepest = DeepestProfileDepth(sec, profiles);

  // Every layer node of a column lives in the section; the solver takes at most 99 layers.
  start.maxLayers = std::min(kMaxSolverLayers, sec.allocatedNodes());
  const int maxLayers = start.maxLayers;
  d.constraintMinVelocity = stats.minVelocity;
  d.constraintMaxVelocity = stats.maxVelocity;
  InitialModelChoice& c = start.choice;
  c.type = profiles > 0 ? kModelNValue : d.initialModelType;
  c.depthM = profiles > 0 && deepest > 0.0f ? 1.5f * deepest : d.initialModelDepth;
  c.layers = std::clamp(d.layerCount >= 10 ? d.layerCount : 10, 1, maxLayers);
  c.minVelocity = stats.minVelocity;
  c.maxVelocity = stats.maxVelocity;
  c.thickness = d.thicknessMode;
  c.horizontal = 1;
  double longest = 0.0;  // m, over every curve of the line (velocities m/s)
  for (int k = 0; k < curves; ++k)
    for (int i = 0; i < std::clamp(sec.curvePointCount[k], 0, sec.allocatedPoints()); ++i)
      if (sec.curveFrequency[k][i] > 0.0f && sec.curveVelocity[k][i] > 0.0f)
        longest = std::max(longest, double{sec.curveVelocity[k][i]} / sec.curveFrequency[k][i]);
  c.depthNote = DepthNote(longest, japaneseMessages);
  return start;
}

InitialModelResult BuildInitialModel2D(AnalysisData& d, SectionModel& sec, const InitialModelStart& start,
                                       const InitialModelChoice& c) {
  InitialModelResult result;
  const int curves = UsedCurves(sec);
  const float homogeneous = start.meanVelocity;
  const int maxLayers = start.maxLayers;
  const int profiles = std::clamp(sec.nProfileCount, 0, static_cast<int>(sec.nProfiles.size()));

  d.initialModelType = std::clamp(c.type, 0, 3);
  d.initialModelDepth = c.depthM;
  d.constraintMinVelocity = c.minVelocity;
  d.constraintMaxVelocity = c.maxVelocity;
  d.thicknessMode = std::clamp(c.thickness, 0, 2);
  const float vmin = c.minVelocity, vmax = c.maxVelocity;
  // Across a line only "Identical" gives equal layers; every other choice grows them with depth.
  const int thickness = d.thicknessMode == kThicknessIdentical ? kThicknessIdentical : kThicknessVariable;
  const int n = LayerBottoms(c.depthM, std::clamp(c.layers, 1, maxLayers), thickness, sec, maxLayers,
                             std::span<float>(d.depth));
  d.layerCount = n;
  const std::span<const float> bottoms(d.depth.data() + 1, n);

  Table2<int> counts(curves, n + 2);
  const bool nValueRule = d.initialModelType == kModelNValue;
  for (int k = 0; k < curves; ++k) {
    const float x = sec.curvePosition[k] + 0.5f * sec.curveSpread[k];
    sec.boundaryColumnX[k] = x;
    sec.velocityColumnX[k] = x;
    sec.boundaryElevation[k][0] = 0.0f;
    for (int l = 0; l <= n; ++l) sec.boundaryX[k][l] = x;
    for (int l = 1; l <= n; ++l) sec.boundaryElevation[k][l] = -MFromKm(d.depth[l]);

    switch (d.initialModelType) {
      case kModelLinear:
        for (int l = 0; l <= n; ++l)
          sec.columnVs[k][l] = vmin + static_cast<float>(l) * (vmax - vmin) / static_cast<float>(n);
        break;
      case kModelHomogeneous:
        for (int l = 0; l < n; ++l) sec.columnVs[k][l] = homogeneous;
        break;
      case kModelDepthConversion:
        DepthConversionColumn(sec, k, n, bottoms, vmin, vmax, homogeneous, counts);
        break;
      case kModelNValue: {
        NValueProfile profile;
        if (profiles == 0) ++result.noNValueColumns;
        if (profiles > 0 && AssociateNValueProfile(sec, k, profile) == 1) {
          sec.nValuesAttached = 1;
          NValueVelocities(profile, d);
          StoreColumn(d, sec, k);
        } else {
          // No borehole for this column: its layers collapse to the surface until interpolated,
          // and velocities left by an earlier model are cleared so that the interpolation fills
          // the column instead of counting it as known.
          for (int l = 1; l <= n; ++l) sec.boundaryElevation[k][l] = 0.0f;
          for (int l = 0; l <= n; ++l) sec.columnVs[k][l] = 0.0f;
        }
        d.initialModelState = InitialModelState::k2D;
        break;
      }
    }
  }

  if (!nValueRule && c.depthM < 30.0f && c.horizontal) {
    HorizontalFill(sec.columnVs, curves, n, counts, c.increasing != 0);
  } else if (n >= 2) {
    for (int k = 0; k < curves; ++k) {
      const float* v = sec.columnVs[k];
      sec.columnVs[k][n - 1] = *std::max_element(v, v + n - 1) + 0.0001f;
      sec.columnVs[k][n] = sec.columnVs[k][n - 1];  // the repeated half-space follows it
    }
  }

  sec.boundaryColumnCount = sec.velocityColumnCount = curves;
  sec.layerNodes = sec.velocityLayerCount = n;
  sec.modelKind = 8;
  if (nValueRule) {
    d.initialModelState = InitialModelState::kNValue;
  } else {
    d.initialModelState = InitialModelState::k2D;
    SmoothColumnsHorizontally(sec.columnVs, curves, n);
  }
  d.theoryValid = 0;
  // The model display shows the current curve's new column.
  if (d.dataKind == DataKind::kSection) LoadCurve(d, sec, std::clamp(d.currentCurve, 0, curves - 1));
  return result;
}


}  // namespace tavrin
