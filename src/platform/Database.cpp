#include "platform/Database.h"
#include "platform/FileKind.h"

#include "platform/DateValue.h"
#include "platform/JetSql.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "platform/internal/JetEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Jet {

double SingleValue(double value) {
  const float single = float(value);
  if (!std::isfinite(single) || !std::isfinite(value)) return value;
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), single);
  double shortest = value;
  if (written.ec != std::errc() || std::from_chars(text.data(), written.ptr, shortest).ec != std::errc()) return value;
  return shortest;
}

int FieldDef::StorageSize(FieldType type, int textLength) {
  switch (type) {
    case FieldType::Boolean: return 1;
    case FieldType::Integer: return 2;
    case FieldType::Long: return 4;
    case FieldType::Single: return 4;
    case FieldType::Double: return 8;
    case FieldType::DateTime: return 8;
    case FieldType::Text: return textLength;
    case FieldType::Memo: return 0;
  }
  return 0;
}

const FieldDef* TableDef::field(const QString& fieldName) const {
  for (const FieldDef& f : fields)
    if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const {
  for (const IndexDef& i : indexes)
    if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

namespace detail {

void Throw(int number, const QString& detail) { throw Common::RuntimeError(number, detail.toStdString()); }

int ErrorNumberOf(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  const char* msg = db ? sqlite3_errmsg(db) : "";
  if (std::strncmp(msg, "jet:", 4) == 0) return std::atoi(msg + 4);
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return Common::kDuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL: return Common::kFieldRequired;
    case SQLITE_CONSTRAINT_CHECK:
      if (std::strstr(msg, "jet_size")) return Common::kFieldTooSmall;
      if (std::strstr(msg, "jet_range")) return Common::kNumericFieldOverflow;
      return Common::kDataTypeConversionError;
    default: break;
  }
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Common::kFileAlreadyInUse;
    case SQLITE_READONLY: return Common::kDatabaseReadOnly;
    case SQLITE_NOTADB: return Common::kUnrecognizedDatabaseFormat;
    case SQLITE_CORRUPT:
    case SQLITE_IOERR: return Common::kCantOpenDatabase;
    case SQLITE_CANTOPEN: return Common::kCouldNotFindFile;
    case SQLITE_FULL: return Common::kDiskFull;
    case SQLITE_NOMEM: return Common::kOutOfMemory;
    case SQLITE_PERM:
    case SQLITE_AUTH: return Common::kNoReadPermission;
    case SQLITE_TOOBIG: return Common::kFieldTooSmall;
    case SQLITE_MISMATCH: return Common::kDataTypeConversionError;
    case SQLITE_RANGE: return Common::kInvalidArgument;
    case SQLITE_ERROR:
      if (std::strncmp(msg, "no such table", 13) == 0) return Common::kTableNotFound;
      if (std::strncmp(msg, "no such column", 14) == 0) return Common::kTooFewParameters;
      if (std::strstr(msg, "already exists")) return Common::kTableAlreadyExists;
      if (std::strstr(msg, "duplicate column")) return Common::kFieldAlreadyExists;
      return Common::kSyntaxErrorInExpression;
    default: return Common::kPlatformError;
  }
}

void RaiseSqlite(sqlite3* db, int rc, const QString& context) {
  const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  Throw(ErrorNumberOf(db, rc), context + QStringLiteral(": ") + msg);
}

void RaiseTranslation(const JetSql::Translation& t, bool search) {
  using JetSql::Error;
  switch (t.error) {
    case Error::UnknownField: Throw(search ? Common::kNotAValidName : Common::kTooFewParameters, t.message);
    case Error::UnknownFunction: Throw(Common::kUndefinedFunction, t.message);
    case Error::UnknownTable: Throw(Common::kTableNotFound, t.message);
    case Error::TypeMismatch: Throw(Common::kDataTypeMismatchInCriteria, t.message);
    case Error::NotSupported: Throw(Common::kOperationNotSupported, t.message);
    case Error::NotAStatement: Throw(Common::kInvalidSqlStatement, t.message);
    case Error::Syntax:
    case Error::None: break;
  }
  Throw(search ? Common::kSyntaxErrorInQuery : Common::kSyntaxErrorInExpression, t.message);
}

void Bind(sqlite3_stmt* s, int index, const QVariant& v) {
  int rc = SQLITE_OK;
  if (!v.isValid() || v.isNull()) {
    rc = sqlite3_bind_null(s, index);
  } else {
    switch (v.typeId()) {
      case QMetaType::Bool: rc = sqlite3_bind_int(s, index, v.toBool() ? -1 : 0); break;
      case QMetaType::Int: rc = sqlite3_bind_int(s, index, *static_cast<const int*>(v.constData())); break;
      case QMetaType::UInt:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar:
      case QMetaType::ULong:
      case QMetaType::ULongLong: rc = sqlite3_bind_int64(s, index, v.toLongLong()); break;
      case QMetaType::Double: rc = sqlite3_bind_double(s, index, *static_cast<const double*>(v.constData())); break;
      // A float stands for the shortest decimal it reads back from, as a Single field holds it.
      case QMetaType::Float: rc = sqlite3_bind_double(s, index, SingleValue(v.toDouble())); break;
      case QMetaType::QDateTime: rc = sqlite3_bind_double(s, index, DateValue::FromDateTime(v.toDateTime())); break;
      case QMetaType::QDate: {
        const QDate d = v.toDate();
        rc = sqlite3_bind_double(s, index, DateValue::FromParts({d.year(), d.month(), d.day(), 0, 0, 0}));
        break;
      }
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(s, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        // UTF-8, the files' own encoding: SQLite would otherwise convert it itself, and slower.
        const QByteArray t = v.toString().toUtf8();
        rc = sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  if (rc != SQLITE_OK) RaiseSqlite(sqlite3_db_handle(s), rc, QStringLiteral("binding a value"));
}

QString ColumnText(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!p) return {};
  const int n = sqlite3_column_bytes(s, column);
  if (n == 1 && static_cast<unsigned char>(*p) < 0x80) {
    // Most fields of a wide row hold one letter ("Y", "N", "W"): each is made once and shared.
    static const std::array<QString, 0x80> letters = [] {
      std::array<QString, 0x80> all;
      for (char16_t c = 0; c < 0x80; ++c) all[c] = QString(QChar(c));
      return all;
    }();
    return letters[static_cast<unsigned char>(*p)];
  }
  return n == 0 ? QString(QLatin1String("")) : QString::fromUtf8(p, n);
}

QVariant ColumnValue(sqlite3_stmt* s, int column, FieldType type) {
  const int storage = sqlite3_column_type(s, column);
  if (storage == SQLITE_NULL) return {};
  switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
      if (storage == SQLITE_FLOAT) {
        // A number stored in a text column of a file written elsewhere.
        return QString::number(sqlite3_column_double(s, column), 'g', 15);
      }
      return ColumnText(s, column);
    case FieldType::Long:
    case FieldType::Integer: return int(sqlite3_column_int64(s, column));
    case FieldType::Boolean: return sqlite3_column_int64(s, column) != 0;
    case FieldType::Single: return SingleValue(sqlite3_column_double(s, column));
    case FieldType::Double:
    case FieldType::DateTime: return sqlite3_column_double(s, column);
  }
  return {};
}

Statement::Statement(Connection* connection, sqlite3_stmt* stmt) : connection_(connection), s_(stmt) {
  ++connection_->leases;
}

Statement::~Statement() {
  if (s_) {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    connection_->released();
  }
}

void Statement::bindNamed(const char* name, const QVariant& value) {
  const int index = sqlite3_bind_parameter_index(s_, name);
  if (index > 0) Bind(s_, index, value);
}

namespace {

const QString* TextOf(const QVariant& v) {
  return v.typeId() == QMetaType::QString && !v.isNull() ? static_cast<const QString*>(v.constData()) : nullptr;
}

}  // namespace

void Statement::bindParameters(const QVariantList& values, int first) {
  if (text_) {
    // A second binding on the same lease: the earlier texts may still be bound.
    for (int k = 0; k < values.size(); ++k) Bind(s_, first + k, values[k]);
  } else {
    qsizetype room = 1;
    for (const QVariant& v : values)
      if (const QString* t = TextOf(v)) room += 3 * t->size();  // UTF-8 takes at most 3 bytes a UTF-16 unit
    text_ = std::make_unique<char[]>(std::size_t(room));
    char* out = text_.get();
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (int k = 0; k < values.size(); ++k) {
      const QString* t = TextOf(values[k]);
      if (!t) {
        Bind(s_, first + k, values[k]);
        continue;
      }
      char* const start = out;
      out = utf8.appendToBuffer(out, *t);
      const int rc = sqlite3_bind_text(s_, first + k, start, int(out - start), SQLITE_STATIC);
      if (rc != SQLITE_OK) RaiseSqlite(connection_->db, rc, QStringLiteral("binding a value"));
    }
  }
  if (sqlite3_bind_parameter_count(s_) <= values.size()) return;
  const int now = sqlite3_bind_parameter_index(s_, JetSql::kNowParameter);
  if (now > 0) sqlite3_bind_double(s_, now, LocalNow());
}

bool Statement::step() {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const int number = ErrorNumberOf(connection_->db, rc);
  const QString msg = QString::fromUtf8(sqlite3_errmsg(connection_->db));
  sqlite3_reset(s_);
  Throw(number, msg);
}

void Statement::reset() { sqlite3_reset(s_); }

namespace {

int Authorize(void* user, int action, const char* a1, const char* a2, const char* dbName, const char*) {
  auto* c = static_cast<Connection*>(user);
  Connection::Guard* g = c->guard;
  if (!g) return SQLITE_OK;  // everything is admitted
  const auto refuse = [&](int number, const QString& what) {
    if (!g->refusal) {
      g->refusal = number;
      g->what = what;
    }
    return SQLITE_DENY;
  };
  switch (action) {
    case SQLITE_SELECT: return SQLITE_OK;
    case SQLITE_READ:
      if (dbName && std::strcmp(dbName, "main") != 0)
        return refuse(Common::kNoReadPermission, QStringLiteral("database '%1'").arg(QString::fromUtf8(dbName)));
      if (a1 && g->table.compare(QString::fromUtf8(a1), Qt::CaseInsensitive) == 0) return SQLITE_OK;
      return refuse(Common::kNoReadPermission, QStringLiteral("table '%1'").arg(QString::fromUtf8(a1 ? a1 : "")));
    case SQLITE_FUNCTION:
      if (IsLayerFunction(a2)) return SQLITE_OK;
      return refuse(Common::kUndefinedFunction, QStringLiteral("function '%1'").arg(QString::fromUtf8(a2 ? a2 : "")));
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return refuse(Common::kDatabaseReadOnly, QStringLiteral("writing"));
    default:
      // ATTACH, DETACH, PRAGMA, recursive queries and anything newer.
      return refuse(Common::kNoReadPermission, QStringLiteral("action %1").arg(action));
  }
}

constexpr int kCacheLimit = 400;

}  // namespace

qint64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

// This process's connections on each file, so that a journal is left alone
// while one of them may still use it; worker threads open connections too.
// Never destroyed: a database held by a static closes at the process's exit.
QHash<QString, int>& openConnections() {
  static auto* counts = new QHash<QString, int>;
  return *counts;
}

QMutex& openConnectionsLock() {
  static auto* lock = new QMutex;
  return *lock;
}

void ConnectionOpened(const QString& path) {
  const QMutexLocker locked(&openConnectionsLock());
  ++openConnections()[path];
}

// A reader of a file in the write-ahead journal makes the journal files,
// which it cannot remove itself as a writer does when it closes: left with
// the reader's permissions, they would hold off the next run that could
// write. They go while empty and no other process holds them.
void RemoveIdleJournal(const QString& path) {
  const QString wal = Database::SidePath(path, Database::SideFile::WriteAheadLog);
  const QString shm = Database::SidePath(path, Database::SideFile::SharedMemory);
  // A journal without its index is a writer's that holds the file alone.
  if (QFileInfo(wal).size() != 0 || !QFileInfo::exists(shm)) return;
  // Every connection on the journal holds a lock on its index.
  const int fd = ::open(QFile::encodeName(shm).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool idle = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
  ::close(fd);
  if (!idle) return;
  QFile::remove(wal);
  QFile::remove(shm);
}

// A journal this process holds no connection on, when idle, goes before a writer opens.
void RemoveUnheldIdleJournal(const QString& path) {
  const QMutexLocker locked(&openConnectionsLock());
  if (!openConnections().contains(path)) RemoveIdleJournal(path);
}

// The last reader of a file takes its idle journal with it, before another
// connection of the process can open it: one registers before it reads.
void ConnectionClosed(const QString& path, bool reader) {
  const QMutexLocker locked(&openConnectionsLock());
  auto open = openConnections().find(path);
  if (open == openConnections().end() || --*open > 0) return;
  openConnections().erase(open);
  if (reader) RemoveIdleJournal(path);
}

// A commit leaves its pages in the write-ahead journal; copying them into the
// file with its sync (a checkpoint) takes tens of milliseconds, which SQLite
// would spend inside the commit that reached its limit, on the thread that
// commits: for the spot database, the user-interface thread. Once
// kCheckpointPages are not yet copied (the limit SQLite had here, so there is
// no more copying than there was), a worker copies them on a connection of
// its own, one at a time for each file; a passive checkpoint waits on no
// writer and holds none back. Should kCommitCheckpointPages still wait
// (readers held the worker off), the commit copies them itself, so the
// journal stays bounded.
constexpr int kCheckpointPages = 4000;
constexpr int kCommitCheckpointPages = 16000;

struct Checkpoints {
  bool running = false;
  int copied = 0;  // of the journal's pages, at the last checkpoint
};

// Under openConnectionsLock.
QHash<QString, Checkpoints>& checkpoints() {
  static auto* files = new QHash<QString, Checkpoints>;
  return *files;
}

QWaitCondition& checkpointEnded() {
  static auto* ended = new QWaitCondition;
  return *ended;
}

// The journal's pages copied into the file, or -1.
int Checkpoint(sqlite3* db, const char* schema) {
  int pages = 0, copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
  return rc == SQLITE_OK ? copied : -1;
}

int CheckpointOnOwnConnection(const QString& path) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  // The file is read once, so the connection knows it is in the journal's mode.
  const int copied = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) == SQLITE_OK &&
                             sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK
                         ? Checkpoint(db, nullptr)
                         : -1;
  sqlite3_close_v2(db);
  return copied;
}

void CheckpointOnWorker(const QString& path) {
  ++openConnections()[path];  // the journal is in use meanwhile
  checkpoints()[path].running = true;
  QThreadPool::globalInstance()->start([path] {
    const int copied = CheckpointOnOwnConnection(path);
    const QMutexLocker locked(&openConnectionsLock());
    Checkpoints& file = checkpoints()[path];
    file.running = false;
    if (copied >= 0) file.copied = copied;
    if (--openConnections()[path] == 0) openConnections().remove(path);
    checkpointEnded().wakeAll();
  });
}

// The worker's connection is never the file's last: the last one to close
// folds the journal into the file and deletes it by name, which after a
// rename could be the journal of the file that now has the name.
void AwaitCheckpoint(const QString& path) {
  QMutexLocker locked(&openConnectionsLock());
  while (checkpoints().value(path).running) checkpointEnded().wait(&openConnectionsLock());
  checkpoints().remove(path);
}

// After each commit; pages is the journal's length, which starts again from
// nothing once everything in it has been copied.
int Committed(void* connection, sqlite3* db, const char* schema, int pages) {
  const QString& path = static_cast<const Connection*>(connection)->path;
  QMutexLocker locked(&openConnectionsLock());
  Checkpoints& file = checkpoints()[path];
  if (pages < file.copied) file.copied = 0;
  const int waiting = pages - file.copied;
  if (waiting >= kCheckpointPages && waiting < kCommitCheckpointPages && !file.running) CheckpointOnWorker(path);
  if (waiting < kCommitCheckpointPages) return SQLITE_OK;
  locked.unlock();
  const int copied = Checkpoint(db, schema);
  locked.relock();
  if (copied >= 0) checkpoints()[path].copied = copied;
  return SQLITE_OK;
}

}  // namespace

