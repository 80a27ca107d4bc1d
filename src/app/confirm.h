#pragma once

#include "app/command_table.h"
#include "platform/system_shutdown.h"

namespace tavrin {

// OK closes the main window (which ends the program as Exit does). Returns 1 on OK.
int ConfirmClose(CommandContext& c);
// OK asks the operating system to power off; a refusal is reported. Returns 1 when accepted.
int ConfirmShutdown(CommandContext& c, SystemShutdown& shutdown);

}  // namespace tavrin
