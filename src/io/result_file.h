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
#include "platform/host.h"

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

// Reads an analysis result into the point table and model of the session, the given N-value
// profile and PsLog ("Append data" is asked when points are held: appending only tags the
// points and, in multi-curve mode, merges them into every section curve). Returns the number of
// points held; 0 with "Cannot open file" when it cannot be opened; -1 with a message when the
// file is not an analysis result (nothing changed). Counts above the capacities (500 points,
// 99 layers, 200 N-value pairs, 100 PS rows) are cut and told once; a file that ends early
// keeps what was read before the fault and leaves the sections not reached empty.
// Points, layers, pairs and rows with a value that cannot be a measurement (not a number, a
// frequency or velocity not above 0, a negative thickness or N-value) are dropped and counted.
int ReadAnalysisResult(Session& s, Host& host, const std::filesystem::path& path,
                       NValueProfile& nValues, PsLog& ps);
// The same from the text of a file; `path` names it in the messages.
int ReadAnalysisResultText(Session& s, Host& host, std::string_view text, const std::filesystem::path& path,
                           NValueProfile& nValues, PsLog& ps);
// Into the view's N-value profile and the session's PsLog.
int ReadAnalysisResult(Session& s, Host& host, const std::filesystem::path& path);

// "Save analysis result".
int SaveAnalysisResultCommand(Session& s, Host& host);
// "Open analysis result" and "Open analysis result(old)" (they behave identically).
int OpenAnalysisResultCommand(Session& s, Host& host);
int OpenAnalysisResultOldCommand(Session& s, Host& host);

}  // namespace tavrin
