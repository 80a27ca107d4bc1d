#pragma once

#include <string_view>

#include "core/session.h"
#include "io/read_notes.h"

namespace tavrin {

// Parses the program's command line as a sibling program writes it: items separated by '-',
// "MASW1D-count-f-v-w-..." for one curve (result 2), "MASW2D" for a section handed over in the
// shared block (result 3), or the numeric form "kind-count-..." (result 0). Sets dataKind and
// fills s.commandLine. Never reads beyond the text or past 500 points.
int ParseCommandLine(Session& s, std::string_view text);

// Copies the command-line curve into the point table as the curve file's reader takes a file:
// points with a value that cannot be a measurement are left out (counted in *notes), the rest
// sorted by frequency and equal frequencies merged. Returns the point count held (0, with the
// table unchanged, when no point is left).
int TakeCommandLineCurve(Session& s, ReadNotes* notes = nullptr);

}  // namespace tavrin
