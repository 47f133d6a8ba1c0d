#include "platform/SettingsStore.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

struct Change {
  QString section, key;
  std::optional<QString> value;  // none: removed
};

using SettingsStore::FileNotice;

struct StoreFile {
  QString path;
  bool own = false;  // the program's own file, which it mends
  IniDocument doc;
  // Answers already read, by section and key as asked: the road of a spot asks
  // the same options for every spot. Dropped on every change and reload.
  QHash<QString, std::optional<QString>> reads;
  DiskState disk;                // as this store last read or wrote it
  std::vector<Change> pending;   // in the document, not yet on disk
  bool unsynced = false;         // changed within a write batch, written when it ends
  bool held = false;             // could not be read: nothing is written over it
  bool mended = false;           // its faulty lines are written mended: a copy was kept
  bool writeFailed = false;      // told; the next write that succeeds is told of no more
  QString toldFaults;            // the lines last told, so a rewrite with the same is not told again
  std::vector<FileNotice> untold;  // told once the store's step is done, as a listener may use it
};

std::atomic<quint64> changes{0};
void countChange() { changes.fetch_add(1, std::memory_order_acq_rel); }

QString& ownApplication() {
  static QString own;
  return own;
}

int& batchDepth() {
  static int depth = 0;
  return depth;
}

std::map<QString, StoreFile>& files() {
  static std::map<QString, StoreFile> open;
  return open;
}

struct Notices {
  std::function<void(const FileNotice&)> handler;
  std::vector<FileNotice> waiting;
};

Notices& notices() {
  static Notices n;
  return n;
}

// The file's notices, once the store's step that found them is done.
void tellUntold(StoreFile& f) {
  Notices& n = notices();
  for (FileNotice& notice : std::exchange(f.untold, {})) {
    if (n.handler)
      n.handler(notice);
    else
      n.waiting.push_back(std::move(notice));
  }
}

// The first name beside the file, of this ending, that no file has.
QString freeName(const QString& path, const QString& ending) {
  QString name = path + ending;
  for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n) name = path + ending + QStringLiteral(".%1").arg(n);
  return name;
}

// The file's bytes; empty when there is none; nothing when something is
// there that cannot be read (`reason` says why).
std::optional<QByteArray> readBytes(const QString& path, QString& reason) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (lstat(name.constData(), &st) != 0) {
    // Nothing can be there; any other failure (a folder that may not be
    // searched, a loop of links) leaves a file there unread.
    if (errno == ENOENT || errno == ENOTDIR) return QByteArray();
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
  }
  // Only a plain file is opened: a pipe's open would wait for a writer, a
  // device's read might never end.
  if (stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is no plain file");
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = file.errorString();
    return std::nullopt;
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    reason = file.errorString();
    return std::nullopt;
  }
  return bytes;
}

QString faultText(const IniDocument& doc) {
  QStringList each;
  for (const IniDocument::Fault& f : doc.Faults()) each << QString::number(f.line) + u' ' + f.what;
  return each.join(u'\n');
}

// A copy beside the file that holds these bytes, empty when there is none.
QString copyOf(const QString& path, const QByteArray& bytes) {
  const QFileInfo file(path);
  const QDir folder = file.dir();
  for (const QString& name : folder.entryList({file.fileName() + QStringLiteral(".unmended*")}, QDir::Files)) {
    QFile copy(folder.filePath(name));
    if (copy.size() == bytes.size() && copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes) return copy.fileName();
  }
  return {};
}

// The program's own file with lines the siblings take otherwise is written
// mended once the file as it is was kept beside it, once for one content:
// a copy there already was told by the run that made it.
void keepCopyToMend(StoreFile& f, FileNotice& notice, const QByteArray& bytes) {
  if (!f.own || f.mended) return;
  QString keep = copyOf(f.path, bytes);
  notice.toldBefore = !keep.isEmpty();
  if (keep.isEmpty()) {
    keep = freeName(f.path, QStringLiteral(".unmended"));
    if (!QFile::copy(f.path, keep)) return;
  }
  f.mended = true;
  notice.keptAs = keep;
}

