#include "platform/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace {

struct StoreFile {
  std::unique_ptr<QSettings> settings;
};

std::map<QString, StoreFile>& files() {
  static std::map<QString, StoreFile> open;
  return open;
}

StoreFile& fileFor(const QString& application) {
  auto& open = files();
  const QString path = SettingsStore::StorePath(application);
  auto it = open.find(path);
  if (it == open.end()) {
    StoreFile f;
    f.settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    it = open.emplace(path, std::move(f)).first;
  }
  return it->second;
}

// Finds the stored spelling of a name among the candidates, ignoring case.
QString storedSpelling(const QStringList& names, const QString& wanted) {
  for (const QString& n : names)
    if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
  return {};
}

QString storedSection(QSettings& s, const QString& section) {
  const QString found = storedSpelling(s.childGroups(), section);
  return found.isEmpty() ? section : found;
}

}  // namespace

namespace SettingsStore {

QString StoreFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Quorlan");
}

QString StorePath(const QString& application) {
  return StoreFolder() + QLatin1Char('/') + application + QStringLiteral(".ini");
}

std::optional<QString> Read(const QString& application, const QString& section, const QString& key) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return std::nullopt;
  QSettings& s = *fileFor(application).settings;
  if (s.status() == QSettings::FormatError) return std::nullopt;
  s.beginGroup(storedSection(s, section));
  const QString stored = storedSpelling(s.childKeys(), key);
  std::optional<QString> result;
  if (!stored.isEmpty()) result = s.value(stored).toString();
  s.endGroup();
  // The INI format keeps a literal [General] section for top-level keys and
  // writes ours as [%General]; a file written by hand with [General] still reads.
  if (!result && section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
    const QString top = storedSpelling(s.childKeys(), key);
    if (!top.isEmpty()) result = s.value(top).toString();
  }
  return result;
}

bool Save(const QString& application, const QString& section, const QString& key, const QString& value) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return false;
  StoreFile& f = fileFor(application);
  QSettings& s = *f.settings;
  s.beginGroup(storedSection(s, section));
  const QString stored = storedSpelling(s.childKeys(), key);
  s.setValue(stored.isEmpty() ? key : stored, value);
  s.endGroup();
  // Written through at once: a crash must not lose an option the operator changed.
  s.sync();
  return s.status() == QSettings::NoError;
}

bool Remove(const QString& application, const QString& section, const QString& key) {
  QSettings& s = *fileFor(application).settings;
  s.beginGroup(storedSection(s, section));
  const QString stored = storedSpelling(s.childKeys(), key);
  if (!stored.isEmpty()) s.remove(stored);
  s.endGroup();
  s.sync();
  return !stored.isEmpty();
}

void Flush() {
  for (auto& [path, f] : files()) f.settings->sync();
}

void Reset() {
  Flush();
  files().clear();
}

}  // namespace SettingsStore
