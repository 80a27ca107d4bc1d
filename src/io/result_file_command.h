#pragma once

// Opening and saving analysis results from the menus, with the "Append data" question and what
// was left out told to the user.
#include <filesystem>
#include <string_view>

#include "core/session.h"
#include "io/result_file.h"
#include "platform/host.h"

namespace tavrin {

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
