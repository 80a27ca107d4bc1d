#pragma once

// The take-over of a section handed over in the shared block at a "MASW2D" start.
#include "core/session.h"
#include "io/exchange_block.h"
#include "io/section_file_command.h"
#include "platform/host.h"

namespace tavrin {

// The take-over at the first redraw after a "MASW2D" start: maps the block when it is not yet
// mapped, reads it, and switches to multi-curve mode as the open command does. Returns the
// block's status, or -1 (with a message) when the block cannot be mapped.
int TakeExchangeSection(Session& s, Host& host, ExchangeHandOver* out, const CompareStep& compare = {},
                        const std::string& name = kExchangeBlockName);

}  // namespace tavrin
