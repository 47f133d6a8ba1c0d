#include "platform/SettingsStore.h"

#include "platform/IniLineEnds.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QStringDecoder>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The file on disk as this store last wrote or read it: a rewrite by another
// program puts a new file in its place (or changes its size or time).
struct DiskState {
  bool exists = false;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const DiskState& o) const {
    return exists == o.exists && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

DiskState diskState(const QString& path) {
  struct stat st {};
  if (stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, st.st_ino, st.st_size, st.st_mtim};
}

// The stored spelling of every section and key, under its name folded to one
// case: finding the spelling to read or write no longer lists a section's keys
// and compares each without case. When two spellings of one name are stored,
// the first listed answers, as a listing's first match did.
struct NameIndex {
  struct Section {
    QString stored;
    QHash<QString, QString> keys;  // folded key -> stored key
  };
  bool built = false;
  QHash<QString, Section> sections;  // folded section -> its spellings
  QHash<QString, QString> topKeys;   // the keys of a literal [General] section

  static void add(QHash<QString, QString>& keys, const QString& key) {
    const QString folded = key.toCaseFolded();
    if (!keys.contains(folded)) keys.insert(folded, key);
  }

  void build(QSettings& s) {
    sections.clear();
    topKeys.clear();
    for (const QString& key : s.childKeys()) add(topKeys, key);
    for (const QString& group : s.childGroups()) {
      const QString folded = group.toCaseFolded();
      if (sections.contains(folded)) continue;
      Section& at = sections[folded];
      at.stored = group;
      s.beginGroup(group);
      for (const QString& key : s.childKeys()) add(at.keys, key);
      s.endGroup();
    }
    built = true;
  }
};

struct StoreFile {
  QString path;
  std::unique_ptr<QSettings> settings;
  // Answers already read, by section and key as asked: the road of a spot asks
  // the same options for every spot. QSettings itself sees the file again only
  // when it syncs, so the answers are dropped on every write and sync.
  QHash<QString, std::optional<QString>> reads;
  NameIndex names;
  DiskState disk;  // after this store's last sync
  bool unsynced = false;  // changed within a write batch, written when it ends
  bool held = false;  // read in part and not mended: nothing is written over it

  NameIndex& index() {
    if (!names.built) names.build(*settings);
    return names;
  }
  // Writes pending changes and reads what another program wrote meanwhile;
  // the index is built again only when the file was rewritten by someone else.
  void sync() {
    if (diskState(path) != disk) names.built = false;
    settings->sync();
    disk = diskState(path);
    reads.clear();
  }
};

std::atomic<quint64> changes{0};
void countChange() { changes.fetch_add(1, std::memory_order_acq_rel); }

QString& ownApplication() {
  static QString own;
  return own;
}

// Another program's file as it now stands on disk: read again when that
// program rewrote it since this store last read it.
void followDisk(StoreFile& f, const QString& application) {
  if (application == ownApplication() || diskState(f.path) == f.disk) return;
  f.sync();
  countChange();
}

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

// The first name beside the file, of this ending, that no file has.
QString freeName(const QString& path, const QString& ending) {
  QString name = path + ending;
  for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n) name = path + ending + QStringLiteral(".%1").arg(n);
  return name;
}

// Moves an unreadable file aside, under the first free name beside it, so
// that nothing is written over it; the notice, when there is one.
std::optional<UnreadableFile> setAsideIfUnreadable(const QString& path) {
  const QString reason = unreadableReason(path);
  if (reason.isEmpty()) return std::nullopt;
  UnreadableFile notice{path, {}, reason, {}};
  const QString keep = freeName(path, QStringLiteral(".unreadable"));
  if (QFile::rename(path, keep)) notice.keptAs = keep;
  return notice;
}

QString runOnReason(const std::vector<IniLineEnds::RunOn>& runOns) {
  QStringList each;
  for (const IniLineEnds::RunOn& r : runOns)
    each << QStringLiteral("line %1 %2").arg(r.line).arg(r.openQuote ? QStringLiteral("has a quote that nothing on it closes")
                                                                       : QStringLiteral("ends in a backslash"));
  return each.join(QStringLiteral(", ")) + QStringLiteral(", which would join every line after it to it");
}

