#pragma once

// "Save depth profile".
#include "core/session.h"
#include "io/depth_profile_file.h"
#include "platform/host.h"

namespace tavrin {

// "Save depth profile": the analyst chooses the file; a section curve's column is loaded as the
// current model first. Returns the number of layers written, 0 when cancelled, -1 when the file
// could not be saved.
int SaveDepthProfileCommand(Session& s, Host& host);

}  // namespace tavrin
