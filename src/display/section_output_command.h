#pragma once

// "Show 2D velocity model" and "Set Stravel.exe location": the plot file, the hand-over and the
// plotter started, with what failed told to the user.
#include "core/session.h"
#include "display/section_output.h"
#include "platform/host.h"

namespace tavrin {

// "Show 2D velocity model": builds and writes the plot file in the current folder, hands the
// working folder over during a procedure and starts the plotter; a failed start tries the
// alternative path, then asks the user where the plotter is and tries again. Returns 1 when the
// plotter was started, 0 when the user gave up, -1 when the section or the file failed.
int LaunchSectionPlotter(Session& s, Host& host);
// "Set Stravel.exe location": returns 1 with the chosen path stored, 0 when cancelled.
int LocateSectionPlotter(Session& s, Host& host);

}  // namespace tavrin
