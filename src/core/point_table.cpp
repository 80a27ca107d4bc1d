/*
 * Moves curves and model columns between a section and the single-curve tables of AnalysisData,
 * and sorts, merges, appends, deletes and marks observed points. The section side is in metres and
 * m/s, the analysis side in km and km/s, so values are converted at each crossing. Sorting and
 * merging run on PointRecord copies, which keeps the fields of one point together while the
 * parallel arrays are rearranged. Merging compares neighbours only and therefore needs sorted
 * input.
 */
#include "core/point_table.h"
#include "core/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavrin {

namespace {

// The upper bound is inclusive, matching the index range 0..201 noted at kMaxCurves.
bool ValidCurve(const SectionModel& s, int k) { return k >= 0 && k <= s.allocatedCurves(); }

}  // namespace

// Relies on the caller having set firstFrequency. A table of 51 points from 5 to 30 Hz gets a step
// of 0.5 Hz; an empty table leaves the old values in place.
void UpdateFrequencyStep(AnalysisData& d) {
  if (d.pointCount <= 0) return;
  d.lastFrequency = d.frequency[d.pointCount - 1];
  // A single point has no step; the defined quotient would be 0/0.
  d.frequencyStep = d.pointCount > 1
                        ? (d.lastFrequency - d.firstFrequency) / static_cast<float>(d.pointCount - 1)
                        : 0.0f;
}

// Returns the middle of the curve's spread, position plus half the spread. An invalid index also
// returns 0 but leaves the table unchanged, so the result alone does not tell failure from a curve
// centred at 0.
float LoadCurvePoints(AnalysisData& d, const SectionModel& s, int k) {
  if (!ValidCurve(s, k)) return 0.0f;
  d.pointCount = std::clamp(s.curvePointCount[k], 0, std::min(kMaxPoints, s.allocatedPoints()));
  for (int i = 0; i < d.pointCount; ++i) {
    d.observedVelocity[i] = KmFromM(s.curveVelocity[k][i]);
    d.frequency[i] = s.curveFrequency[k][i];
    d.weight[i] = s.curveWeight[k][i];
  }
  d.dataLoaded = 1;
  if (d.pointCount > 0) {
    d.firstFrequency = d.frequency[0];
    UpdateFrequencyStep(d);
  }
  return s.curvePosition[k] + 0.5f * s.curveSpread[k];
}

float LoadCurve(AnalysisData& d, const SectionModel& s, int k) {
  if (!ValidCurve(s, k)) return 0.0f;
  const float position = LoadCurvePoints(d, s, k);
  // The pseudo-depth is a third of the wavelength: 200 m/s at 10 Hz is 0.02 km, giving about
  // 0.0067 km.
  for (int i = 0; i < d.pointCount; ++i)
    d.pseudoDepth[i] = (KmFromM(s.curveVelocity[k][i]) / s.curveFrequency[k][i]) * 0.33333334f;
  // One profile slot is held back because vs[n] and nValue[n] are written below the n counted
  // layers.
  d.layerCount = std::clamp(s.layerNodes, 0, std::min(kMaxProfileLayers - 1, s.allocatedNodes()));
  const int n = d.layerCount;
  for (int i = 0; i < n; ++i) {
    // Elevations become depths below the column's own top: a top at 12 m and a boundary at 9 m
    // give 0.003 km.
    d.depth[i + 1] = KmFromM(s.boundaryElevation[k][0] - s.boundaryElevation[k][i + 1]);
    d.vs[i] = s.columnVs[k][i];
  }
  if (s.nValuesAttached == 1 && n > 0) {
    float largest = 0.0f;
    for (int i = 0; i < n; ++i) {
      d.nValue[i] = s.columnNValue[k][i];
      largest = std::max(largest, d.nValue[i]);
    }
    // The last counted layer takes the largest N of the column instead of its own. A later
    // StoreColumn writes that value back to nodes n - 1 and n.
    d.nValue[n - 1] = largest;
  }
  d.vs[n] = s.columnVs[k][n];
  if (s.nValuesAttached == 1) d.nValue[n] = s.columnNValue[k][n];
  return position;
}

