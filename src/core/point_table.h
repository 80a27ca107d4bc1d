#pragma once

#include "core/analysis_data.h"
#include "core/point_record.h"
#include "core/section_model.h"

namespace tavrin {

// Section curve k becomes the current curve and its column the current model. Returns the
// curve's midpoint position (m).
float LoadCurve(AnalysisData& d, const SectionModel& s, int k);
// Points only (no pseudo-depths, no model). Returns the midpoint position (m).
float LoadCurvePoints(AnalysisData& d, const SectionModel& s, int k);
// The current points become curve k. Returns the number of points stored.
int StoreCurvePoints(const AnalysisData& d, SectionModel& s, int k);
// The current model becomes column k of the section.
void StoreColumn(const AnalysisData& d, SectionModel& s, int k);

// Stable ascending order by frequency. Returns pointCount.
int SortPoints(AnalysisData& d);
// Points of exactly equal frequency (consecutive after sorting) become their mean.
int MergeEqualFrequencies(AnalysisData& d);

// Stable sort of records by frequency (selection by repeated minimum), then the merge of equal
// frequencies in place. Returns the merged count.
int SortRecords(PointRecord* recs, int count);
int MergeRecords(PointRecord* recs, int count);

// Appends `count` records to every curve of the section, sorting and merging each curve. A curve
// that would hold more than kMaxCurvePoints keeps its lowest kMaxCurvePoints frequencies; the
// number of curves so cut is added to *curvesCut. Returns the number of curves processed.
int AppendToSection(const PointRecord* recs, int count, SectionModel& s, int* curvesCut = nullptr);

void DeletePoint(AnalysisData& d, int k);

void ClearMarks(AnalysisData& d);
void ToggleMark(AnalysisData& d, int k);
int IsMarked(const AnalysisData& d, int k);

// (last - first) / (pointCount - 1), or 0 for fewer than two points.
void UpdateFrequencyStep(AnalysisData& d);

}  // namespace tavrin