// Told when the file's faulty lines are others than those last told.
void noticeFaults(StoreFile& f, const QByteArray& bytes) {
  const QString faults = faultText(f.doc);
  if (faults == f.toldFaults) return;
  f.toldFaults = faults;
  if (faults.isEmpty()) return;
  FileNotice notice{FileNotice::Kind::Lines, f.path, {}, {}, f.doc.Faults(), {}, false};
  keepCopyToMend(f, notice, bytes);
  f.untold.push_back(std::move(notice));
}

// The notice of a mend not told yet, which the file's write was to make.
FileNotice* untoldMend(StoreFile& f) {
  for (FileNotice& n : f.untold)
    if (n.kind == FileNotice::Kind::Lines && !n.keptAs.isEmpty()) return &n;
  return nullptr;
}

// Reads the file as it now is; false when it cannot be read (then held).
bool load(StoreFile& f) {
  QString reason;
  const std::optional<QByteArray> bytes = readBytes(f.path, reason);
  if (!bytes) {
    f.held = true;
    f.untold.push_back({FileNotice::Kind::Unreadable, f.path, reason, {}, {}, {}, false});
    return false;
  }
  f.doc = IniDocument::Parse(*bytes);
  f.disk = diskState(f.path);
  f.mended = false;
  for (const Change& c : f.pending)
    if (c.value)
      f.doc.Set(c.section, c.key, *c.value);
    else
      f.doc.Remove(c.section, c.key);
  f.reads.clear();
  noticeFaults(f, *bytes);
  return true;
}

// A write that failed is told once. A mend it was to make is told as not
// made, and why; with nothing else to write that is all there is to tell.
void tellWriteFailed(StoreFile& f, const QString& reason) {
  FileNotice* mend = untoldMend(f);
  if (mend) mend->unwritten = reason;
  if (!std::exchange(f.writeFailed, true) && !(mend && f.pending.empty()))
    f.untold.push_back({FileNotice::Kind::Unwritable, f.path, reason, {}, {}, {}, false});
}

bool write(StoreFile& f) {
  const QByteArray bytes = f.doc.Bytes(f.mended);
  QDir().mkpath(QFileInfo(f.path).path());
  WholeFile::Failure failure;
  if (!WholeFile::Write(f.path, bytes, &failure)) {
    tellWriteFailed(f, failure.reason);
    return false;
  }
  f.writeFailed = false;
  f.pending.clear();
  f.disk = diskState(f.path);
  if (f.mended && !f.doc.Faults().empty()) f.doc = IniDocument::Parse(bytes);
  return true;
}

// Whether the file is to be written: changes are pending, or lines mended.
bool unwritten(const StoreFile& f) { return !f.pending.empty() || (f.mended && !f.doc.Faults().empty()); }

// How long a save waits for another program's write of the file, and the age
// at which a lock left by a program that hangs is taken over (one whose
// program is gone is taken over at once).
constexpr int kLockWaitMs = 250;
constexpr int kStaleLockMs = 5000;

// Takes the lock QSettings' writer takes around its read and write of the
// file, so that neither writes over a change the other made meanwhile; false
// (told) when another program keeps it. A lock that cannot be made at all
// leaves the write to tell why the file cannot be written.
bool lockFor(StoreFile& f, QLockFile& lock) {
  QDir().mkpath(QFileInfo(f.path).path());
  lock.setStaleLockTime(kStaleLockMs);
  if (lock.tryLock(kLockWaitMs) || lock.error() != QLockFile::LockFailedError) return true;
  tellWriteFailed(f, QStringLiteral("another program keeps its lock, %1.lock").arg(f.path));
  return false;
}

// Reads what another program wrote meanwhile and writes what is pending.
bool sync(StoreFile& f) {
  if (f.held) return false;
  if (diskState(f.path) != f.disk && !load(f)) return false;
  if (!unwritten(f)) return !f.writeFailed;
  QLockFile lock(f.path + QStringLiteral(".lock"));
  if (!lockFor(f, lock)) return false;
  if (diskState(f.path) != f.disk && !load(f)) return false;
  return write(f);
}