// Calculated velocities and tags of the section curve are left as they were. Points beyond the
// section's allocation are not stored, and the return value is the number written.
int StoreCurvePoints(const AnalysisData& d, SectionModel& s, int k) {
  if (!ValidCurve(s, k)) return 0;
  const int n = std::clamp(d.pointCount, 0, s.allocatedPoints());
  s.curvePointCount[k] = n;
  for (int i = 0; i < n; ++i) {
    s.curveVelocity[k][i] = MFromKm(d.observedVelocity[i]);
    s.curveFrequency[k][i] = d.frequency[i];
    s.curveWeight[k][i] = d.weight[i];
  }
  return n;
}

void StoreColumn(const AnalysisData& d, SectionModel& s, int k) {
  if (!ValidCurve(s, k)) return;
  const int n = std::clamp(d.layerCount, 0, s.allocatedNodes());
  // An empty model leaves the stored column untouched.
  if (n == 0) return;
  for (int i = 0; i < n; ++i) {
    s.columnVs[k][i] = d.vs[i];
    if (s.nValuesAttached == 1) s.columnNValue[k][i] = d.nValue[i];
  }
  // The node below the last layer repeats that layer's values; vs[n] of the analysis side is not
  // read.
  s.columnVs[k][n] = d.vs[n - 1];
  if (s.nValuesAttached == 1) s.columnNValue[k][n] = d.nValue[n - 1];
  // The column is written relative to a surface at 0, so boundaries are negative depths in metres.
  s.boundaryElevation[k][0] = 0.0f;
  for (int i = 1; i <= n; ++i) s.boundaryElevation[k][i] = -MFromKm(d.depth[i]);
}

int SortRecords(PointRecord* recs, int count) {
  if (count <= 1) return count;
  // A stable sort: equal frequencies keep their input order. A NaN frequency counts as above
  // every number (and equal to another NaN), so the order stays strict and weak and the result
  // is a permutation whatever the values.
  std::stable_sort(recs, recs + count, [](const PointRecord& a, const PointRecord& b) {
    if (std::isnan(a.frequency)) return false;
    return std::isnan(b.frequency) || a.frequency < b.frequency;
  });
  return count;
}

// Averages each run of exactly equal frequencies into one record and returns the number of records
// left. Two points at 10 Hz with 0.20 and 0.24 km/s and weights 1 and 0.5 become one with 0.22 and
// 0.75. The averages are not weighted. Frequency and group number come from the first record of
// the run.
int MergeRecords(PointRecord* recs, int count) {
  int groups = 0;
  int i = 0;
  while (i < count) {
    int j = i + 1;
    while (j < count && recs[j].frequency == recs[i].frequency) ++j;
    const float size = static_cast<float>(j - i);
    PointRecord merged = recs[i];
    merged.calculatedVelocity = merged.observedVelocity = merged.weight = 0.0f;
    for (int m = i; m < j; ++m) {
      merged.calculatedVelocity += recs[m].calculatedVelocity / size;
      merged.observedVelocity += recs[m].observedVelocity / size;
      merged.weight += recs[m].weight / size;
    }
    // Writing in place works because groups never exceeds i, so no unread record is overwritten.
    recs[groups++] = merged;
    i = j;
  }
  return groups;
}

static int ToRecords(const AnalysisData& d, PointRecord* recs) {
  const int n = std::clamp(d.pointCount, 0, kMaxPoints);
  for (int i = 0; i < n; ++i)
    recs[i] = PointRecord{d.calculatedVelocity[i], d.observedVelocity[i], d.frequency[i], d.weight[i],
                          d.groupNo[i]};
  return n;
}

static void FromRecords(AnalysisData& d, const PointRecord* recs, int n) {
  for (int i = 0; i < n; ++i) {
    d.calculatedVelocity[i] = recs[i].calculatedVelocity;
    d.observedVelocity[i] = recs[i].observedVelocity;
    d.frequency[i] = recs[i].frequency;
    d.weight[i] = recs[i].weight;
    d.groupNo[i] = recs[i].groupNo;
  }
  d.pointCount = n;
}