Connection::~Connection() { close(); }

void Connection::close() {
  if (!db) return;
  if (!readOnly && !exclusive) AwaitCheckpoint(path);
  if (!readOnly && SteadyMs() - openedAt > 60 * 1000) {
    // Keeps the planner's statistics current, so searches pick the index that
    // narrows most (a callsign rather than a time window); bounded in time,
    // and left to connections that lived long enough to have searched.
    sqlite3_exec(db, "PRAGMA analysis_limit = 400; PRAGMA optimize", nullptr, nullptr, nullptr);
  }
  for (sqlite3_stmt* s : std::as_const(cache_)) sqlite3_finalize(s);
  for (sqlite3_stmt* s : std::as_const(guardedCache_)) sqlite3_finalize(s);
  for (sqlite3_stmt* s : retired_) sqlite3_finalize(s);
  for (sqlite3_stmt** slot : owned_) {
    sqlite3_finalize(*slot);
    *slot = nullptr;
  }
  owned_.clear();
  cache_.clear();
  guardedCache_.clear();
  retired_.clear();
  ++generation_;
  tables_.clear();
  conditions_.clear();
  statements_.clear();
  sqlite3_close_v2(db);
  db = nullptr;
  ConnectionClosed(path, readOnly);
}

void Connection::check() const {
  if (!db) Throw(Common::kObjectInvalid, QStringLiteral("the database is closed"));
}

