/*
 * Builds the layered starting model for the 1D inversion in two stages. StartInitialModel scans
 * the observed curve and proposes dialog values; BuildInitialModel takes the answers, sets the
 * layer bottoms first, then runs one velocity rule over them and finally clips and orders the
 * result. Depths are kept in km inside AnalysisData while dialog depths and N-value depths are in
 * m, so factors of 0.001 mark the crossings. Both stages write into the same AnalysisData, and the
 * velocity rules read the depth array and layer count that LayerBottoms has just produced.
 */
#include "inversion/initial_model.h"

#include <algorithm>
#include <cmath>

#include "core/conversions.h"
#include "core/point_table.h"
#include "core/units.h"
#include "inversion/inversion_texts.h"
#include "platform/text_output.h"

namespace tavrin {

// The switch at a third of 1 km makes the depth jump back: a wavelength of 2.7 km gives 0.9 km,
// but 3 km gives 0.75 km. Typical input of 0.3 km/s at 10 Hz gives 0.03 km and so 0.01 km.
float ConversionDepth(float frequencyHz, float velocityKmS) {
  const float lambda = velocityKmS / frequencyHz;
  const float third = lambda / 3.0f;
  return third >= 1.0f ? lambda / 4.0f : third;
}

namespace {

// Writes depth[1..n] only; the caller sets depth[0]. For 15 m in 15 layers u is 0.001 km and the
// last bottom 0.015 km.
void IdenticalBottoms(float depthM, int n, std::span<float> depth) {
  const float u = depthM / static_cast<float>(n) * 0.001f;
  for (int j = 0; j < n; ++j) depth[j + 1] = static_cast<float>(j + 1) * u;
}

// Mean spacing (m) of the section's N-value profiles and the deepest last depth (m).
bool NValueSpacing(const SectionModel& section, float& spacing, float& deepest) {
  const int count = std::clamp(section.nProfileCount, 0, static_cast<int>(section.nProfiles.size()));
  if (count == 0) return false;
  float sum = 0.0f;
  // The very low start value makes the final test fail when no profile holds a pair.
  deepest = -1.0e30f;
  for (int p = 0; p < count; ++p) {
    const NValueProfile& prof = section.nProfiles[p];
    const int pairs = std::clamp(prof.pointCount, 0, static_cast<int>(prof.points.size()));
    if (pairs == 0) continue;
    deepest = std::max(deepest, prof.points[pairs - 1].depth);
    if (pairs >= 2) sum += (prof.points[pairs - 1].depth - prof.points[0].depth) / static_cast<float>(pairs - 1);
  }
  spacing = sum / static_cast<float>(count);
  // A true result guarantees a positive spacing, which LayerBottoms divides by.
  return spacing > 0.0f && deepest > 0.0f;
}

}  // namespace

int LayerBottoms(float depthM, int layerCount, int thicknessMode, const SectionModel& section,
                 int maxLayers, std::span<float> depth) {
  // Bottoms go up to depth[n], so the count must stay one below the span's size.
  maxLayers = std::min<int>(maxLayers, static_cast<int>(depth.size()) - 1);
  int n = std::clamp(layerCount, 1, std::max(1, maxLayers));
  depth[0] = 0.0f;
  if (thicknessMode == kThicknessFromNValues) {
    float s = 0.0f, dmax = 0.0f;
    if (NValueSpacing(section, s, dmax)) {
      // The requested depth and count are ignored here. With picks every 1 m down to 21 m, 1.2 *
      // 21 = 25.2 truncates to 25 layers of 1 m. The clamp is done in double, before the cast, so
      // a huge quotient cannot overflow int.
      const double layers = std::trunc(1.2 * std::trunc(static_cast<double>(dmax) / s));
      n = static_cast<int>(std::clamp(layers, 1.0, static_cast<double>(std::max(1, maxLayers))));
      const float u = s * 0.001f;
      for (int j = 0; j < n; ++j) depth[j + 1] = static_cast<float>(j + 1) * u;
      return n;
    }
    // No usable profiles: identical layers of the requested count.
    IdenticalBottoms(depthM, n, depth);
    return n;
  }
  // Thickness grows by a tenth of the mean thickness a per layer, starting near half of it, and
  // the layer above the last is tripled. For 15 m in 15 layers a is 1 m: the first bottom is 0.55
  // m, the next layers are 0.6 m and 0.7 m thick, and layer 13 is 5.4 m. The depth therefore sets
  // the scale, not the exact last bottom.
  if (thicknessMode == kThicknessVariable) {
    const float a = depthM / static_cast<float>(n);
    const float u = a * 0.0005f;
    depth[1] = a * 0.00005f + u;
    for (int j = 1; j < n; ++j) {
      const float t = static_cast<float>(j) * a * 0.0001f;
      const float step = (j == n - 2) ? 3.0f * (t + u) : t + u;
      depth[j + 1] = depth[j] + step;
    }
    return n;
  }
  IdenticalBottoms(depthM, n, depth);
  return n;
}

// Each layer takes the mean velocity of the points whose conversion depth falls in it. Points must
// run from low to high frequency, because the first and last ones stand in for empty layers.
// Undersized spans or an empty curve return early with the outputs untouched.
void DepthConversionVelocities(std::span<const float> frequency, std::span<const float> velocity,
                               int layerCount, std::span<const float> bottoms, std::span<float> vsOut,
                               std::span<int> countOut, std::string* log) {
  const int m = static_cast<int>(std::min(frequency.size(), velocity.size()));
  const int n = layerCount;
  if (m == 0 || n < 1 || bottoms.size() < static_cast<std::size_t>(n) ||
      vsOut.size() < static_cast<std::size_t>(n) + 1 || countOut.size() < static_cast<std::size_t>(n))
    return;
  std::vector<float> d(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    d[i] = ConversionDepth(frequency[i], velocity[i]);
    if (log) AppendPrintf(*log, " %d %f %f %f \n", i, frequency[i], velocity[i], d[i]);
  }
  for (int j = 0; j < n; ++j) {
    const float zt = j == 0 ? 0.0f : bottoms[j - 1];
    const float zb = bottoms[j];
    int count = 0;
    float sum = 0.0f;
    // The top is exclusive and the bottom inclusive, so a point exactly on a boundary counts once,
    // in the upper layer.
    for (int i = 0; i < m; ++i)
      if (zt < d[i] && d[i] <= zb) {
        ++count;
        sum += velocity[i];
      }
    float v;
    if (count > 0) {
      v = sum / static_cast<float>(count);
    } else {
      // Above the shallowest point the fastest frequency speaks; below the deepest, the slowest.
      v = j == 0 ? velocity[m - 1] : (j == n - 1 ? velocity[0] : -1.0f);
      // This overrides the choice above for an empty layer reaching below the first point's depth.
      // Other empty inner layers keep -1 as a mark for the pass below.
      if (zb > d[0]) v = velocity[0];
    }
    vsOut[j] = v;
    countOut[j] = count;
    if (log) AppendPrintf(*log, " %d %f %f %f %f \n", count, sum, zt, zb, v);
  }
  vsOut[n] = velocity[0];
  // Going downwards lets a run of marked layers inherit one value; layer 0 is never marked, so
  // there is always a source.
  for (int j = 1; j < n; ++j)
    if (vsOut[j] < 0.0f) vsOut[j] = vsOut[j - 1];
  if (log)
    for (int j = 1; j < n; ++j) AppendPrintf(*log, " %d %f \n", j, vsOut[j]);
}

// Needs d.depth and d.layerCount already set. Unlike the depth conversion, a pick on a boundary
// belongs to the lower layer.
void NValueVelocities(const NValueProfile& profile, AnalysisData& d, std::string* log) {
  const int n = std::clamp(d.layerCount, 0, kMaxProfileLayers);
  const int pairs = std::clamp(profile.pointCount, 0, static_cast<int>(profile.points.size()));
  for (int i = 0; i < n; ++i) {
    const float top = i == 0 ? 0.0f : MFromKm(d.depth[i]);
    // The last layer is open downwards, so picks below the model still count in it.
    const float bottom = i == n - 1 ? 1.0e7f : MFromKm(d.depth[i + 1]);
    int count = 0;
    float sum = 0.0f;
    for (int p = 0; p < pairs; ++p)
      if (top <= profile.points[p].depth && profile.points[p].depth < bottom) {
        ++count;
        sum += profile.points[p].n;
      }
    d.nValue[i] = count > 0 ? sum / static_cast<float>(count) : -1.0f;
    if (log) AppendPrintf(*log, " %f %f %1d %f %f\n", top, bottom, count, sum, d.nValue[i]);
  }
  if (n == 0) return;
  // An empty top layer has nothing above to copy, so it starts from 0, and the loop then hands
  // values down through the empty layers.
  if (d.nValue[0] < 0.0f) d.nValue[0] = 0.0f;
  for (int i = 1; i < n; ++i)
    if (d.nValue[i] < 0.0f) d.nValue[i] = d.nValue[i - 1];
  float fastest = 0.0f;
  for (int i = 0; i < n; ++i) {
    // The floor of 0.1 keeps the power's base positive, and 0.001 turns m/s into km/s. With a
    // factor of 100 and an exponent of 1/3, N = 8 gives 200 m/s, stored as 0.2.
    d.vs[i] = d.nvFactor * std::pow(std::max(d.nValue[i], 0.1f), d.nvExponent) * 0.001f;
    fastest = std::max(fastest, d.vs[i]);
    if (log) AppendPrintf(*log, " %d %f %f \n", i, d.nValue[i], d.vs[i]);
  }
  d.vs[n - 1] = fastest;
}

namespace {

void CreateSectionGrid(SectionModel& sec, int layers) {
  const int columns = std::clamp(sec.curveCount, 0, sec.allocatedCurves());
  sec.boundaryColumnCount = columns;
  sec.velocityColumnCount = columns;
  sec.layerNodes = layers;
  sec.velocityLayerCount = layers;
  for (int k = 0; k < columns; ++k) {
    // The column stands at the middle of the spread: position 10 with spread 24 gives 22.
    const float x = sec.curvePosition[k] + 0.5f * sec.curveSpread[k];
    sec.boundaryColumnX[k] = x;
    sec.velocityColumnX[k] = x;
    for (int i = 0; i <= layers; ++i) sec.boundaryX[k][i] = x;
  }
}

}  // namespace

std::string DepthNote(double longestWavelengthM, int japaneseMessages) {
  // Written as a negated comparison so that NaN is rejected along with zero and negatives.
  if (!(longestWavelengthM > 0.0) || !std::isfinite(longestWavelengthM)) return {};
  return Printf(Pick(inversion_texts::kDepthNote, japaneseMessages).data(), longestWavelengthM, longestWavelengthM / 3.0);
}

double LongestWavelengthM(const AnalysisData& d) {
  double longest = 0.0;
  // Points without a positive frequency and velocity are skipped, which also avoids dividing by
  // zero; 0.3 km/s at 5 Hz gives 60 m.
  for (int i = 0; i < std::clamp(d.pointCount, 0, kMaxPoints); ++i)
    if (d.frequency[i] > 0.0f && d.observedVelocity[i] > 0.0f)
      longest = std::max(longest, 1000.0 * d.observedVelocity[i] / d.frequency[i]);
  return std::isfinite(longest) ? longest : 0.0;
}

InitialModelStart StartInitialModel(AnalysisData& d, const NValueProfile& nv, const SectionModel& section,
                                    int japaneseMessages) {
  const int points = std::clamp(d.pointCount, 0, kMaxPoints);
  const int nvPairs = std::clamp(nv.pointCount, 0, static_cast<int>(nv.points.size()));

  // Data scan: conversion depths, velocity range, mean velocity.
  double sum = 0.0;
  for (int i = 0; i < points; ++i) {
    d.pseudoDepth[i] = ConversionDepth(d.frequency[i], d.observedVelocity[i]);
    // The range already in d is only widened, never narrowed, and this happens before the dialog
    // is answered.
    d.constraintMinVelocity = std::min(d.constraintMinVelocity, d.observedVelocity[i]);
    d.constraintMaxVelocity = std::max(d.constraintMaxVelocity, d.observedVelocity[i]);
    sum += d.observedVelocity[i];
  }
  InitialModelStart start;
  start.meanVelocity = points > 0 ? static_cast<float>(sum / points) : 0.0f;
  if (d.layerCount == 0) d.layerCount = 15;

  // The section holds at most allocatedNodes layers per column; the solver 99 layers.
  start.maxLayers = d.dataKind == DataKind::kSection ? std::min(kMaxSolverLayers, section.allocatedNodes()) : kMaxSolverLayers;
  InitialModelChoice& c = start.choice;
  // Attached N-values take precedence over the stored type and depth: a last pick at 20 m proposes
  // 24 m.
  c.type = nvPairs >= 1 ? kModelNValue : d.initialModelType;
  c.depthM = nvPairs >= 1 ? 1.2f * nv.points[nvPairs - 1].depth : d.initialModelDepth;
  c.layers = std::clamp(d.layerCount, 1, start.maxLayers);
  c.minVelocity = d.constraintMinVelocity;
  c.maxVelocity = d.constraintMaxVelocity;
  c.thickness = d.thicknessMode;
  c.depthNote = DepthNote(LongestWavelengthM(d), japaneseMessages);
  return start;
}

InitialModelResult BuildInitialModel(AnalysisData& d, SectionModel& section, const NValueProfile& nv,
                                     const InitialModelStart& start, const InitialModelChoice& c) {
  InitialModelResult result;
  const int points = std::clamp(d.pointCount, 0, kMaxPoints);
  const int nvPairs = std::clamp(nv.pointCount, 0, static_cast<int>(nv.points.size()));
  const int maxLayers = start.maxLayers;
  const float homogeneous = start.meanVelocity;
  const int type = c.type, layers = c.layers, thickness = c.thickness, increasing = c.increasing;
  const float depthM = c.depthM, vmin = c.minVelocity, vmax = c.maxVelocity;

  d.initialModelType = std::clamp(type, 0, 3);
  d.initialModelDepth = depthM;
  d.constraintMinVelocity = vmin;
  d.constraintMaxVelocity = vmax;
  d.thicknessMode = std::clamp(thickness, 0, 2);
  // Must precede the velocity rules, which work on these bottoms and on the count returned, not
  // the count requested.
  const int n = LayerBottoms(depthM, std::clamp(layers, 1, maxLayers), d.thicknessMode, section, maxLayers,
                             std::span<float>(d.depth));
  d.layerCount = n;

  switch (d.initialModelType) {
    case kModelLinear:
      // Steps are a full range divided by n, so vmax itself is not reached: 0.1 to 0.4 in 3 layers
      // gives 0.1, 0.2, 0.3.
      for (int k = 0; k < n; ++k) d.vs[k] = vmin + static_cast<float>(k) * (vmax - vmin) / static_cast<float>(n);
      break;
    case kModelHomogeneous:
      for (int k = 0; k < n; ++k) d.vs[k] = homogeneous;
      break;
    case kModelDepthConversion: {
      std::vector<int> counts(static_cast<std::size_t>(n));
      // Starting one past depth[0] makes bottoms[j] the bottom of layer j.
      DepthConversionVelocities(std::span<const float>(d.frequency.data(), points),
                                std::span<const float>(d.observedVelocity.data(), points), n,
                                std::span<const float>(d.depth.data() + 1, n), std::span<float>(d.vs), counts,
                                &result.trace);
      result.hasTrace = true;
      d.initialModelState = InitialModelState::k1D;
      break;
    }
    case kModelNValue:
      if (nvPairs == 0) {
        // The velocities already in d stay and still pass through the steps below.
        result.noNValueData = true;
      } else {
        NValueVelocities(nv, d, &result.trace);
        result.hasTrace = true;
      }
      d.initialModelState = InitialModelState::kNValue;
      break;
  }

  // The linear and homogeneous rules leave the state alone, so this tests the state from an
  // earlier model.
  const bool ruleKeepsRange = d.initialModelType <= kModelHomogeneous && d.initialModelState == InitialModelState::k2D;
  if (!ruleKeepsRange)
    for (int k = 0; k < n; ++k) {
      if (d.vs[k] < vmin) d.vs[k] = vmin;
      if (d.vs[k] > vmax) d.vs[k] = vmax;
    }
  // A running maximum: 0.2, 0.3, 0.25 becomes 0.2, 0.3, 0.3.
  if (increasing)
    for (int k = 1; k < n; ++k) d.vs[k] = std::max(d.vs[k], d.vs[k - 1]);
  d.vs[n - 1] = *std::max_element(d.vs.begin(), d.vs.begin() + n);

  if (d.dataKind == DataKind::kSection) {
    // An existing grid is kept; one is created only when there are no columns, before the current
    // curve's column is stored.
    if (section.boundaryColumnCount == 0) CreateSectionGrid(section, n);
    StoreColumn(d, section, d.currentCurve);
  }
  d.theoryValid = 0;
  return result;
}

}  // namespace tavrin