int SortPoints(AnalysisData& d) {
  std::array<PointRecord, kMaxPoints> recs;
  const int n = ToRecords(d, recs.data());
  SortRecords(recs.data(), n);
  FromRecords(d, recs.data(), n);
  return d.pointCount;
}

// Does not sort by itself: equal frequencies that are not adjacent stay separate, so SortPoints
// has to run first.
int MergeEqualFrequencies(AnalysisData& d) {
  std::array<PointRecord, kMaxPoints> recs;
  const int n = ToRecords(d, recs.data());
  FromRecords(d, recs.data(), MergeRecords(recs.data(), n));
  return d.pointCount;
}

// Adds the same records to every curve of the section and returns the number of curves processed.
// curvesCut may be null; it is incremented, not reset, so the caller sets its start value.
int AppendToSection(const PointRecord* recs, int count, SectionModel& s, int* curvesCut) {
  const int curves = std::clamp(s.curveCount, 0, s.allocatedCurves());
  const int cap = s.allocatedPoints();
  count = std::max(count, 0);
  std::vector<PointRecord> all;
  for (int k = 0; k < curves; ++k) {
    const int own = std::clamp(s.curvePointCount[k], 0, cap);
    all.clear();
    all.reserve(own + count);
    for (int i = 0; i < own; ++i)
      all.push_back(PointRecord{KmFromM(s.curveCalculated[k][i]), KmFromM(s.curveVelocity[k][i]),
                                s.curveFrequency[k][i], s.curveWeight[k][i],
                                static_cast<int>(s.curveTag[k][i] * 0.001)});
    // The curve's own points go first, and the stable sort keeps them ahead at equal frequencies,
    // so a merged point keeps the curve's group number.
    all.insert(all.end(), recs, recs + count);
    SortRecords(all.data(), static_cast<int>(all.size()));
    int merged = MergeRecords(all.data(), static_cast<int>(all.size()));
    // The records are in ascending order here, so the cut drops the highest frequencies.
    if (merged > cap) {
      merged = cap;
      if (curvesCut) ++*curvesCut;
    }
    s.curvePointCount[k] = merged;
    for (int i = 0; i < merged; ++i) {
      s.curveCalculated[k][i] = MFromKm(all[i].calculatedVelocity);
      s.curveVelocity[k][i] = MFromKm(all[i].observedVelocity);
      s.curveFrequency[k][i] = all[i].frequency;
      s.curveWeight[k][i] = all[i].weight;
      // Tags hold the group number times 1000. Reading 2345 gives group 2 and writes back 2000, so
      // the remainder is lost.
      s.curveTag[k][i] = all[i].groupNo * 1000;
    }
  }
  return curves;
}

void DeletePoint(AnalysisData& d, int k) {
  if (k < 0 || k >= d.pointCount) return;
  for (int i = k; i + 1 < d.pointCount; ++i) {
    d.frequency[i] = d.frequency[i + 1];
    d.observedVelocity[i] = d.observedVelocity[i + 1];
    d.calculatedVelocity[i] = d.calculatedVelocity[i + 1];
    d.weight[i] = d.weight[i + 1];
    d.groupNo[i] = d.groupNo[i + 1];
    d.pointMark[i] = d.pointMark[i + 1];
  }
  --d.pointCount;
}

// A mark is 1 when set and -1 when clear. The initial 0 does not change under the sign flip of
// ToggleMark, so points must pass through here before they can be marked.
void ClearMarks(AnalysisData& d) {
  for (int i = 0; i < d.pointCount && i < kMaxPoints; ++i) d.pointMark[i] = -1.0f;
}

void ToggleMark(AnalysisData& d, int k) {
  if (k >= 0 && k < kMaxPoints) d.pointMark[k] = -d.pointMark[k];
}

int IsMarked(const AnalysisData& d, int k) {
  return (k >= 0 && k < kMaxPoints && d.pointMark[k] == 1.0f) ? 1 : 0;
}

}  // namespace tavrin
