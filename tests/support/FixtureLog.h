#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testing_support {

// Writes a stand-in for the logging application's log: a database file
// (through the database layer) with the tables QSOs, Progress and Settings
// and, when asked for, the award tables WAZProgress, MarathonProgress,
// IOTAProgress, VUCCProgress, WASProgress and WPXProgress, with the columns,
// column order and key columns the logging application gives them.
//
// Rows are described compactly: the columns named, then one text per row
// with the values in that order, separated by blanks. A value in double
// quotes is taken as written ("" an empty text, " " one blank, "a b"); ~ is
// Null. Unnamed text columns hold an empty text, other unnamed columns Null.
//
//   FixtureLog()
//       .Rows("QSOs", "Call Band Mode QSO_BEGIN DXCCPrefix",
//             {"K1ABC 20M CW 2021-03-04 K", "DL1XX 40M SSB 2019-01-01 DL"})
//       .Rows("Progress", "Prefix M20 M40", {"K F W"})
//       .Table("WAZProgress")
//       .Write(path);
class FixtureLog {
 public:
  FixtureLog& Rows(const QString& table, const QString& columns, const QStringList& rows);
  // The same with values given as they are (text, numbers, date values, Null).
  FixtureLog& Values(const QString& table, const QString& columns, const QList<QVariantList>& rows);
  // A row of the log's Settings table.
  FixtureLog& Setting(const QString& name, const QString& value);
  // The table is written even without rows (award tables are written only
  // when named here or given rows).
  FixtureLog& Table(const QString& table);
  FixtureLog& AllAwardTables();
  // Leaves out a table the log would otherwise have (QSOs, Progress, Settings).
  FixtureLog& Without(const QString& table);

  // Writes the log file, which must not exist yet; returns its path.
  QString Write(const QString& path) const;

  // What the logging application does when it rebuilds a table of a log in
  // use, through a connection of its own: the new rows written, then the rows
  // the table held before deleted. A new row may not repeat an old row's key.
  static void Replace(const QString& path, const QString& table, const QString& columns, const QStringList& rows);

  static const QStringList& AwardTables();

 private:
  struct TableRows {
    QStringList columns;
    QList<QVariantList> rows;
  };
  QMap<QString, QList<TableRows>> rows_;
  QSet<QString> tables_{QStringLiteral("QSOs"), QStringLiteral("Progress"), QStringLiteral("Settings")};
};

}  // namespace testing_support
