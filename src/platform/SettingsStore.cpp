#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct StoreFile {
  std::unique_ptr<QSettings> settings;
  // Answers already read, by section and key as asked: the road of a spot asks
  // the same options for every spot, and a QSettings lookup lists the groups and
  // keys to match their case. QSettings itself sees the file again only when it
  // syncs, so the answers are dropped on every write and sync.
  QHash<QString, std::optional<QString>> reads;
  bool unsynced = false;  // changed within a write batch, written when it ends
};

std::atomic<quint64> changes{0};
void countChange() { changes.fetch_add(1, std::memory_order_acq_rel); }

int& batchDepth() {
  static int depth = 0;
  return depth;
}

std::map<QString, StoreFile>& files() {
  static std::map<QString, StoreFile> open;
  return open;
}

using SettingsStore::UnreadableFile;

struct Notices {
  std::function<void(const UnreadableFile&)> handler;
  std::vector<UnreadableFile> waiting;
};

Notices& notices() {
  static Notices n;
  return n;
}

bool isSectionOrKey(QStringView line) {
  line = line.trimmed();
  if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) return line.size() > 2;
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals > 0 && !line.left(equals).trimmed().isEmpty();
}

// Why the file cannot be read as an INI file; empty when it can (or is empty).
QString unreadableReason(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (bytes.trimmed().isEmpty()) return {};
  if (bytes.contains('\0')) return QStringLiteral("it holds NUL bytes");
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return QStringLiteral("it is not UTF-8 text");
  bool any = false;
  for (QStringView line : QStringView(text).split(QLatin1Char('\n')))
    if (isSectionOrKey(line)) {
      any = true;
      break;
    }
  if (!any) return QStringLiteral("no line in it is a section or a key");
  if (QSettings(path, QSettings::IniFormat).status() == QSettings::FormatError)
    return QStringLiteral("it is not in the INI format");
  return {};
}

// Moves an unreadable file aside, under the first free name beside it, so
// that nothing is written over it; the notice, when there is one.
std::optional<UnreadableFile> setAsideIfUnreadable(const QString& path) {
  const QString reason = unreadableReason(path);
  if (reason.isEmpty()) return std::nullopt;
  UnreadableFile notice{path, {}, reason};
  QString keep = path + QStringLiteral(".unreadable");
  for (int n = 2; QFileInfo::exists(keep) && n < 1000; ++n) keep = path + QStringLiteral(".unreadable.%1").arg(n);
  if (QFile::rename(path, keep)) notice.keptAs = keep;
  return notice;
}

void tell(const UnreadableFile& notice) {
  Notices& n = notices();
  if (n.handler)
    n.handler(notice);
  else
    n.waiting.push_back(notice);
}

StoreFile& openFile(const QString& application) {
  auto& open = files();
  const QString path = SettingsStore::StorePath(application);
  auto it = open.find(path);
  if (it == open.end()) {
    const std::optional<UnreadableFile> notice = setAsideIfUnreadable(path);
    StoreFile f;
    f.settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    it = open.emplace(path, std::move(f)).first;
    // Told once the file is in place: whoever hears of it may read settings.
    if (notice) tell(*notice);
  }
  return it->second;
}

// The file last asked for, and the environment its path came from: most reads
// ask for the same application's file, and the path is rebuilt only when the
// environment that names the folder changed.
struct LastFile {
  QString application;
  QByteArray configHome, home;
  StoreFile* file = nullptr;
};

LastFile& lastFile() {
  static LastFile last;
  return last;
}

// The variable's text as the environment holds it, "" when unset: compared
// in place, as every read of a setting checks it.
const char* environmentText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

StoreFile& fileFor(const QString& application) {
  LastFile& last = lastFile();
  const char* configHome = environmentText("XDG_CONFIG_HOME");
  const char* home = *configHome ? "" : environmentText("HOME");
  if (last.file && last.application == application && last.configHome == configHome && last.home == home)
    return *last.file;
  StoreFile& f = openFile(application);
  // Another folder's file answers differently from the one before.
  if (last.file && (last.configHome != configHome || last.home != home)) countChange();
  last = {application, QByteArray(configHome), QByteArray(home), &f};
  return f;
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

std::optional<QString> readStored(QSettings& s, const QString& section, const QString& key) {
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
  StoreFile& f = fileFor(application);
  QString asked;
  asked.reserve(section.size() + key.size() + 1);
  asked.append(section).append(QChar(0)).append(key);
  const auto known = f.reads.constFind(asked);
  if (known != f.reads.cend()) return *known;
  std::optional<QString> result = readStored(*f.settings, section, key);
  if (f.reads.size() >= 4096) f.reads.clear();
  f.reads.insert(asked, result);
  return result;
}

bool Save(const QString& application, const QString& section, const QString& key, const QString& value) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return false;
  StoreFile& f = fileFor(application);
  QSettings& s = *f.settings;
  s.beginGroup(storedSection(s, section));
  const QString stored = storedSpelling(s.childKeys(), key);
  const QVariant held = stored.isEmpty() ? QVariant() : s.value(stored);
  // A value the file already holds is not written again: each write rewrites
  // and syncs the whole file, and start-up saves hundreds of unchanged values.
  const bool unchanged = held.typeId() == QMetaType::QString && held.toString() == value;
  if (!unchanged) s.setValue(stored.isEmpty() ? key : stored, value);
  s.endGroup();
  if (unchanged) return s.status() == QSettings::NoError;
  f.reads.clear();
  countChange();
  if (batchDepth() > 0) {
    f.unsynced = true;
    return s.status() == QSettings::NoError;
  }
  // Written through at once: a crash must not lose an option the operator changed.
  s.sync();
  return s.status() == QSettings::NoError;
}

bool Remove(const QString& application, const QString& section, const QString& key) {
  StoreFile& f = fileFor(application);
  f.reads.clear();
  countChange();
  QSettings& s = *f.settings;
  s.beginGroup(storedSection(s, section));
  const QString stored = storedSpelling(s.childKeys(), key);
  if (!stored.isEmpty()) s.remove(stored);
  s.endGroup();
  s.sync();
  return !stored.isEmpty();
}

quint64 ChangeCount() { return changes.load(std::memory_order_acquire); }

void Flush() {
  countChange();
  for (auto& [path, f] : files()) {
    f.settings->sync();
    f.reads.clear();
    f.unsynced = false;
  }
}

WriteBatch::WriteBatch() { ++batchDepth(); }

WriteBatch::~WriteBatch() {
  if (--batchDepth() > 0) return;
  for (auto& [path, f] : files())
    if (std::exchange(f.unsynced, false)) {
      countChange();
      f.settings->sync();
      f.reads.clear();
    }
}

void SetUnreadableHandler(std::function<void(const UnreadableFile&)> handler) {
  Notices& n = notices();
  n.handler = std::move(handler);
  if (!n.handler) return;
  const std::vector<UnreadableFile> waiting = std::exchange(n.waiting, {});
  for (const UnreadableFile& notice : waiting) n.handler(notice);
}

void Reset() {
  Flush();
  countChange();
  lastFile() = {};
  files().clear();
}

}  // namespace SettingsStore