// The file as it now stands: read again when another program or a hand edit
// changed it since this store last read or wrote it.
void reread(StoreFile& f) {
  if (f.held || diskState(f.path) == f.disk) return;
  load(f);
  countChange();
}

// Another program's file as it now stands on disk: read again when that
// program rewrote it since this store last read it.
void followDisk(StoreFile& f) {
  if (f.own) return;
  reread(f);
  tellUntold(f);
}

StoreFile& openFile(const QString& application) {
  auto& open = files();
  const QString path = SettingsStore::StorePath(application);
  auto it = open.find(path);
  if (it != open.end()) return it->second;
  it = open.emplace(path, StoreFile{}).first;
  StoreFile& f = it->second;
  f.path = path;
  f.own = application == ownApplication();
  if (load(f) && f.mended) sync(f);
  tellUntold(f);
  return f;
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
  followDisk(f);
  QString asked;
  asked.reserve(section.size() + key.size() + 1);
  asked.append(section).append(QChar(0)).append(key);
  const auto known = f.reads.constFind(asked);
  if (known != f.reads.cend()) return *known;
  std::optional<QString> result = f.doc.Value(section, key);
  if (f.reads.size() >= 4096) f.reads.clear();
  f.reads.insert(asked, result);
  return result;
}

namespace {

// A change in the document, on disk at once outside a batch (a crash must not
// lose an option the operator changed), at the batch's end within one.
bool change(StoreFile& f, Change c) {
  if (c.value)
    f.doc.Set(c.section, c.key, *c.value);
  else
    f.doc.Remove(c.section, c.key);
  f.pending.push_back(std::move(c));
  f.reads.clear();
  countChange();
  if (batchDepth() > 0) {
    f.unsynced = true;
    return !f.held;
  }
  const bool written = sync(f);
  tellUntold(f);
  return written;
}

}  // namespace

bool Save(const QString& application, const QString& section, const QString& key, const QString& value) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return false;
  StoreFile& f = fileFor(application);
  // A value the file already holds is not written again: each write rewrites
  // the whole file, and start-up saves hundreds of unchanged values. The file
  // is the one on disk, which a hand edit may have changed meanwhile.
  reread(f);
  if (f.doc.Holds(section, key) && f.doc.Value(section, key) == value) {
    tellUntold(f);
    return !f.held && !f.writeFailed;
  }
  return change(f, {section, key, value});
}

bool Remove(const QString& application, const QString& section, const QString& key) {
  StoreFile& f = fileFor(application);
  reread(f);
  const bool found = f.doc.Value(section, key).has_value();
  if (found)
    change(f, {section, key, std::nullopt});
  else
    tellUntold(f);
  return found;
}

quint64 ChangeCount() { return changes.load(std::memory_order_acquire); }

void Flush() {
  countChange();
  for (auto& [path, f] : files()) {
    sync(f);
    f.unsynced = false;
  }
  for (auto& [path, f] : files()) tellUntold(f);
}

WriteBatch::WriteBatch() { ++batchDepth(); }

WriteBatch::~WriteBatch() {
  if (--batchDepth() > 0) return;
  for (auto& [path, f] : files())
    if (std::exchange(f.unsynced, false)) {
      countChange();
      sync(f);
    }
  for (auto& [path, f] : files()) tellUntold(f);
}

void SetNoticeHandler(std::function<void(const FileNotice&)> handler) {
  Notices& n = notices();
  n.handler = std::move(handler);
  if (!n.handler) return;
  const std::vector<FileNotice> waiting = std::exchange(n.waiting, {});
  for (const FileNotice& notice : waiting) n.handler(notice);
}

void Reset() {
  Flush();
  countChange();
  lastFile() = {};
  files().clear();
}

}  // namespace SettingsStore
