#pragma once

#include "platform/host.h"

namespace tavrin {

enum class AppendChoice { kNew, kAppend, kCancel };

// The "Append data" dialog shown by the curve readers when points are already held: "New data"
// (the default) or "Append to present data". It remembers nothing between uses.
AppendChoice AskAppendData(Host& host);

}  // namespace tavrin