Statement Connection::prepare(const QString& sql, StatementMemo* memo) {
  check();
  if (memo && holds(*memo)) return Statement(this, memo->stmt);
  auto it = cache_.constFind(sql);
  sqlite3_stmt* s = nullptr;
  if (it != cache_.constEnd()) {
    s = it.value();
  } else {
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(db, rc, sql);
    if (cache_.size() >= kCacheLimit) retire(cache_);
    cache_.insert(sql, s);
  }
  if (memo) *memo = {s, generation_};
  return Statement(this, s);
}

Statement Connection::prepareGuarded(const QString& sql, const QString& table, StatementMemo* memo) {
  check();
  if (memo && holds(*memo)) return Statement(this, memo->stmt);
  const QString key = table.toLower() + QLatin1Char('\n') + sql;
  auto it = guardedCache_.constFind(key);
  sqlite3_stmt* s = nullptr;
  if (it != guardedCache_.constEnd()) {
    s = it.value();
  } else {
    const QByteArray text = sql.toUtf8();
    Guard g{table, 0, {}};
    guard = &g;
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    guard = nullptr;
    if (rc != SQLITE_OK) {
      if (g.refusal) Throw(g.refusal, QStringLiteral("refused: %1").arg(g.what));
      RaiseSqlite(db, rc, sql);
    }
    if (guardedCache_.size() >= kCacheLimit) clearGuarded();
    guardedCache_.insert(key, s);
  }
  if (memo) *memo = {s, generation_};
  return Statement(this, s);
}

void Connection::compileOwned(sqlite3_stmt** slot, const QString& sql, const QString* guardTable) {
  check();
  const QByteArray text = sql.toUtf8();
  Guard g{guardTable ? *guardTable : QString(), 0, {}};
  guard = guardTable ? &g : nullptr;
  const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, slot, nullptr);
  guard = nullptr;
  if (rc != SQLITE_OK) {
    sqlite3_finalize(*slot);
    *slot = nullptr;
    if (g.refusal) Throw(g.refusal, QStringLiteral("refused: %1").arg(g.what));
    RaiseSqlite(db, rc, sql);
  }
  owned_.push_back(slot);
}

