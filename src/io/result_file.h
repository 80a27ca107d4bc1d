#pragma once

// The ".rst" analysis result: the observed points with their calculated velocities and weights,
// the layered model in solver form, one N-value profile and the PS-logging rows, as
// count-prefixed free-format text:
//    n                         " %d \n"
//    observed calculated frequency weight   (m/s, m/s, Hz)   " %f %f %f %f\n"  x n
//    m                         " %d \n"
//    index vs thickness vp density         (km/s, km, km/s, g/cm3; half-space 99 km)  x m
//    k, then k pairs of depth (m) and N-value
//    r, then r rows of depth (m) and the two PS velocities (m/s)
// Files whose point lines carry three numbers (no weight) are read too. The first line holds the
// point count alone; a file whose first line is anything else is not a result file. "dispersion_out.txt"
// of the comparison is the same format.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/session.h"
#include "io/read_notes.h"

namespace tavrin {

// The file text for the given point table and solver model, N-value profile and PS rows.
std::string FormatAnalysisResult(const AnalysisData& d, const NValueProfile& nValues, const PsLog& ps);

// Writes an analysis result; the PS rows are taken from the caller's copy, so the session's
// PsLog is never touched. The target is replaced only once the new file is complete. Returns 0,
// or -1 with *error saying why (the previous file is then kept).
int WriteAnalysisResult(const AnalysisData& d, const NValueProfile& nValues, PsLog psCopy,
                        const std::filesystem::path& path, std::string* error = nullptr);
// The session's point table and solver model with the view's N-value profile (nValueOverlay)
// and a copy of its PsLog; this is what "Save analysis result" and the comparison write.
int WriteAnalysisResult(const Session& s, const std::filesystem::path& path,
                        std::string* error = nullptr);

// What the first two lines of a result file say: the count alone on the first (else it is no
// result file), four numbers on the second when the points carry weights.
struct ResultTextShape {
  bool isResult = false;
  bool withWeights = false;
};
ResultTextShape InspectResultText(std::string_view text);

struct ResultReadResult {
  ReadNotes notes;     // what was cut or left out
  int curvesCut = 0;   // section curves cut to their capacity by appended points
  int pointCount = 0;  // the points held
};
// Reads the result text of the given shape (read false: nothing is read) into the point table
// (appending after its points, an appended section curve joining the section), the model,
// nValues and ps, and marks the model as a result's.
ResultReadResult TakeAnalysisResult(Session& s, std::string_view text, const ResultTextShape& shape,
                                    NValueProfile& nValues, PsLog& ps, bool read, bool appending);

}  // namespace tavrin
