#pragma once

#include "platform/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The database layer: database files with the engine's semantics (text
// compared without regard to case, Null apart from "", date values, 16- and
// 32-bit integers, True as -1) kept in SQLite files under the names the program
// gives them. Every failure raises Common::RuntimeError with the engine's
// error number. Files are written through a write-ahead journal: a crash or a
// kill at any moment leaves the file consistent and loses at most the write
// under way.
namespace Jet {

namespace detail {
struct Connection;
}

class PreparedStatement;
class Recordset;

enum class RecordsetType : int {
  Table = 1,     // live rows of one table in the order of its current index; Seek
  Dynaset = 2,   // the set of rows a table, filter or SQL text selected when opened
  Snapshot = 4,  // a dynaset that cannot be written
};

struct OpenOptions {
  bool exclusive = false;  // no other connection may open the file meanwhile
  bool readOnly = false;
  // Each commit reaches the disk before it returns, so not even a power
  // failure loses it; every commit then waits for the disk.
  bool durable = false;
};

// A handle on one open database file. Copies share the file; Close closes it
// for every copy and every recordset opened on it (using one later raises 3420).
class Database {
 public:
  Database();
  ~Database();
  Database(const Database&);
  Database& operator=(const Database&);
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;

  // Creates an empty database file (3204 when a file exists there, 3044 when
  // its folder does not) and opens it, exclusively when asked.
  static Database Create(const QString& path, OpenOptions options = {});
  // 3024 when no file exists, 3045 when another connection holds it
  // exclusively, 3343 when it is no database.
  static Database Open(const QString& path, OpenOptions options = {});

  bool isOpen() const;
  QString path() const;
  bool readOnly() const;
  // Never fails; closing a closed handle does nothing.
  void Close();
  // A number that changes whenever this or any other connection commits a
  // change to the file (comparable only between calls on one handle).
  qint64 ChangeStamp() const;

  // Runs one of the program's own Jet SQL statements: ALTER TABLE (ADD, DROP
  // and ALTER COLUMN), CREATE TABLE, CREATE INDEX, DROP TABLE, DROP INDEX,
  // UPDATE, DELETE and INSERT. `?` stands for the next of `parameters`. Texts
  // from outside the program belong in a recordset's Filter, never here.
  void Execute(const QString& jetSql, const QVariantList& parameters = {});
  // Rows changed by the last Execute.
  qint64 RecordsAffected() const;

  QStringList TableNames() const;
  bool HasTable(const QString& table) const;
  // Whether the stored table holds no rows now (3078 when there is no such table).
  bool TableEmpty(const QString& table) const;
  // 3078 when there is no such table.
  TableDef TableDefinition(const QString& table) const;
  // A table with its fields and indexes (3010 when the name is taken).
  void CreateTable(const TableDef& table);
  void DropTable(const QString& table);
  // Appends a field at the end of the stored table; existing rows read Null in it.
  void AppendField(const QString& table, const FieldDef& field);
  void RenameField(const QString& table, const QString& from, const QString& to);
  // Gives a Text field a new length; rows, order and indexes stay. A length
  // below a stored text's raises 3163 and changes nothing.
  void SetTextFieldLength(const QString& table, const QString& field, int length);
  void CreateIndex(const QString& table, const IndexDef& index);
  void DropIndex(const QString& table, const QString& index);

  // A table name, or a Jet SELECT over one table (fields or *, WHERE, ORDER BY).
  Recordset OpenRecordset(const QString& source, RecordsetType type = RecordsetType::Dynaset) const;

  // "ok", or the first problem SQLite's integrity check finds.
  QString CheckIntegrity() const;

  // Whether the read-only guard under which every filter, sort and search
  // criteria is compiled lets this SQLite text compile when `table` is the table
  // filtered. The text is compiled, never run.
  bool GuardAdmits(const QString& sqliteText, const QString& table) const;

  // Writes a compacted copy of the closed database file `source` to
  // `destination` (3204 when a file exists there). The copy appears whole or
  // not at all. Compaction in place moves the file aside with
  // MoveDatabaseFile and compacts it back under its own name.
  static void CompactDatabase(const QString& source, const QString& destination);
  // Discards, as DiscardDatabaseFile does, the work file of a CompactDatabase
  // into `destination` that the process's end cut short; nothing when none is there.
  static void DiscardUnfinishedCompaction(const QString& destination);
  // Moves a closed database file with its journal folded in (3204 when a file
  // exists at `to`). A plain file rename could leave a journal behind.
  static void MoveDatabaseFile(const QString& from, const QString& to);
  // Puts the closed database file `from` in the place of `to` with one rename,
  // so that a whole file is at `to` at every instant, even when the process
  // dies midway. With `keepOldAs`, the file that was at `to` stays under that
  // name too; without it, that file is freed as DiscardDatabaseFile frees
  // one. On failure the file at `to` is as it was.
  static void ReplaceDatabaseFile(const QString& from, const QString& to, const QString& keepOldAs = {});
  // The first of the file and its journal files that this process may not
  // write; empty when it may write every one of them there is.
  static QString UnwritableFile(const QString& path);
  // Deletes a closed database file and its journal files; a missing file is no error.
  static void DeleteDatabaseFile(const QString& path);
  // DeleteDatabaseFile for a file that may be large: its name and journal
  // files go at once, and its space, which the file system frees block by
  // block, is freed on a worker thread under a second name beside it. Where
  // the file system has no hard links, the file is deleted here.
  static void DiscardDatabaseFile(const QString& path);
  // Removes, on a worker thread, the second names beside `path` that a
  // process ended between naming a file for freeing and freeing it left behind.
  static void RemoveDiscardedFiles(const QString& path);

  // The files SQLite keeps beside a database file: the write-ahead journal,
  // its shared-memory index and the rollback journal.
  enum class SideFile { WriteAheadLog, SharedMemory, RollbackJournal };
  static QString SidePath(const QString& path, SideFile file);

 private:
  explicit Database(std::shared_ptr<detail::Connection> connection);
  std::shared_ptr<detail::Connection> connection_;
  friend class PreparedStatement;
  friend class Recordset;
  friend class Transaction;
};

}  // namespace Jet