void Connection::release(sqlite3_stmt** slot) {
  if (!*slot) return;
  sqlite3_finalize(*slot);
  *slot = nullptr;
  owned_.erase(std::remove(owned_.begin(), owned_.end(), slot), owned_.end());
}

void Connection::clearGuarded() { retire(guardedCache_); }

// Empties a cache; a statement still in use is finalized when its use ends.
void Connection::retire(QHash<QString, sqlite3_stmt*>& cache) {
  for (sqlite3_stmt* old : std::as_const(cache)) retired_.push_back(old);
  cache.clear();
  ++generation_;
  if (leases == 0) released();
}

void Connection::released() {
  if (leases > 0) --leases;
  if (leases > 0) return;
  for (sqlite3_stmt* old : retired_) sqlite3_finalize(old);
  retired_.clear();
}

JetSql::Statement Connection::statement(const QString& jet) {
  auto it = statements_.constFind(jet);
  if (it != statements_.constEnd()) return it.value();
  JetSql::Statement st = JetSql::TranslateStatement(jet, resolver());
  // A refusal is not kept: the table it missed may be made meanwhile.
  if (!st.translation.ok) return st;
  if (statements_.size() >= kCacheLimit) statements_.clear();
  statements_.insert(jet, st);
  return st;
}

const JetSql::Translation& Connection::condition(const QString& jet, const TableInfo& table) {
  // The table's stored name, the same for every lookup of it, and the text: no key text made.
  const std::pair<QString, QString> key{table.name, jet};
  auto it = conditions_.constFind(key);
  if (it != conditions_.constEnd()) return it.value();
  if (conditions_.size() >= kCacheLimit) conditions_.clear();
  return conditions_.insert(key, JetSql::TranslateCondition(jet, table.schema, resolver())).value();
}

void Connection::exec(const QString& sql) {
  check();
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (err) sqlite3_free(err);
  if (rc != SQLITE_OK) RaiseSqlite(db, rc, sql);
}

qint64 Connection::stamp() {
  check();
  unsigned int version = 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  return (qint64(version) << 32) + (ownChanges & 0xffffffff);
}

qint64 Connection::freshStamp() {
  Statement st = prepare(QStringLiteral("PRAGMA data_version"));
  const qint64 version = st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
  return (version << 32) + (ownChanges & 0xffffffff);
}

void Connection::checkSchemaVersion() {
  Statement st = prepare(QStringLiteral("PRAGMA schema_version"));
  const int v = st.step() ? sqlite3_column_int(st.get(), 0) : 0;
  if (v != schemaVersion_) {
    tables_.clear();
    conditions_.clear();
    statements_.clear();
    clearGuarded();
    schemaVersion_ = v;
  }
}

void Connection::schemaChanged() {
  schemaVersion_ = -1;
  tables_.clear();
  conditions_.clear();
  statements_.clear();
  clearGuarded();
}

QString IndexStorageName(const QString& table, const IndexDef& index) {
  return table + QLatin1Char('#') + index.name + (index.primary ? QStringLiteral("#primary") : QString());
}

namespace {

// The field a column declared elsewhere stands for, by SQLite's own affinity rules.
FieldDef FieldByAffinity(const QString& name, const QString& declaration) {
  const QString d = declaration.toUpper();
  if (d.contains(QLatin1String("INT"))) return FieldDef{name, FieldType::Long, 4};
  if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT")))
    return FieldDef{name, FieldType::Memo, 0};
  if (d.isEmpty() || d.contains(QLatin1String("BLOB"))) return FieldDef{name, FieldType::Memo, 0};
  return FieldDef{name, FieldType::Double, 8};
}

}  // namespace

