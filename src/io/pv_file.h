#pragma once

#include <filesystem>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// Reads a ".pv" observed curve ("frequency velocity[ weight]" per line, Hz and m/s) into the
// point table, replacing or appending (the "Append data" dialog when points exist), then sorts
// and merges equal frequencies. Returns the point count held, or -1 when the first line does
// not hold two numbers (nothing changed; the caller tries the analysis-result format).
int OpenObservedCurve(Session& s, Host& host, const std::filesystem::path& path, int withWeights);

// "Open phase velocity curve file" (three columns) and "...(old)" (two columns).
int OpenObservedCurveCommand(Session& s, Host& host);
int OpenObservedCurveOldCommand(Session& s, Host& host);

}  // namespace tavrin
