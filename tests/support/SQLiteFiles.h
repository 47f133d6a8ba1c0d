#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace testing_support {

// Runs SQL on a file as another program would, with SQLite's own defaults
// (the rollback journal): a file made so, or changed so, by someone else.
inline bool ExecuteOnFile(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Runs SQL on a file as a reader that does not write it.
inline bool ReadOnFile(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Another program's database: one table of its own, in the rollback journal.
inline bool WriteForeignDatabase(const QString& path) {
  return ExecuteOnFile(path, "CREATE TABLE Contacts (Name TEXT); INSERT INTO Contacts VALUES ('kept');");
}

inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace testing_support
