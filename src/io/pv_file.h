#pragma once

#include <filesystem>
#include <string_view>

#include "core/session.h"
#include "io/read_notes.h"

namespace tavrin {

// What the first line that holds anything says: a curve (two numbers or more) or not (a result
// file starts with its count alone); whether every line holds only two numbers.
struct CurveTextShape {
  bool isCurve = false;
  bool twoNumbersOnly = true;
};
CurveTextShape InspectCurveText(std::string_view text);

struct CurveReadResult {
  ReadNotes notes;     // what was left out
  int curvesCut = 0;   // section curves cut to their capacity by appended points
  int pointCount = 0;  // the point count held
};
// Reads the ".pv" text of the given shape into the point table from index `start` (0 replaces
// the points, d.pointCount appends; an appended section curve joins the section too), then sorts
// and merges equal frequencies. With read false nothing is read but the table is finished as
// after a read.
CurveReadResult TakeObservedCurve(Session& s, std::string_view text, int withWeights, const CurveTextShape& shape,
                                  int start, bool read);

}  // namespace tavrin
