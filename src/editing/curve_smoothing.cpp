/*
 * Smooths observed velocities in three ways: a three-point filter along one curve, an average
 * across the section's curves at shared frequencies, and a median over neighbours in curve and
 * frequency. The last two need a FrequencyList built from the same section beforehand, because its
 * entries are what line up points of different curves. Frequencies are compared with a tolerance,
 * not for equality. Section velocities are in m/s, while the averaged records hold km/s.
 */
#include "editing/curve_smoothing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/point_table.h"
#include "core/section_access.h"
#include "platform/text_output.h"

namespace tavrin {

namespace {

// Single-precision 1/0.7: the end weights 0.4 and 0.3 scaled back to a unit sum.
constexpr float kEndScale = 1.4285713f;

bool SameFrequency(float a, float b) {
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < kSameFrequencyHz;
}

// Velocity (m/s) of curve c at list entry l: its first point at that frequency; 0 when the curve
// or the point does not exist.
float VelocityAtEntry(const SectionModel& s, const FrequencyList& list, int c, int l) {
  // The range check lets MedianFilterSection ask for neighbours beyond the edges of the section;
  // they come back as 0 and are left out of its window.
  if (c < 0 || c >= UsedCurves(s) || l < 0 || l >= list.count) return 0.0f;
  const int n = UsedPoints(s, c);
  for (int i = 0; i < n; ++i)
    if (SameFrequency(s.curveFrequency[c][i], list.value[l])) return s.curveVelocity[c][i];
  return 0.0f;
}

}  // namespace

// The filter reads from a copy, so no result feeds into the next one. For 100, 200, 300 the ends
// become about 142.86 and 257.14 and the middle stays 200.
void ThreePointPass(float* v, int n) {
  if (n < 2) return;
  std::vector<float> old(v, v + n);
  v[0] = (0.4f * old[0] + 0.3f * old[1]) * kEndScale;
  for (int i = 1; i < n - 1; ++i) v[i] = 0.3f * (old[i - 1] + old[i + 1]) + 0.4f * old[i];
  v[n - 1] = (0.4f * old[n - 1] + 0.3f * old[n - 2]) * kEndScale;
}

// Each pass works on the result of the one before; a pass count of zero or less leaves the curve
// unchanged.
void SmoothCurve(float* v, int n, int passes) {
  for (int p = 0; p < passes; ++p) ThreePointPass(v, n);
}

int FindFrequency(const FrequencyList& list, float f) {
  for (int i = 0; i < list.count; ++i)
    if (SameFrequency(list.value[i], f)) return i;
  return -1;
}

int BuildFrequencyList(const SectionModel& s, FrequencyList& list) {
  list.count = 0;
  for (int k = 0; k < UsedCurves(s); ++k) {
    for (int i = 0; i < UsedPoints(s, k); ++i) {
      const float f = s.curveFrequency[k][i];
      if (FindFrequency(list, f) >= 0) continue;
      // Tested after the duplicate check, so a full list still accepts frequencies it already
      // holds; only a new one fails.
      if (list.count == kMaxFrequencyList) return -1;
      int at = 0;
      while (at < list.count && !(list.value[at] > f)) ++at;
      // Moves the larger entries up by one, from the back because the ranges overlap. The test for
      // a full list above guarantees room for the last one.
      std::copy_backward(list.value.begin() + at, list.value.begin() + list.count,
                         list.value.begin() + list.count + 1);
      list.value[at] = f;
      ++list.count;
    }
  }
  return list.count;
}

void AverageSectionCurve(const SectionModel& s, const FrequencyList& list, PointRecord* records,
                         int* counts) {
  for (int e = 0; e < list.count; ++e) {
    double sum = 0.0;  // m/s
    int count = 0;
    for (int k = 0; k < UsedCurves(s); ++k)
      for (int i = 0; i < UsedPoints(s, k); ++i)
        if (SameFrequency(s.curveFrequency[k][i], list.value[e])) {
          sum += s.curveVelocity[k][i];
          ++count;
        }
    records[e] = PointRecord{};
    records[e].frequency = list.value[e];
    // Summed in m/s and stored in km/s: points of 200 and 300 m/s give 0.25.
    records[e].observedVelocity = count > 0 ? static_cast<float>(sum / count * 0.001) : 0.0f;
    counts[e] = count;
  }
}

// Builds a sorted list by insertion and takes its middle. The values 100, 100.005, 300, 200 reduce
// to 100, 200, 300 and give 200; 100 and 200 alone give 150.
float WindowMedian(const float* window, int n) {
  std::array<float, kMaxMedianWindow> taken{};
  int m = 0;
  for (int i = 0; i < std::min(n, kMaxMedianWindow); ++i) {
    const float x = window[i];
    // Written as a negated test so that NaN is dropped together with the negative values.
    if (!(x >= 0.0f)) continue;
    bool near = false;
    for (int j = 0; j < m; ++j) near = near || std::fabs(x - taken[j]) < 0.01f;
    if (near) continue;
    int at = m;
    while (at > 0 && taken[at - 1] > x) {
      taken[at] = taken[at - 1];
      --at;
    }
    taken[at] = x;
    ++m;
  }
  if (m == 0) return -0.1f;
  if (m % 2 == 1) return taken[m / 2];
  return (taken[m / 2 - 1] + taken[m / 2]) * 0.5f;
}

int MedianFilterSection(SectionModel& s, const FrequencyList& list, std::string* log) {
  const int curves = UsedCurves(s);
  const int stride = s.allocatedPoints() + 1;
  // Results are gathered here, one row of `stride` entries per curve, and copied back only after
  // the last window has been read. Writing them at once would let later windows see filtered
  // values.
  std::vector<float> filtered(static_cast<size_t>(curves) * stride, 0.0f);
  int filteredCount = 0;
  for (int j = 0; j < curves; ++j) {
    for (int k = 0; k < UsedPoints(s, j); ++k) {
      const float v = s.curveVelocity[j][k];
      const int l = FindFrequency(list, s.curveFrequency[j][k]);
      std::array<float, kMaxMedianWindow> window{};
      int n = 0;
      window[n++] = v;
      // Nearest neighbours first, across curves then along the curve, then the next ring.
      const int neighbours[8][2] = {{j + 1, l}, {j - 1, l}, {j, l + 1}, {j, l - 1},
                                    {j + 2, l}, {j - 2, l}, {j, l + 2}, {j, l - 2}};
      for (const auto& nb : neighbours) {
        // For a frequency not in the list l is -1, and l + 1 and l + 2 would then point at the
        // first two entries; the test drops these false neighbours and leaves the point alone in
        // its window.
        const float w = l < 0 ? 0.0f : VelocityAtEntry(s, list, nb[0], nb[1]);
        if (w > 0.0f) window[n++] = w;
      }
      const float median = WindowMedian(window.data(), n);
      filtered[static_cast<size_t>(j) * stride + k] = median;
      ++filteredCount;
      if (log) {
        AppendPrintf(*log, "%d %d :", j, k);
        for (int i = 0; i < n; ++i) AppendPrintf(*log, " %f ", window[i]);
        AppendPrintf(*log, ": %f\n", median);
      }
    }
  }
  for (int j = 0; j < curves; ++j)
    for (int k = 0; k < UsedPoints(s, j); ++k) s.curveVelocity[j][k] = filtered[static_cast<size_t>(j) * stride + k];
  return filteredCount;
}

// Rehearses the merge on a scratch copy, with the curve's own points placed ahead of the records,
// and compares the resulting count with the capacity. Neither the section nor the records change.
int FirstCurveOverCapacity(const SectionModel& s, const PointRecord* recs, int count) {
  std::vector<PointRecord> all;
  for (int k = 0; k < UsedCurves(s); ++k) {
    const int own = UsedPoints(s, k);
    all.assign(recs, recs + count);
    for (int i = 0; i < own; ++i) {
      PointRecord r;
      r.frequency = s.curveFrequency[k][i];
      all.insert(all.begin() + i, r);
    }
    const int n = static_cast<int>(all.size());
    SortRecords(all.data(), n);
    if (MergeRecords(all.data(), n) > s.allocatedPoints()) return k;
  }
  return -1;
}

int SmoothEveryCurve(AnalysisData& d, SectionModel& section) {
  if (d.dataKind == DataKind::kSection) {
    // The point table serves as working space: each curve is loaded into it, smoothed and stored
    // back.
    for (int k = 0; k < UsedCurves(section); ++k) {
      LoadCurve(d, section, k);
      SmoothCurve(d.observedVelocity.data(), d.pointCount, d.smoothingPasses);
      StoreCurvePoints(d, section, k);
    }
    // After the loop the table holds the last curve, so the current one is brought back.
    LoadCurve(d, section, d.currentCurve);
    return UsedCurves(section);
  }
  SmoothCurve(d.observedVelocity.data(), std::clamp(d.pointCount, 0, kMaxPoints), d.smoothingPasses);
  return 1;
}

}  // namespace tavrin
