/*
 * Builds a log database out of rows given as compact text. The builder calls only collect tables
 * and rows in tables_ and rows_; nothing reaches the disk until Write creates the file and makes,
 * indexes and fills each table inside one transaction. Table names pass through standIn, so both
 * containers are keyed by the spelling in kTables however a caller writes the name. An unknown
 * table throws at the call that names it, an unknown column or a wrong number of values only when
 * the rows are written. Replace uses none of this state and works on a file that exists.
 */
#include "support/FixtureLog.h"

#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include <QRegularExpression>

#include <stdexcept>

namespace testing_support {

namespace {

// The logging application's tables: leading columns, one-letter cells, then
// trailing columns, in stored order; the key column gets the primary index.
struct StandInTable {
  const char* name;
  // Null means no primary index; createTable then indexes Call and QSO_BEGIN, so such a table must
  // have both columns.
  const char* key;
  const char* leading;
  // Names separated by blanks; each becomes a TEXT(1) column.
  const char* cells;
  // Empty when there are none, but not null: createStatement reads its first character.
  const char* trailing;
};

// GROUP is a reserved word of SQL, so the column list puts it in brackets; the key is passed as a
// plain name and goes without them.
constexpr StandInTable kTables[] = {
    {"QSOs", nullptr,
     "Call TEXT(32), Band TEXT(8), Mode TEXT(16), QSO_BEGIN DATETIME, DXCCPrefix TEXT(8), CQZ TEXT(4), "
     "IOTA TEXT(8), GRIDSQUARE TEXT(8), STATE TEXT(8), PFX TEXT(8), Freq DOUBLE",
     "", ""},
    {"Progress", "Prefix", "CountryCode TEXT(3), Prefix TEXT(6), Valid BIT",
     "M160 M80 M40 M30 M20 M17 M15 M12 M10 M6 M2 PHONE CW RTTY PSK", "BANDMODES TEXT(44), CountryStatus TEXT(1)"},
    {"Settings", "Name", "Name TEXT(64), Value TEXT(255)", "", ""},
    {"WAZProgress", "ZONE", "ZONE SHORT",
     "MIXED NOBAND M160 M80 M40 M30 M20 M17 M15 M12 M10 M6 M2 NOMODE SSB CW RTTY AM SSTV DIGITAL SAT EME",
     "BandModes TEXT(88)"},
    {"MarathonProgress", "CODE", "CODE TEXT(16), NAME TEXT(16), SORTNAME TEXT(16)",
     "MIXED NOBAND M160 M80 M60 M40 M30 M20 M17 M15 M12 M10 M6 M2 NOMODE SSB CW DIGITAL", ""},
    {"IOTAProgress", "GROUP", "[GROUP] TEXT(8), MIXED TEXT(1), RSGB TEXT(1), NAME MEMO", "HF VHF", ""},
    {"VUCCProgress", "GRID", "GRID TEXT(4)", "MIXED M6 M2 CM125 CM70 CM33 CM23 SAT", ""},
    {"WASProgress", "STATE", "STATE TEXT(2)",
     "MIXED NOBAND M160 M80 M40 M30 M20 M17 M15 M12 M10 M6 M2 CM125 CM70 SAT EME NOMODE PHONE CW RTTY DIGITAL SSTV "
     "FT8 FT4",
     ""},
    {"WPXProgress", "PREFIX", "PREFIX TEXT(8)",
     "MIXED NOBAND M160 M80 M60 M40 M30 M20 M17 M15 M12 M10 M6 NOMODE SSB CW DIGITAL", ""},
};

// Finds the table whatever the case of the name; the reference stays valid, as it points into
// kTables.
const StandInTable& standIn(const QString& name) {
  for (const StandInTable& t : kTables)
    if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t;
  throw std::invalid_argument("the logging application has no table " + name.toStdString());
}

// For Progress this gives CREATE TABLE Progress (CountryCode TEXT(3), Prefix TEXT(6), Valid BIT,
// M160 TEXT(1), ... PSK TEXT(1), BANDMODES TEXT(44), CountryStatus TEXT(1)).
QString createStatement(const StandInTable& t) {
  QStringList columns{QLatin1String(t.leading)};
  for (const QString& cell : QString::fromLatin1(t.cells).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    columns << cell + QStringLiteral(" TEXT(1)");
  // An empty entry would leave a comma with no column after it at the end of the list.
  if (*t.trailing) columns << QLatin1String(t.trailing);
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), columns.join(QStringLiteral(", ")));
}

void createTable(Jet::Database& db, const StandInTable& t) {
  db.Execute(createStatement(t));
  const QString name = QLatin1String(t.name);
  if (t.key) {
    db.CreateIndex(name, Jet::IndexDef::On(QStringLiteral("PrimaryKey"), QLatin1String(t.key), true));
  } else {
    // The log's QSOs are searched by callsign.
    db.CreateIndex(name, Jet::IndexDef::On(QStringLiteral("CallIndex"), QStringLiteral("Call")));
    db.CreateIndex(name, Jet::IndexDef::On(QStringLiteral("BeginIndex"), QStringLiteral("QSO_BEGIN")));
  }
}

// Blank-separated values; "..." as written, ~ Null.
QVariantList parseRow(const QString& row) {
  // The quoted form is tried first, so "a b" stays one value. A quoted value cannot itself hold a
  // double quote.
  static const QRegularExpression token(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
  QVariantList values;
  for (auto it = token.globalMatch(row); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The start is -1 only when the quoted form did not match, which tells "" from an unquoted
    // value. The row K "" ~ "~" gives the text K, an empty text, Null and the text ~.
    if (m.capturedStart(1) >= 0)
      values << m.captured(1);
    else if (m.captured(2) == QLatin1String("~"))
      values << QVariant();
    else
      values << m.captured(2);
  }
  return values;
}

QStringList columnList(const QString& columns) { return columns.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// All columns are looked up before the first row is added. A row of the wrong length is found only
// when its turn comes, after earlier rows were written, so callers run this in a transaction that
// an exception leaves uncommitted.
void writeRows(Jet::Recordset& rs, const QStringList& columns, const QList<QVariantList>& rows) {
  QList<int> ordinals;
  for (const QString& c : columns) {
    const int ordinal = rs.FieldOrdinal(c);
    if (ordinal < 0) throw std::invalid_argument("no column " + c.toStdString() + " in " + rs.tableName().toStdString());
    ordinals << ordinal;
  }
  for (const QVariantList& row : rows) {
    if (row.size() != columns.size())
      throw std::invalid_argument("a row of " + rs.tableName().toStdString() + " has " + std::to_string(row.size()) +
                                  " values for " + std::to_string(columns.size()) + " columns");
    rs.AddNew();
    // Every text column is emptied first and the named values are set over that, so a named column
    // given ~ still ends as Null.
    for (int i = 0; i < rs.FieldCount(); ++i)
      if (Jet::IsTextType(rs.Field(i).type)) rs.SetValue(i, QString());
    for (int i = 0; i < row.size(); ++i) rs.SetValue(ordinals[i], row[i]);
    rs.Update();
  }
}

}  // namespace

FixtureLog& FixtureLog::Rows(const QString& table, const QString& columns, const QStringList& rows) {
  QList<QVariantList> values;
  for (const QString& row : rows) values << parseRow(row);
  return Values(table, columns, values);
}

FixtureLog& FixtureLog::Values(const QString& table, const QString& columns, const QList<QVariantList>& rows) {
  const QString name = QLatin1String(standIn(table).name);
  tables_.insert(name);
  // Repeated calls for a table add up, each part with its own columns, and are written in the
  // order of the calls.
  rows_[name].append({columnList(columns), rows});
  return *this;
}

FixtureLog& FixtureLog::Setting(const QString& name, const QString& value) {
  // The value does not pass through parseRow, so blanks, quotes and ~ are stored as they are.
  return Values(QStringLiteral("Settings"), QStringLiteral("Name Value"), {{name, value}});
}

FixtureLog& FixtureLog::Table(const QString& table) {
  tables_.insert(QLatin1String(standIn(table).name));
  return *this;
}

FixtureLog& FixtureLog::AllAwardTables() {
  for (const QString& t : AwardTables()) Table(t);
  return *this;
}

// Drops the rows collected so far as well; a later Rows or Values for the same table brings it
// back.
FixtureLog& FixtureLog::Without(const QString& table) {
  const QString name = QLatin1String(standIn(table).name);
  tables_.remove(name);
  rows_.remove(name);
  return *this;
}

QString FixtureLog::Write(const QString& path) const {
  Jet::Database db = Jet::Database::Create(path);
  {
    // The inner block ends the transaction before the database is closed.
    Jet::Transaction transaction(db);
    for (const StandInTable& t : kTables) {
      const QString name = QLatin1String(t.name);
      if (!tables_.contains(name)) continue;
      createTable(db, t);
      Jet::Recordset rs = db.OpenRecordset(name, Jet::RecordsetType::Table);
      // A table that was only named has no parts here and stays empty.
      for (const TableRows& part : rows_.value(name)) writeRows(rs, part.columns, part.rows);
    }
    transaction.Commit();
  }
  db.Close();
  return path;
}

void FixtureLog::Replace(const QString& path, const QString& table, const QString& columns, const QStringList& rows) {
  Jet::Database db = Jet::Database::Open(path);
  const QString name = QLatin1String(standIn(table).name);
  {
    Jet::Transaction transaction(db);
    // Must hold the old rows only, since the loop below deletes until it is empty; hence it is
    // opened before the new rows are written.
    Jet::Recordset before = db.OpenRecordset(name);
    Jet::Recordset rs = db.OpenRecordset(name, Jet::RecordsetType::Table);
    QList<QVariantList> values;
    for (const QString& row : rows) values << parseRow(row);
    writeRows(rs, columnList(columns), values);
    while (before.RecordCount() > 0) {
      before.MoveFirst();
      before.Delete();
    }
    transaction.Commit();
  }
  db.Close();
}

// AllAwardTables passes these names through standIn, so each must also stand in kTables.
const QStringList& FixtureLog::AwardTables() {
  static const QStringList tables{QStringLiteral("WAZProgress"),  QStringLiteral("MarathonProgress"),
                                  QStringLiteral("IOTAProgress"), QStringLiteral("VUCCProgress"),
                                  QStringLiteral("WASProgress"),  QStringLiteral("WPXProgress")};
  return tables;
}

}  // namespace testing_support
