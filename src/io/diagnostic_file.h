#pragma once

#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/reporter.h"

namespace tavrin {

// Replaces the diagnostic file `name` in the session's working folder with `content`. A file
// that cannot be written is reported to the user; the command that made it carries on.
bool WriteDiagnosticFile(const Session& s, Reporter& reporter, std::string_view name, const std::string& content);

}  // namespace tavrin
