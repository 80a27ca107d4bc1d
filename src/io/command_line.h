#pragma once

#include <string_view>

#include "core/session.h"

namespace tavrin {

// Parses the program's command line as a sibling program writes it: items separated by '-',
// "MASW1D-count-f-v-w-..." for one curve (result 2), "MASW2D" for a section handed over in the
// shared block (result 3), or the numeric form "kind-count-..." (result 0). Sets dataKind and
// fills s.commandLine. Never reads beyond the text or past 500 points.
int ParseCommandLine(Session& s, std::string_view text);

// Copies the command-line curve into the point table; returns its point count.
int TakeCommandLineCurve(Session& s);

}  // namespace tavrin
