/*
 * Keeps a list of paths in numbered settings keys. Both edits read the stored list, change it in
 * memory and write every slot back, so the settings store is the only state and nothing is cached
 * between calls.
 */
#include "app/recent_files.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr const char* kSection = "Recent File List";

std::string Key(int i) { return "File" + std::to_string(i + 1); }

void Write(SettingsStore& store, const std::vector<std::string>& list) {
  // Slots past the end of the list get empty text, which the reader skips. Without that, going
  // from three paths to two would leave the old File3 in place.
  for (int i = 0; i < kRecentFileSlots; ++i)
    store.Write(kSection, Key(i), i < static_cast<int>(list.size()) ? list[i] : std::string());
  store.Flush();
}

}  // namespace

std::vector<std::string> ReadRecentFiles(const SettingsStore& store) {
  std::vector<std::string> list;
  for (int i = 0; i < kRecentFileSlots; ++i) {
    const std::string p = ReadSettingText(store, kSection, Key(i), "");
    if (!p.empty() && std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
  }
  return list;
}

void AddRecentFile(SettingsStore& store, const std::string& path) {
  if (path.empty()) return;
  std::vector<std::string> list = ReadRecentFiles(store);
  // Erasing first means that reopening a listed file moves it to the front without pushing out the
  // oldest entry.
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > kRecentFileSlots) list.resize(kRecentFileSlots);
  Write(store, list);
}

void RemoveRecentFile(SettingsStore& store, const std::string& path) {
  std::vector<std::string> list = ReadRecentFiles(store);
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  Write(store, list);
}

}  // namespace tavrin
