#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The per-user settings: sections of keys holding integers or text. Section and key names
// compare without regard to case ("general" and "General" are one section).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual std::optional<std::string> Read(std::string_view section, std::string_view key) const = 0;
  virtual void Write(std::string_view section, std::string_view key, std::string_view value) = 0;
  virtual void Flush() {}
};

// An integer setting, read as signed so that a negative value written at exit comes back
// negative. A value stored as an unsigned 32-bit number (4294967196) reads as its signed twin
// (-100). Missing or not a number: the default.
int ReadSettingInt(const SettingsStore& store, std::string_view section, std::string_view key,
                   int defaultValue);
std::string ReadSettingText(const SettingsStore& store, std::string_view section,
                            std::string_view key, std::string_view defaultValue);
void WriteSettingInt(SettingsStore& store, std::string_view section, std::string_view key, int value);

// A store in memory, for tests and for a run without a settings file.
class MemorySettingsStore : public SettingsStore {
 public:
  std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
  void Write(std::string_view section, std::string_view key, std::string_view value) override;

  std::map<std::string, std::string> values;  // "section/key" in lower case -> value
  static std::string KeyOf(std::string_view section, std::string_view key);
};

}  // namespace tavrin