std::shared_ptr<const TableInfo> Connection::loadTable(const QString& name) {
  QString stored;
  {
    Statement st = prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE AND substr(name, 1, 7) <> 'sqlite_'"));
    st.bind(1, name);
    if (!st.step()) return nullptr;
    stored = ColumnText(st.get(), 0);
  }
  auto info = std::make_shared<TableInfo>();
  info->name = stored;
  info->schema.name = stored;
  {
    Statement st = prepare(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?1)"));
    st.bind(1, stored);
    while (st.step()) {
      const QString column = ColumnText(st.get(), 0);
      const QString decl = ColumnText(st.get(), 1);
      FieldDef f = JetSql::FieldFromDeclaration(column, decl).value_or(FieldByAffinity(column, decl));
      f.required = sqlite3_column_int(st.get(), 2) != 0;
      info->ordinals.insert(column.toLower(), int(info->fields.size()));
      info->fields.append(f);
      info->schema.columns.append({f.name, f.type});
    }
  }
  QList<QPair<QString, bool>> indexes;
  {
    Statement st = prepare(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq DESC"));
    st.bind(1, stored);
    while (st.step()) indexes.append({ColumnText(st.get(), 0), sqlite3_column_int(st.get(), 1) != 0});
  }
  for (const auto& [storageName, unique] : indexes) {
    IndexDef ix;
    ix.unique = unique;
    const QString prefix = stored + QLatin1Char('#');
    if (storageName.startsWith(prefix, Qt::CaseInsensitive)) {
      ix.name = storageName.mid(prefix.size());
      if (ix.name.endsWith(QLatin1String("#primary"))) {
        ix.name.chop(8);
        ix.primary = true;
      }
    } else {
      ix.name = storageName;
    }
    Statement st = prepare(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"));
    st.bind(1, storageName);
    while (st.step()) {
      const QString column = ColumnText(st.get(), 0);
      if (column.isEmpty()) continue;  // an expression
      const int ordinal = info->ordinal(column);
      ix.fields.append({ordinal >= 0 ? info->fields[ordinal].name : column, sqlite3_column_int(st.get(), 1) != 0});
    }
    info->indexes.append(ix);
  }
  return info;
}

std::shared_ptr<const TableInfo> Connection::findTable(const QString& name) {
  check();
  checkSchemaVersion();
  const QString key = name.toLower();
  auto it = tables_.constFind(key);
  if (it != tables_.constEnd()) return it.value();
  auto info = loadTable(name);
  if (info) tables_.insert(key, info);
  return info;
}

std::shared_ptr<const TableInfo> Connection::table(const QString& name) {
  auto info = findTable(name);
  if (!info) Throw(Common::kTableNotFound, QStringLiteral("no table '%1'").arg(name));
  return info;
}

JetSql::SchemaResolver Connection::resolver() {
  return [this](const QString& name) -> const JetSql::TableSchema* {
    auto info = findTable(name);
    return info ? &info->schema : nullptr;
  };
}

}  // namespace detail

using detail::Connection;
using detail::Throw;
using detail::RaiseSqlite;

namespace {

using SideFile = Database::SideFile;

void RemoveSideFiles(const QString& path) {
  for (SideFile file : {SideFile::WriteAheadLog, SideFile::SharedMemory, SideFile::RollbackJournal})
    QFile::remove(Database::SidePath(path, file));
}

// Another program's file, or a damaged one, is refused before the journal
// mode or anything else in it changes.
void CheckKind(Connection& c, const FileKind& kind) {
  for (const QString& table : kind.tables) {
    detail::Statement st =
        c.prepare(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bind(1, table);
    if (!st.step()) Throw(Common::kUnrecognizedDatabaseFormat, c.path + QStringLiteral(": no table ") + table);
  }
  if (!kind.verify) return;
  detail::Statement st = c.prepare(QStringLiteral("PRAGMA quick_check"));
  const QString result = st.step() ? detail::ColumnText(st.get(), 0) : QStringLiteral("no answer");
  if (result != QLatin1String("ok")) Throw(Common::kUnrecognizedDatabaseFormat, c.path + QStringLiteral(": ") + result);
}

// Opens the SQLite handle with the settings every connection of the layer has.
std::shared_ptr<Connection> Connect(const QString& path, OpenOptions options, bool create, const FileKind& kind = {}) {
  auto c = std::make_shared<Connection>();
  c->path = path;
  c->readOnly = options.readOnly && !create;
  // Journal files this process may not write would fail every write, each
  // on its own: unless they can go, the file opens read-only, as an
  // unwritable file does.
  if (const QString file = Database::UnwritableFile(path); !c->readOnly && !create && !file.isEmpty() && file != path) {
    detail::RemoveUnheldIdleJournal(path);
    c->readOnly = !Database::UnwritableFile(path).isEmpty();
  }
  c->exclusive = options.exclusive;
  int flags = c->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create) flags |= SQLITE_OPEN_CREATE;
  // One thread uses a connection, so SQLite need not lock it on every call.
  flags |= SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const int number = detail::ErrorNumberOf(db, rc);
    const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    Throw(number == Common::kCouldNotFindFile ? Common::kCantOpenDatabase : number, path + QStringLiteral(": ") + msg);
  }
  c->db = db;
  detail::ConnectionOpened(path);
  c->openedAt = detail::SteadyMs();
  sqlite3_extended_result_codes(db, 1);
  // Double-quoted words are names, never texts that a misspelt name falls back to.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_busy_timeout(db, 500);
  detail::RegisterFunctions(db);
  // The guard's authorizer stays installed and admits everything while no
  // guard is set: installing or removing one expires every prepared
  // statement, which would then be compiled again at its next step.
  sqlite3_set_authorizer(db, detail::Authorize, c.get());
  detail::WatchRowWrites(c.get());
  try {
    // The spot table runs to hundreds of megabytes: its pages are read through
    // a memory map, and the hot ones stay in the cache.
    c->exec(QStringLiteral("PRAGMA cache_size = -32768"));
    c->exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
    if (options.exclusive) c->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    // Reading the schema tells a database from any other file.
    {
      detail::Statement st = c->prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
      st.step();
    }
    CheckKind(*c, kind);
    // A file the process may not write opens read-only whatever was asked:
    // writes are then refused at once, and the caller can see it.
    if (!c->readOnly && sqlite3_db_readonly(db, "main") == 1) c->readOnly = true;
    if (!c->readOnly) {
      c->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
      // A file no other connection may open checkpoints in its commits.
      if (options.exclusive)
        c->exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(detail::kCheckpointPages));
      else
        sqlite3_wal_hook(db, detail::Committed, c.get());
      // Commits reach the journal before the call returns and the journal is
      // synced at checkpoints: a crash or kill never leaves a damaged file and
      // loses no commit; a durable file also syncs the journal at each commit.
      c->exec(options.durable ? QStringLiteral("PRAGMA synchronous = FULL")
                              : QStringLiteral("PRAGMA synchronous = NORMAL"));
      if (create) c->exec(QStringLiteral("PRAGMA application_id = 1247032372"));
      if (options.exclusive) c->exec(QStringLiteral("BEGIN IMMEDIATE; COMMIT"));
    }
  } catch (const Common::RuntimeError& e) {
    c->close();
    if (e.number() == Common::kUnrecognizedDatabaseFormat || e.number() == Common::kFileAlreadyInUse) throw;
    if (e.number() == Common::kCantOpenDatabase) throw;
    Throw(Common::kCantOpenDatabase, QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
  }
  return c;
}

bool FsyncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void FsyncFolder(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::Database(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

Database Database::Create(const QString& path, OpenOptions options) {
  const QFileInfo info(path);
  if (path.isEmpty() || info.exists()) Throw(Common::kDatabaseAlreadyExists, path);
  if (!info.absoluteDir().exists()) Throw(Common::kNotAValidPath, path);
  // Journal files of an earlier file of that name would be replayed into the new one.
  RemoveSideFiles(path);
  options.readOnly = false;
  return Database(Connect(path, options, true));
}

Database Database::Open(const QString& path, OpenOptions options) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) Throw(Common::kCouldNotFindFile, path);
  return Database(Connect(path, options, false));
}

Database OpenOfKind(const QString& path, const FileKind& kind, OpenOptions options) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) Throw(Common::kCouldNotFindFile, path);
  // The connection that checks is the one that would write first; it is
  // refused before anything in the file changes.
  Connect(path, options, false, kind)->close();
  return Database::Open(path, options);
}

std::shared_ptr<Connection> detail::ConnectForReading(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) Throw(Common::kCouldNotFindFile, path);
  OpenOptions options;
  options.readOnly = true;
  return Connect(path, options, false);
}

QString Database::SidePath(const QString& path, SideFile file) {
  switch (file) {
    case SideFile::WriteAheadLog: return path + QStringLiteral("-wal");
    case SideFile::SharedMemory: return path + QStringLiteral("-shm");
    case SideFile::RollbackJournal: break;
  }
  return path + QStringLiteral("-journal");
}

QString Database::UnwritableFile(const QString& path) {
  for (const QString& file : {path, SidePath(path, SideFile::WriteAheadLog), SidePath(path, SideFile::SharedMemory)})
    if (QFileInfo::exists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0) return file;
  return {};
}