// A file whose lines run on into the ones after them is mended in place,
// each such line closed at its own end, so every other line reads as it
// stands and nothing a later save writes loses them; the file as it was is
// kept beside it. Without a copy kept, it is not mended (and not written).
std::optional<UnreadableFile> mendRunOnLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  file.close();
  const std::vector<IniLineEnds::RunOn> runOns = IniLineEnds::Find(bytes);
  if (runOns.empty()) return std::nullopt;
  UnreadableFile notice{path, {}, runOnReason(runOns), {}};
  for (const IniLineEnds::RunOn& r : runOns) notice.lines.push_back(r.line);
  const QString keep = freeName(path, QStringLiteral(".unmended"));
  if (!QFile::copy(path, keep)) return notice;
  QSaveFile mended(path);
  if (mended.open(QIODevice::WriteOnly) && mended.write(IniLineEnds::Mended(bytes, runOns)) >= 0 && mended.commit())
    notice.keptAs = keep;
  else
    QFile::remove(keep);  // the file itself is as it was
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
    std::optional<UnreadableFile> notice = setAsideIfUnreadable(path);
    if (!notice) notice = mendRunOnLines(path);
    StoreFile f;
    f.path = path;
    f.held = notice && !notice->lines.empty() && notice->keptAs.isEmpty();
    f.disk = diskState(path);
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

// The spellings a section and key are stored under, or the asked ones for a
// name not stored yet; `found` whether the key is stored.
struct Spelling {
  QString section, key;
  bool found = false;
  QString path() const { return section + QLatin1Char('/') + key; }
};

Spelling storedSpelling(StoreFile& f, const QString& section, const QString& key) {
  NameIndex& names = f.index();
  const auto at = names.sections.constFind(section.toCaseFolded());
  if (at == names.sections.cend()) return {section, key, false};
  const auto stored = at->keys.constFind(key.toCaseFolded());
  if (stored == at->keys.cend()) return {at->stored, key, false};
  return {at->stored, *stored, true};
}

std::optional<QString> readStored(StoreFile& f, const QString& section, const QString& key) {
  QSettings& s = *f.settings;
  if (s.status() == QSettings::FormatError) return std::nullopt;
  const Spelling stored = storedSpelling(f, section, key);
  if (stored.found) return s.value(stored.path()).toString();
  // The INI format keeps a literal [General] section for top-level keys and
  // writes ours as [%General]; a file written by hand with [General] still reads.
  if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
    const auto top = f.names.topKeys.constFind(key.toCaseFolded());
    if (top != f.names.topKeys.cend()) return s.value(*top).toString();
  }
  return std::nullopt;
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

void SetOwnApplication(const QString& application) { ownApplication() = application; }

std::optional<QString> Read(const QString& application, const QString& section, const QString& key) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return std::nullopt;
  StoreFile& f = fileFor(application);
  followDisk(f, application);
  QString asked;
  asked.reserve(section.size() + key.size() + 1);
  asked.append(section).append(QChar(0)).append(key);
  const auto known = f.reads.constFind(asked);
  if (known != f.reads.cend()) return *known;
  std::optional<QString> result = readStored(f, section, key);
  if (f.reads.size() >= 4096) f.reads.clear();
  f.reads.insert(asked, result);
  return result;
}

bool Save(const QString& application, const QString& section, const QString& key, const QString& value) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return false;
  StoreFile& f = fileFor(application);
  if (f.held) return false;
  QSettings& s = *f.settings;
  const Spelling stored = storedSpelling(f, section, key);
  const QVariant held = stored.found ? s.value(stored.path()) : QVariant();
  // A value the file already holds is not written again: each write rewrites
  // and syncs the whole file, and start-up saves hundreds of unchanged values.
  if (held.typeId() == QMetaType::QString && held.toString() == value) return s.status() == QSettings::NoError;
  s.setValue(stored.path(), value);
  if (!stored.found) {
    NameIndex::Section& at = f.names.sections[section.toCaseFolded()];
    if (at.stored.isEmpty()) at.stored = stored.section;
    NameIndex::add(at.keys, key);
  }
  f.reads.clear();
  countChange();
  if (batchDepth() > 0) {
    f.unsynced = true;
    return s.status() == QSettings::NoError;
  }
  // Written through at once: a crash must not lose an option the operator changed.
  f.sync();
  return s.status() == QSettings::NoError;
}

bool Remove(const QString& application, const QString& section, const QString& key) {
  StoreFile& f = fileFor(application);
  if (f.held) return false;
  f.reads.clear();
  countChange();
  const Spelling stored = storedSpelling(f, section, key);
  if (stored.found) {
    f.settings->remove(stored.path());
    f.names.sections[section.toCaseFolded()].keys.remove(key.toCaseFolded());
  }
  f.sync();
  return stored.found;
}

quint64 ChangeCount() { return changes.load(std::memory_order_acquire); }

void Flush() {
  countChange();
  for (auto& [path, f] : files()) {
    // A sync asked for reads what other programs wrote, whatever the file's state says.
    f.names.built = false;
    f.sync();
    f.unsynced = false;
  }
}

WriteBatch::WriteBatch() { ++batchDepth(); }

WriteBatch::~WriteBatch() {
  if (--batchDepth() > 0) return;
  for (auto& [path, f] : files())
    if (std::exchange(f.unsynced, false)) {
      countChange();
      f.sync();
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
