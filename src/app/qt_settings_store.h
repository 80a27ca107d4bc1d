#pragma once

#include <QSettings>
#include <QString>
#include <memory>

#include "platform/settings_store.h"

namespace tavrin {

// The settings in an INI file (by default the user's "Tavrin/Tavrin.ini"). The section named
// "general" in any case is the file's [General] section.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();                                 // the user's settings file
  explicit QtSettingsStore(const QString& iniPath);  // a given file

  std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
  void Write(std::string_view section, std::string_view key, std::string_view value) override;
  void Flush() override;
  QString fileName() const { return settings_->fileName(); }

 private:
  QString Group(std::string_view section) const;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tavrin