bool Database::isOpen() const { return connection_ && connection_->db; }
QString Database::path() const { return connection_ ? connection_->path : QString(); }
bool Database::readOnly() const { return connection_ && connection_->readOnly; }
qint64 Database::ChangeStamp() const {
  if (!isOpen()) Throw(Common::kObjectInvalid, QStringLiteral("the database is closed"));
  return connection_->freshStamp();
}

void Database::Close() {
  if (connection_) connection_->close();
}

qint64 Database::RecordsAffected() const { return connection_ ? connection_->recordsAffected : 0; }

namespace {

Connection& Live(const std::shared_ptr<Connection>& c) {
  if (!c) Throw(Common::kObjectInvalid, QStringLiteral("no database"));
  c->check();
  return *c;
}

void CheckWritable(Connection& c) {
  if (c.readOnly) Throw(Common::kDatabaseReadOnly, c.path);
}

QString IndexSql(const detail::TableInfo& table, const IndexDef& index) {
  QStringList cols;
  for (const IndexField& f : index.fields) {
    const int ordinal = table.ordinal(f.name);
    if (ordinal < 0) Throw(Common::kFieldNotFound, QStringLiteral("no field '%1'").arg(f.name));
    const FieldDef& field = table.fields[ordinal];
    QString col = JetSql::QuoteName(field.name);
    if (IsTextType(field.type)) col += QStringLiteral(" COLLATE NOCASE");
    if (f.descending) col += QStringLiteral(" DESC");
    cols.append(col);
  }
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
           JetSql::QuoteName(detail::IndexStorageName(table.name, index)), JetSql::QuoteName(table.name),
           cols.join(QStringLiteral(", ")));
}

void CheckName(const QString& name) {
  if (name.trimmed().isEmpty() || name.contains(QLatin1Char('#')) || name.contains(QLatin1Char('[')) ||
      name.contains(QLatin1Char(']')) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
    Throw(Common::kInvalidName, name);
}

void CheckField(const FieldDef& f) {
  CheckName(f.name);
  if (f.type == FieldType::Text && (f.size < 1 || f.size > 255)) Throw(Common::kInvalidArgument, f.name);
}

}  // namespace

void Database::Execute(const QString& jetSql, const QVariantList& parameters) {
  Connection& c = Live(connection_);
  const JetSql::Statement st = c.statement(jetSql);
  if (!st.translation.ok) detail::RaiseTranslation(st.translation, false);
  using K = JetSql::StatementKind;
  switch (st.kind) {
    case K::Select: Throw(Common::kCannotExecuteSelect, jetSql);
    case K::Update:
    case K::Delete:
    case K::Insert: {
      CheckWritable(c);
      if (parameters.size() != st.translation.parameterCount)
        Throw(Common::kTooFewParameters, QStringLiteral("%1 parameters expected").arg(st.translation.parameterCount));
      detail::Statement s = c.prepare(st.translation.sql);
      s.bindParameters(parameters);
      s.step();
      c.recordsAffected = sqlite3_changes64(c.db);
      c.wrote();
      return;
    }
    case K::CreateTable: CreateTable(st.tableDef); break;
    case K::CreateIndex: CreateIndex(st.table, st.index); break;
    case K::AddColumn: AppendField(st.table, st.field); break;
    case K::DropColumn: {
      CheckWritable(c);
      auto info = c.table(st.table);
      const int ordinal = info->ordinal(st.name);
      if (ordinal < 0) Throw(Common::kFieldNotFound, st.name);
      for (const IndexDef& ix : info->indexes)
        for (const IndexField& f : ix.fields)
          if (f.name.compare(st.name, Qt::CaseInsensitive) == 0) Throw(Common::kCannotDeleteIndexedField, st.name);
      c.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                 .arg(JetSql::QuoteName(info->name), JetSql::QuoteName(info->fields[ordinal].name)));
      c.schemaChanged();
      break;
    }
    case K::AlterColumn: {
      auto info = c.table(st.table);
      const int ordinal = info->ordinal(st.field.name);
      if (ordinal < 0) Throw(Common::kFieldNotFound, st.field.name);
      const FieldDef& old = info->fields[ordinal];
      if (old.type != FieldType::Text || st.field.type != FieldType::Text)
        Throw(Common::kOperationNotSupported, QStringLiteral("only a Text field's length can change"));
      SetTextFieldLength(st.table, st.field.name, st.field.size);
      break;
    }
    case K::DropTable: DropTable(st.table); break;
    case K::DropIndex: DropIndex(st.table, st.name); break;
  }
  c.recordsAffected = 0;
}

QStringList Database::TableNames() const {
  Connection& c = Live(connection_);
  QStringList names;
  detail::Statement st = c.prepare(QStringLiteral(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
  while (st.step()) names.append(detail::ColumnText(st.get(), 0));
  return names;
}

bool Database::HasTable(const QString& table) const { return Live(connection_).findTable(table) != nullptr; }

bool Database::TableEmpty(const QString& table) const {
  Connection& c = Live(connection_);
  const auto info = c.table(table);
  detail::Statement st = c.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(JetSql::QuoteName(info->name)));
  return !st.step();
}

TableDef Database::TableDefinition(const QString& table) const {
  auto info = Live(connection_).table(table);
  return TableDef{info->name, info->fields, info->indexes};
}

void Database::CreateTable(const TableDef& table) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  CheckName(table.name);
  if (c.findTable(table.name)) Throw(Common::kTableAlreadyExists, table.name);
  if (table.fields.isEmpty()) Throw(Common::kNoFieldsDefined, table.name);
  QStringList columns;
  for (int i = 0; i < table.fields.size(); ++i) {
    const FieldDef& f = table.fields[i];
    CheckField(f);
    for (int j = 0; j < i; ++j)
      if (table.fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0) Throw(Common::kFieldAlreadyExists, f.name);
    bool required = f.required;
    for (const IndexDef& ix : table.indexes)
      if (ix.primary)
        for (const IndexField& k : ix.fields)
          if (k.name.compare(f.name, Qt::CaseInsensitive) == 0) required = true;
    columns.append(JetSql::ColumnDefinition(f) + (required ? QStringLiteral(" NOT NULL") : QString()));
  }
  int primaries = 0;
  for (const IndexDef& ix : table.indexes) primaries += ix.primary ? 1 : 0;
  if (primaries > 1) Throw(Common::kPrimaryKeyExists, table.name);
  Transaction tx(*this);
  c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(JetSql::QuoteName(table.name), columns.join(QStringLiteral(", "))));
  c.schemaChanged();
  auto info = c.table(table.name);
  for (const IndexDef& ix : table.indexes) {
    CheckName(ix.name);
    c.exec(IndexSql(*info, ix));
  }
  tx.Commit();
  c.schemaChanged();
}

