#pragma once

// "Open topography data".
#include "core/session.h"
#include "io/topography_file.h"
#include "platform/host.h"

namespace tavrin {

// "Open topography data": shows "n=%d" with the number of points read and adds the ground
// elevation at each boundary column to its nodes. Returns the points read (0 when cancelled or
// not enabled, -1 when the file cannot be opened).
int OpenTopographyCommand(Session& s, Host& host);

}  // namespace tavrin
