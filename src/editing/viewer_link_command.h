#pragma once

// Hands x-y data to the data viewer and starts it, telling the user what failed.
#include "core/session.h"
#include "editing/viewer_link.h"
#include "platform/host.h"

namespace tavrin {

// Writes "ombrascope.txt" into `folder` and the block, and starts the viewer when there are
// at least two points. More than 8191 points are sent as 8192. Returns the number of points
// sent, or -1 when the block cannot be created (a message says why).
int SendPlot(ViewerLink& link, Host& host, const std::filesystem::path& folder, int n, const float* x,
             const float* y, std::string_view xLabel, std::string_view yLabel, int plotCode,
             int japaneseMessages = 0);
// Starts the viewer at the link's path; when that fails, says so and lets the user locate the
// program until a start succeeds or the user cancels (or chooses the same program again).
// Returns true when the viewer was started.
bool Launch(ViewerLink& link, Host& host, int japaneseMessages = 0);

}  // namespace tavrin
