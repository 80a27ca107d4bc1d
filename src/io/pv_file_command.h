#pragma once

// Opening observed curves: the ".pv" file and tables exported by other programs, the "Append
// data" question and what was left out told to the user.
#include <filesystem>
#include <string_view>

#include "core/session.h"
#include "io/pv_file.h"
#include "platform/host.h"

namespace tavrin {

// Reads a ".pv" observed curve ("frequency velocity[ weight]" per line, Hz and m/s) into the
// point table, replacing or appending (the "Append data" dialog when points exist), then sorts
// and merges equal frequencies. Returns the point count held, or -1 when the first line does
// not hold two numbers (nothing changed; the caller tries the analysis-result format).
// What cannot be read (lines without a point, invalid values, a two-column file opened with
// weights) is told in one message.
int OpenObservedCurve(Session& s, Host& host, const std::filesystem::path& path, int withWeights);
// A curve file as OpenObservedCurve reads it, or a table exported by another program (a header
// naming frequency, velocity and optionally a deviation or weight, see io/curve_table.h): what
// the command line, the Python module and File > Open take. A table whose header lacks a needed
// column is refused with the columns it has (nothing changed).
int OpenCurveFile(Session& s, Host& host, const std::filesystem::path& path, int withWeights);
// The same from the text of a file; `name` names it in the messages.
int ReadObservedCurve(Session& s, Host& host, std::string_view text, int withWeights,
                      const std::filesystem::path& name);

// "Open phase velocity curve file" (three columns) and "...(old)" (two columns).
int OpenObservedCurveCommand(Session& s, Host& host);
int OpenObservedCurveOldCommand(Session& s, Host& host);

}  // namespace tavrin
