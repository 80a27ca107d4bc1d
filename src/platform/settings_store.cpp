/*
 * Converts settings between the text a store holds and the integers or strings callers want, and
 * keeps one kind of store in a map. The readers fall back to the caller's default when the store
 * has no value, and the integer reader does so too for text it cannot accept whole. The map's
 * reads and writes build their key the same way, which makes lookups ignore case.
 */
#include "platform/settings_store.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tavrin {

int ReadSettingInt(const SettingsStore& store, std::string_view section, std::string_view key,
                   int defaultValue) {
  const std::optional<std::string> text = store.Read(section, key);
  if (!text) return defaultValue;
  const char* begin = text->c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good value.
  errno = 0;
  const long long v = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return defaultValue;
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Trailing spaces are accepted, other trailing text is not: "12 " reads as 12, "12px" gives the
  // default.
  if (*end != '\0') return defaultValue;
  // The range spans both the signed and the unsigned 32-bit readings: 4294967295 passes and
  // becomes -1, 4294967296 gives the default.
  if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return defaultValue;
  return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

std::string ReadSettingText(const SettingsStore& store, std::string_view section,
                            std::string_view key, std::string_view defaultValue) {
  const std::optional<std::string> text = store.Read(section, key);
  return text ? *text : std::string(defaultValue);
}

void WriteSettingInt(SettingsStore& store, std::string_view section, std::string_view key, int value) {
  store.Write(section, key, std::to_string(value));
}

std::string MemorySettingsStore::KeyOf(std::string_view section, std::string_view key) {
  std::string k;
  k.reserve(section.size() + key.size() + 1);
  // tolower is undefined for negative values other than EOF, so a char above 127 must go through
  // unsigned char first.
  for (char c : section) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  k += '/';
  for (char c : key) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

std::optional<std::string> MemorySettingsStore::Read(std::string_view section,
                                                     std::string_view key) const {
  const auto it = values.find(KeyOf(section, key));
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void MemorySettingsStore::Write(std::string_view section, std::string_view key,
                                std::string_view value) {
  values[KeyOf(section, key)] = std::string(value);
}

}  // namespace tavrin