void Database::DropTable(const QString& table) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  auto info = c.table(table);
  c.exec(QStringLiteral("DROP TABLE %1").arg(JetSql::QuoteName(info->name)));
  c.schemaChanged();
}

void Database::AppendField(const QString& table, const FieldDef& field) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  CheckField(field);
  auto info = c.table(table);
  if (info->ordinal(field.name) >= 0) Throw(Common::kFieldAlreadyExists, field.name);
  FieldDef f = field;
  f.required = false;  // existing rows have nothing in it
  c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(JetSql::QuoteName(info->name), JetSql::ColumnDefinition(f)));
  c.schemaChanged();
}

void Database::RenameField(const QString& table, const QString& from, const QString& to) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  CheckName(to);
  auto info = c.table(table);
  const int ordinal = info->ordinal(from);
  if (ordinal < 0) Throw(Common::kFieldNotFound, from);
  if (from.compare(to, Qt::CaseInsensitive) != 0 && info->ordinal(to) >= 0) Throw(Common::kFieldAlreadyExists, to);
  c.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
             .arg(JetSql::QuoteName(info->name), JetSql::QuoteName(info->fields[ordinal].name), JetSql::QuoteName(to)));
  c.schemaChanged();
}

void Database::SetTextFieldLength(const QString& table, const QString& field, int length) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  auto info = c.table(table);
  const int ordinal = info->ordinal(field);
  if (ordinal < 0) Throw(Common::kFieldNotFound, field);
  if (info->fields[ordinal].type != FieldType::Text || length < 1 || length > 255)
    Throw(Common::kInvalidArgument, field);
  if (info->fields[ordinal].size == length) return;
  const QString name = JetSql::QuoteName(info->name);
  const QString col = JetSql::QuoteName(info->fields[ordinal].name);
  {
    detail::Statement st = c.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > %3 LIMIT 1").arg(name, col).arg(length));
    if (st.step()) Throw(Common::kFieldTooSmall, field);
  }
  // SQLite keeps a column's type and checks in the table's text, so the table
  // is written again under its own rowids; rows, order and indexes stay.
  QStringList columns, names;
  for (int i = 0; i < info->fields.size(); ++i) {
    FieldDef f = info->fields[i];
    if (i == ordinal) f.size = length;
    columns.append(JetSql::ColumnDefinition(f) + (f.required ? QStringLiteral(" NOT NULL") : QString()));
    names.append(JetSql::QuoteName(f.name));
  }
  const QString temp = JetSql::QuoteName(QStringLiteral("jet_rebuild_") + info->name);
  const QString list = names.join(QStringLiteral(", "));
  Transaction tx(*this);
  c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(temp, columns.join(QStringLiteral(", "))));
  c.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3").arg(temp, list, name));
  c.exec(QStringLiteral("DROP TABLE %1").arg(name));
  c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, name));
  for (const IndexDef& ix : info->indexes) c.exec(IndexSql(*info, ix));
  tx.Commit();
  c.schemaChanged();
}

void Database::CreateIndex(const QString& table, const IndexDef& index) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  CheckName(index.name);
  auto info = c.table(table);
  if (index.fields.isEmpty()) Throw(Common::kNoFieldsDefined, index.name);
  for (const IndexDef& ix : info->indexes) {
    if (ix.name.compare(index.name, Qt::CaseInsensitive) == 0) Throw(Common::kIndexAlreadyExists, index.name);
    if (ix.primary && index.primary) Throw(Common::kPrimaryKeyExists, index.name);
  }
  if (index.primary) {
    for (const IndexField& f : index.fields) {
      const int ordinal = info->ordinal(f.name);
      if (ordinal < 0) Throw(Common::kFieldNotFound, f.name);
      detail::Statement st = c.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1")
                                           .arg(JetSql::QuoteName(info->name), JetSql::QuoteName(info->fields[ordinal].name)));
      if (st.step()) Throw(Common::kNullInIndex, f.name);
    }
  }
  c.exec(IndexSql(*info, index));
  c.schemaChanged();
}

void Database::DropIndex(const QString& table, const QString& index) {
  Connection& c = Live(connection_);
  CheckWritable(c);
  auto info = c.table(table);
  for (const IndexDef& ix : info->indexes)
    if (ix.name.compare(index, Qt::CaseInsensitive) == 0) {
      QString storage = detail::IndexStorageName(info->name, ix);
      // An index made elsewhere keeps its own name.
      {
        detail::Statement st = c.prepare(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?1"));
        st.bind(1, storage);
        if (!st.step()) storage = ix.name;
      }
      c.exec(QStringLiteral("DROP INDEX %1").arg(JetSql::QuoteName(storage)));
      c.schemaChanged();
      return;
    }
  Throw(Common::kFieldNotFound, index);
}

QString Database::CheckIntegrity() const {
  Connection& c = Live(connection_);
  detail::Statement st = c.prepare(QStringLiteral("PRAGMA integrity_check"));
  return st.step() ? detail::ColumnText(st.get(), 0) : QStringLiteral("no answer");
}

bool Database::GuardAdmits(const QString& sqliteText, const QString& table) const {
  Connection& c = Live(connection_);
  const QByteArray text = sqliteText.toUtf8();
  sqlite3_stmt* s = nullptr;
  Connection::Guard g{table, 0, {}};
  c.guard = &g;
  const int rc = sqlite3_prepare_v2(c.db, text.constData(), int(text.size()), &s, nullptr);
  c.guard = nullptr;
  sqlite3_finalize(s);
  return rc == SQLITE_OK && s != nullptr;
}

namespace {

// The copy is written under this name and renamed once it is whole.
QString CompactionWorkPath(const QString& destination) { return destination + QStringLiteral(".compacting"); }

}  // namespace

void Database::CompactDatabase(const QString& source, const QString& destination) {
  if (!QFileInfo(source).isFile()) Throw(Common::kCouldNotFindFile, source);
  if (QFileInfo::exists(destination)) Throw(Common::kDatabaseAlreadyExists, destination);
  if (!QFileInfo(destination).absoluteDir().exists()) Throw(Common::kNotAValidPath, destination);
  const QString work = CompactionWorkPath(destination);
  QFile::remove(work);
  RemoveSideFiles(work);
  {
    auto c = Connect(source, {}, false);
    detail::Statement st = c->prepare(QStringLiteral("VACUUM INTO ?1"));
    st.bind(1, work);
    try {
      st.step();
    } catch (...) {
      QFile::remove(work);
      throw;
    }
  }
  // The copy takes the destination's name only once it is whole on disk.
  if (!FsyncFile(work)) {
    QFile::remove(work);
    Throw(Common::kDeviceIOError, work);
  }
  RemoveSideFiles(destination);
  if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(destination).constData()) != 0) {
    QFile::remove(work);
    Throw(Common::kPermissionDenied, destination);
  }
  FsyncFolder(destination);
}

