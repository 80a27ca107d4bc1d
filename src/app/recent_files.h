#pragma once

#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace tavrin {

// The File menu's last opened files, newest first, kept as "File1" .. "File4" in the settings
// section "Recent File List".
inline constexpr int kRecentFileSlots = 4;

std::vector<std::string> ReadRecentFiles(const SettingsStore& store);
// Puts `path` first (once), keeping at most kRecentFileSlots entries.
void AddRecentFile(SettingsStore& store, const std::string& path);
void RemoveRecentFile(SettingsStore& store, const std::string& path);

}  // namespace tavrin
