#pragma once

// "Show 2D velocity model" and "Set Stravel.exe location": the plot file, the hand-over and the
// plotter started, with what failed told to the user.
#include "core/results.h"
#include "core/session.h"
#include "display/section_output.h"
#include "platform/host.h"

namespace tavrin {

// "Show 2D velocity model": builds and writes the plot file in the current folder, hands the
// working folder over during a procedure and starts the plotter; a failed start tries the
// alternative path, then asks the user where the plotter is and tries again. Cancelled when the
// user gave up (or chose the program's own section window), failed when the section or the file
// failed.
CommandResult LaunchSectionPlotter(Session& s, Host& host);
// "Set Stravel.exe location": done with the chosen path stored.
CommandResult LocateSectionPlotter(Session& s, Host& host);

}  // namespace tavrin
