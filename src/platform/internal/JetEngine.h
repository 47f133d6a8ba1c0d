#pragma once

// Inside of the database layer, shared by its source files only: the SQLite
// connection, its statement cache, the schema cache and the guard.

#include "platform/Database.h"
#include "platform/JetSql.h"
#include "platform/RuntimeError.h"

#include <sqlite3.h>

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace Jet::detail {

[[noreturn]] void Throw(int number, const QString& detail = {});
// The engine's error number for an SQLite failure, raised with SQLite's message.
[[noreturn]] void RaiseSqlite(sqlite3* db, int rc, const QString& context);
int ErrorNumberOf(sqlite3* db, int rc);
// The error a translation failure stands for; `search` for Find criteria.
[[noreturn]] void RaiseTranslation(const JetSql::Translation& t, bool search);

// One table's definition as stored, with lookups.
struct TableInfo {
  QString name;
  QList<FieldDef> fields;
  QList<IndexDef> indexes;
  JetSql::TableSchema schema;
  QHash<QString, int> ordinals;  // lower-case name -> stored position

  int ordinal(const QString& field) const { return ordinals.value(field.toLower(), -1); }
};

// Functions the layer registers on each connection; IsLayerFunction names them for the guard.
void RegisterFunctions(sqlite3* db);
bool IsLayerFunction(const char* name);

// The current local time as a date value, whole seconds, as the engine's NOW().
double LocalNow();

// Binding and reading values.
void Bind(sqlite3_stmt* s, int index, const QVariant& value);
QVariant ColumnValue(sqlite3_stmt* s, int column, FieldType type);
QString ColumnText(sqlite3_stmt* s, int column);

struct Connection;

// A cached statement, reset and unbound when the lease ends.
class Statement {
 public:
  Statement(Connection* connection, sqlite3_stmt* stmt);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& o) noexcept : connection_(o.connection_), s_(o.s_), text_(std::move(o.text_)) { o.s_ = nullptr; }

  sqlite3_stmt* get() const { return s_; }
  void bind(int index, const QVariant& value) { Bind(s_, index, value); }
  void bindNamed(const char* name, const QVariant& value);
  // Binds ?1..?n from the list and the clock parameter when the text has it.
  // The first call's texts are converted into one buffer this lease keeps,
  // which SQLite reads in place instead of copying each value.
  void bindParameters(const QVariantList& values, int first = 1);
  // True while a row is there; raises on failure.
  bool step();
  void reset();

 private:
  Connection* connection_;
  sqlite3_stmt* s_;
  std::unique_ptr<char[]> text_;  // bound texts; outlives the bindings, which ~Statement clears
};

// A recordset's hold on a statement it runs often, so the cache is not
// searched by the statement's text each time; void once the cache is cleared.
struct StatementMemo {
  sqlite3_stmt* stmt = nullptr;
  quint64 generation = 0;
};

class Keyset;

// The rows of one table that its connection inserted or deleted since a
// dynaset following that table last looked, for it to take in or drop; and
// the statements it looks with.
struct TouchedRows {
  std::vector<qint64> rowids;
  StatementMemo point, range;
};

struct Connection {
  sqlite3* db = nullptr;
  QString path;
  bool readOnly = false;
  bool exclusive = false;
  qint64 recordsAffected = 0;
  qint64 ownChanges = 0;  // writes through this connection, for the cached counts
  int transactionDepth = 0;
  int savepointCounter = 0;
  qint64 openedAt = 0;  // steady clock, ms
  int leases = 0;  // statements in use; emptied caches finalize theirs once none is
  void released();

  ~Connection();
  void close();
  // Raises 3420 once closed.
  void check() const;

