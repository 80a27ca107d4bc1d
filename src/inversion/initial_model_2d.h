#pragma once

// The initial velocity section of a 2D analysis: one layered column per curve, built with the
// thickness, depth-conversion and N-value rules of the 1D initial model, then completed across
// the line (horizontal fill or the half-space rule, light horizontal smoothing). Columns without
// a model are filled by inverse-distance interpolation between those that have one.
#include <string>

#include "core/analysis_data.h"
#include "core/section_model.h"
#include "core/table2.h"
#include "inversion/initial_model.h"

namespace tavrin {

// Completes nodes 0..layers of the first `columns` columns of vs (km/s) that received no
// observed point (counts[b][i] == 0): each takes the value of the first column towards the
// middle of the line that did, else (below node 0) the node above it; with `increasing` a node
// is also raised to the node above it. counts must hold columns x (layers + 1) entries.
void HorizontalFill(Table2<float>& vs, int columns, int layers, const Table2<int>& counts, bool increasing);

// Inverse-distance interpolation (power 1) of every column without a model from the columns
// with one (columnVs[k][0] above 0.00001 km/s), with the node elevations of the first of them.
// Column positions are their first node's. Appends the "interporation.txt" lines to *log when
// given. Returns the number of columns with a model; 0 (nothing changed but the positions) when
// there is none.
int InterpolateColumns(SectionModel& section, std::string* log = nullptr);

// Before the dialog: the constraint range of d becomes the line's velocity range, the dialog's
// values come from the line (a deeper model and the N-value rule where boreholes are attached).
InitialModelStart StartInitialModel2D(AnalysisData& d, const SectionModel& section, int japaneseMessages);
// One column per curve of the dialog's answers, completed across the line; the current curve's
// column is loaded into d.
InitialModelResult BuildInitialModel2D(AnalysisData& d, SectionModel& section, const InitialModelStart& start,
                                       const InitialModelChoice& choice);

}  // namespace tavrin
