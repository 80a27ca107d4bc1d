#pragma once

#include <filesystem>
#include <string>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// Replaces `path` with `content` once it is complete on disk. A file that cannot be saved is
// reported to the user with the reason; the previous file is then untouched.
bool SaveExportFile(const Session& s, Host& host, const std::filesystem::path& path,
                    const std::string& content);

}  // namespace tavrin
