#pragma once

#include <filesystem>

#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// Reads a ".rst" analysis result into the session. Returns the number of points read, or -1.
int ReadAnalysisResult(Session& s, Host& host, const std::filesystem::path& path);

}  // namespace tavrin
