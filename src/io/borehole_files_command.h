#pragma once

// Opening N-value and PS-logging files from the menus.
#include "core/session.h"
#include "io/borehole_files.h"
#include "platform/host.h"

namespace tavrin {

// "Open N-value file": in a multi-curve analysis the borehole's "Distance" along the line is
// asked first; a non-empty profile is added to the section's profiles, shown, and in a
// multi-curve analysis the nearest curve becomes the current one. Returns the pairs read
// (0 when cancelled, -1 when the file cannot be opened).
int OpenNValueFileCommand(Session& s, Host& host);
// "Open PS result file". Returns the rows read (0 when cancelled, -1 when it cannot be opened).
int OpenPsResultFileCommand(Session& s, Host& host);

}  // namespace tavrin
