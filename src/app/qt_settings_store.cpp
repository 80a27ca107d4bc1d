/*
 * Stores text settings by section and key in an INI file through QSettings. Read and Write turn
 * the section into a QSettings group, work inside it and leave it again, since the open group is
 * state of the one shared settings object. Flush writes pending changes to the file.
 */
#include "app/qt_settings_store.h"

#include <QStringList>

namespace tavrin {

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Tavrin"), QStringLiteral("Tavrin"))) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

// QSettings keeps keys outside any group in the file's [General] section.
QString QtSettingsStore::Group(std::string_view section) const {
  const QString s = Q(section);
  // An empty result means no group is opened; "General" and "general" are treated alike.
  return s.compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0 ? QString() : s;
}

// Compares names without regard to case and takes the first matching key. A key stored with an
// empty value gives an empty string, not nullopt.
std::optional<std::string> QtSettingsStore::Read(std::string_view section, std::string_view key) const {
  const QString group = Group(section);
  std::optional<std::string> found;
  if (!group.isEmpty()) {
    for (const QString& g : settings_->childGroups())
      if (g.compare(group, Qt::CaseInsensitive) == 0) settings_->beginGroup(g);
  }
  const QString wanted = Q(key);
  for (const QString& k : settings_->childKeys()) {
    if (k.compare(wanted, Qt::CaseInsensitive) == 0) {
      // An unquoted comma makes the INI reader split a text into a list: join it again.
      const QVariant v = settings_->value(k);
      // A stored a,b comes back as a list of two and is returned as "a,b".
      const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(',') : v.toString();
      found = text.toStdString();
      break;
    }
  }
  if (!settings_->group().isEmpty()) settings_->endGroup();
  return found;
}

void QtSettingsStore::Write(std::string_view section, std::string_view key, std::string_view value) {
  const QString group = Group(section);
  if (!group.isEmpty()) settings_->beginGroup(group);
  settings_->setValue(Q(key), Q(value));
  // Without this the next call would open its group inside this one.
  if (!group.isEmpty()) settings_->endGroup();
}

void QtSettingsStore::Flush() { settings_->sync(); }

}  // namespace tavrin