  Statement prepare(const QString& sql, StatementMemo* memo = nullptr);
  // Compiles under the read-only guard: only `table` may be read and only the
  // layer's functions called. Refusals raise 3112 or 3027.
  Statement prepareGuarded(const QString& sql, const QString& table, StatementMemo* memo = nullptr);
  // A statement the caller keeps and runs itself, compiled under the guard
  // when `guardTable` is given. The connection finalizes it when it closes
  // and sets it null; the caller finalizes it earlier with release.
  void compileOwned(sqlite3_stmt** slot, const QString& sql, const QString* guardTable);
  void release(sqlite3_stmt** slot);
  bool holds(const StatementMemo& memo) const { return memo.stmt && memo.generation == generation_; }
  // One of the program's statements, translated once and kept.
  JetSql::Statement statement(const QString& jet);
  // A Jet condition on a table, translated once and kept.
  const JetSql::Translation& condition(const QString& jet, const TableInfo& table);
  void exec(const QString& sql);
  // Counts writes; recordsets compare it to reuse what they cached.
  qint64 stamp();
  // As stamp, but sure to see what other connections committed since the last statement.
  qint64 freshStamp();
  void wrote() { ++ownChanges; }
  // The rows the last filtered dynaset selected, while one holds them: a
  // dynaset opened again with the same condition before anything changed
  // selects the same rows, and takes them from here.
  struct Selection {
    QString table, where;
    qint64 stamp = -1;
    std::weak_ptr<const Keyset> rows;
  };
  Selection lastSelection;

  // Dynasets that follow what this connection writes to their table. The
  // connection's hooks tell each of them the rowid of every row inserted or
  // deleted, and again those a rolled-back transaction or savepoint touched;
  // no SQL runs in a hook, the dynaset reads the rows on its next use.
  void follow(const QString& table, const std::shared_ptr<TouchedRows>& rows);
  void rowWritten(const char* table, qint64 rowid);
  // Only once its COMMIT has returned: a COMMIT that fails (a full disk, an
  // I/O error) rolls the transaction back, and its rows are told again then.
  void transactionCommitted() { writtenInTransaction_.clear(); }
  void transactionRolledBack();
  // After ROLLBACK TO: the transaction goes on, its rows are told again.
  void savepointRolledBack();

  std::shared_ptr<const TableInfo> table(const QString& name);  // 3078 when none
  std::shared_ptr<const TableInfo> findTable(const QString& name);
  void schemaChanged();
  JetSql::SchemaResolver resolver();

  // The guard's state while a guarded text compiles.
  struct Guard {
    QString table;
    int refusal = 0;  // error number of the first refusal
    QString what;
  };
  Guard* guard = nullptr;

 private:
  QHash<QString, sqlite3_stmt*> cache_;
  QHash<QString, sqlite3_stmt*> guardedCache_;
  QHash<QString, std::shared_ptr<const TableInfo>> tables_;
  QHash<std::pair<QString, QString>, JetSql::Translation> conditions_;
  QHash<QString, JetSql::Statement> statements_;
  quint64 generation_ = 1;
  std::vector<sqlite3_stmt*> retired_;
  std::vector<sqlite3_stmt**> owned_;
  struct Follower {
    QByteArray table;
    std::weak_ptr<TouchedRows> rows;
  };
  std::vector<Follower> followers_;
  std::vector<std::pair<QByteArray, qint64>> writtenInTransaction_;
  bool tell(const char* table, qint64 rowid);
  void clearGuarded();
  void retire(QHash<QString, sqlite3_stmt*>& cache);
  int schemaVersion_ = -1;
  void checkSchemaVersion();
  std::shared_ptr<const TableInfo> loadTable(const QString& name);
};

// Installs the hooks through which `c` tells its followers what it writes.
void WatchRowWrites(Connection* c);

// A read-only connection of its own to the file at `path`, with the settings
// and functions of every connection of the layer; for one thread at a time.
std::shared_ptr<Connection> ConnectForReading(const QString& path);

// Internal names of indexes: SQLite's are global to a file, the engine's per table.
QString IndexStorageName(const QString& table, const IndexDef& index);

}  // namespace Jet::detail
