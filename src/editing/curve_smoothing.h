#pragma once

#include <array>
#include <string>

#include "core/point_record.h"
#include "core/section_model.h"
#include "core/analysis_data.h"

namespace tavrin {

inline constexpr int kMaxFrequencyList = 500;
// Two section frequencies closer than this (Hz) are the same frequency.
inline constexpr double kSameFrequencyHz = 0.00001;
inline constexpr int kMaxMedianWindow = 9;

// The distinct frequencies (Hz) of all points of all section curves, ascending; each entry holds
// the first value seen for its frequency.
struct FrequencyList {
  int count = 0;
  std::array<float, kMaxFrequencyList> value{};
};

// One pass of the three-point filter (0.3, 0.4, 0.3; the ends 0.4 and 0.3 scaled back to a unit
// sum) over n velocities. A curve of fewer than two points has no neighbour and stays.
void ThreePointPass(float* v, int n);
void SmoothCurve(float* v, int n, int passes);

// Returns the number of entries, or -1 when the section holds more than kMaxFrequencyList
// distinct frequencies.
int BuildFrequencyList(const SectionModel& s, FrequencyList& list);
// Index of the first entry less than kSameFrequencyHz from f, or -1.
int FindFrequency(const FrequencyList& list, float f);

// The section's average curve, one record per list entry (mean observed velocity in km/s);
// counts[i] is the number of points averaged at entry i.
void AverageSectionCurve(const SectionModel& s, const FrequencyList& list, PointRecord* records,
                         int* counts);

// Median of a window: its non-negative values, a value less than 0.01 from one already taken
// counting once; the mean of the two middle values for an even count; -0.1 when none is left.
float WindowMedian(const float* window, int n);

// Replaces every section velocity (m/s) by the median of itself and its neighbours in curve and
// frequency, all windows seeing unfiltered values. Appends one line per point to *log
// ("median_filter.txt"). Returns the number of points filtered.
int MedianFilterSection(SectionModel& s, const FrequencyList& list, std::string* log);

// Index of the first curve that would outgrow its point capacity once the `count` records are
// merged into it, or -1.
int FirstCurveOverCapacity(const SectionModel& s, const PointRecord* recs, int count);

// Smooths the current curve, or every curve of a section (dataKind 2) and loads the current one
// again, with d.smoothingPasses passes of the three-point filter. Returns the curves smoothed.
int SmoothEveryCurve(AnalysisData& d, SectionModel& section);

}  // namespace tavrin