namespace {

// Opening replays a journal left by a crash; leaving the journal mode then
// folds it into the file and deletes it, so the file alone holds every commit.
void FoldJournal(const QString& path) {
  auto c = Connect(path, {}, false);
  c->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  detail::Statement st = c->prepare(QStringLiteral("PRAGMA journal_mode = DELETE"));
  const QString mode = st.step() ? detail::ColumnText(st.get(), 0) : QString();
  if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) Throw(Common::kFileAlreadyInUse, path);
}

// The names under which a file waits to be freed. A second one serves while
// a worker has yet to drop the first; more are left only by unlinks that
// failed, and the file is then freed where it is named.
constexpr int kDiscardNames = 3;

QString DiscardName(const QString& path, int n) {
  return path + QStringLiteral(".discarded") + (n == 0 ? QString() : QString::number(n + 1));
}

// A second name for the file at `path`, so that dropping `path` frees
// nothing; empty where the file system has no hard links.
QString LinkForDiscard(const QString& path) {
  const QByteArray from = QFile::encodeName(path);
  for (int n = 0; n < kDiscardNames; ++n) {
    const QString name = DiscardName(path, n);
    if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

// The unlink of a file's last name frees its blocks one by one, for a
// large file the longest wait of a replacement. Every name handed here
// belongs to a file already gone from its own name, so any unlink of it,
// this one or a later RemoveDiscardedFiles, is right. The application
// object waits for the pool when it goes, and an unlink the process's end
// cuts short leaves the name there or gone, for the next start-up to take.
void UnlinkOnWorker(const QString& name) {
  QThreadPool::globalInstance()->start([file = QFile::encodeName(name)] { ::unlink(file.constData()); });
}

// A second name for the file: a hard link, or a whole copy where the file
// system has none. The name appears complete or not at all.
void KeepCopy(const QString& path, const QString& copy) {
  Database::DiscardDatabaseFile(copy);
  const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(copy);
  if (::link(from.constData(), to.constData()) == 0) return;
  const QString work = copy + QStringLiteral(".copying");
  QFile::remove(work);
  if (!QFile::copy(path, work) || !FsyncFile(work) ||
      std::rename(QFile::encodeName(work).constData(), to.constData()) != 0) {
    QFile::remove(work);
    Throw(Common::kPermissionDenied, copy);
  }
}

}  // namespace

void Database::MoveDatabaseFile(const QString& from, const QString& to) {
  if (!QFileInfo(from).isFile()) Throw(Common::kCouldNotFindFile, from);
  if (QFileInfo::exists(to)) Throw(Common::kDatabaseAlreadyExists, to);
  FoldJournal(from);
  RemoveSideFiles(to);
  if (!QFile::rename(from, to)) Throw(Common::kPermissionDenied, to);
  RemoveSideFiles(from);
  FsyncFolder(to);
}

void Database::ReplaceDatabaseFile(const QString& from, const QString& to, const QString& keepOldAs) {
  if (!QFileInfo(from).isFile()) Throw(Common::kCouldNotFindFile, from);
  FoldJournal(from);
  // With a second name on the old file the rename only drops a name.
  QString discarded;
  if (QFileInfo(to).isFile()) {
    // A journal left beside the old file would be replayed into the new one.
    FoldJournal(to);
    if (!keepOldAs.isEmpty())
      KeepCopy(to, keepOldAs);
    else
      discarded = LinkForDiscard(to);
  }
  RemoveSideFiles(to);
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
    if (!discarded.isEmpty()) QFile::remove(discarded);
    Throw(Common::kPermissionDenied, to);
  }
  RemoveSideFiles(from);
  FsyncFolder(to);
  if (!discarded.isEmpty()) UnlinkOnWorker(discarded);
}

void Database::DeleteDatabaseFile(const QString& path) {
  if (QFileInfo::exists(path) && !QFile::remove(path)) Throw(Common::kPermissionDenied, path);
  RemoveSideFiles(path);
}

void Database::DiscardDatabaseFile(const QString& path) {
  const QString discarded = QFileInfo(path).isFile() ? LinkForDiscard(path) : QString();
  try {
    DeleteDatabaseFile(path);
  } catch (...) {
    if (!discarded.isEmpty()) QFile::remove(discarded);
    throw;
  }
  if (!discarded.isEmpty()) UnlinkOnWorker(discarded);
}

void Database::DiscardUnfinishedCompaction(const QString& destination) {
  const QString work = CompactionWorkPath(destination);
  RemoveDiscardedFiles(work);
  DiscardDatabaseFile(work);
}

void Database::RemoveDiscardedFiles(const QString& path) {
  for (int n = 0; n < kDiscardNames; ++n)
    if (QFileInfo(DiscardName(path, n)).isFile()) UnlinkOnWorker(DiscardName(path, n));
}

// ---------------------------------------------------------------------------

Transaction::Transaction(const Database& database, Mode mode) : connection_(database.connection_) {
  Connection& c = Live(connection_);
  if (c.transactionDepth == 0) {
    c.exec(c.readOnly || mode == Mode::Read ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
  } else {
    savepoint_ = QStringLiteral("jet_sp_%1").arg(++c.savepointCounter);
    c.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
  }
  ++c.transactionDepth;
  active_ = true;
}

Transaction::~Transaction() {
  if (!active_) return;
  try {
    Rollback();
  } catch (...) {
  }
}

void Transaction::Commit() {
  if (!active_) Throw(Common::kInvalidOperation, QStringLiteral("no transaction"));
  Connection& c = Live(connection_);
  c.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
  active_ = false;
  --c.transactionDepth;
  if (savepoint_.isEmpty()) c.transactionCommitted();
}

void Transaction::Rollback() {
  if (!active_) return;
  active_ = false;
  if (!connection_ || !connection_->db) return;
  Connection& c = *connection_;
  --c.transactionDepth;
  if (savepoint_.isEmpty()) {
    // A COMMIT that failed on a full disk or an I/O error has rolled back already.
    if (!sqlite3_get_autocommit(c.db)) c.exec(QStringLiteral("ROLLBACK"));
  } else {
    c.exec(QStringLiteral("ROLLBACK TO ") + savepoint_);
    c.exec(QStringLiteral("RELEASE ") + savepoint_);
    c.savepointRolledBack();
  }
  c.wrote();
  c.schemaChanged();
}

}  // namespace Jet
