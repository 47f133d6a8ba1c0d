/*
 * Drives the database layer through real files: table definitions, typed values, statements, error
 * numbers, file moves and replacements, and recovery after a killed writer. A typical test creates
 * a file, fills it and ends that connection before it opens the file again, so that the checks see
 * what the file holds. Where reading through the layer would not prove the point, a test uses
 * SQLite directly or writes raw bytes into the file. Refusals are run inside ErrorOf, and the
 * number it returns is compared. One test starts this same executable as a child process and kills
 * it while it writes.
 */
#include "ErrorOf.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include "SpotsShape.h"
#include "support/FolderNames.h"
#include "support/SQLiteFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <functional>

using Jet::Database;
using Jet::FieldDef;
using Jet::FieldType;
using Jet::IndexDef;
using Jet::Recordset;
using Jet::RecordsetType;
using Jet::TableDef;

namespace {

using jet_testing::ErrorOf;

// The table shared by many tests here, with a field of each type they check. Positions matter as
// well as names: a test below reads Tags as field 2, and the definition test checks the types by
// index. The third argument of the index makes it the primary one, so callsigns written to this
// table have to differ.
TableDef Callsigns() {
  TableDef t;
  t.name = QStringLiteral("Callsigns");
  t.fields = {FieldDef::Text(QStringLiteral("Callsign"), 16), FieldDef::Text(QStringLiteral("Tag"), 32),
              FieldDef::Of(QStringLiteral("Tags"), FieldType::Memo), FieldDef::Of(QStringLiteral("Count"), FieldType::Integer),
              FieldDef::Of(QStringLiteral("Total"), FieldType::Long), FieldDef::Of(QStringLiteral("Seen"), FieldType::DateTime),
              FieldDef::Of(QStringLiteral("Active"), FieldType::Boolean), FieldDef::Of(QStringLiteral("Freq"), FieldType::Double)};
  t.indexes = {IndexDef::On(QStringLiteral("SpecialCallIndex"), QStringLiteral("Callsign"), true)};
  return t;
}

// GoogleTest makes a new fixture object for each test, so each has a folder of its own and no file
// passes from one test to the next. The folder and what is in it go when the fixture is destroyed,
// after the databases local to the test body.
class DatabaseFile : public ::testing::Test {
 protected:
  // Gives a name inside the folder and creates nothing there. The name is read as Latin-1, which
  // suits the ASCII names used here.
  QString path(const char* name = "Test.mdb") const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(DatabaseFile, CreatesTablesAndReadsTheirDefinitionBack) {
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  db.Close();

  db = Database::Open(path());
  // The look-up ignores case, while the definition gives the name back as it was spelled at
  // creation.
  const TableDef def = db.TableDefinition(QStringLiteral("callsigns"));
  EXPECT_EQ(def.name, QStringLiteral("Callsigns"));
  ASSERT_EQ(def.fields.size(), 8);
  EXPECT_EQ(def.fields[0].type, FieldType::Text);
  EXPECT_EQ(def.fields[0].size, 16);
  EXPECT_EQ(def.fields[2].type, FieldType::Memo);
  EXPECT_EQ(def.fields[3].type, FieldType::Integer);
  EXPECT_EQ(def.fields[4].type, FieldType::Long);
  EXPECT_EQ(def.fields[5].type, FieldType::DateTime);
  EXPECT_EQ(def.fields[6].type, FieldType::Boolean);
  EXPECT_EQ(def.fields[7].type, FieldType::Double);
  ASSERT_EQ(def.indexes.size(), 1);
  EXPECT_EQ(def.indexes[0].name, QStringLiteral("SpecialCallIndex"));
  EXPECT_TRUE(def.indexes[0].primary);
  EXPECT_EQ(db.TableNames(), QStringList{QStringLiteral("Callsigns")});
}

TEST_F(DatabaseFile, AddNewWritesARowThatReadsBackWithItsTypes) {
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
  // A recordset without rows is before its first and past its last row at once.
  EXPECT_TRUE(rs.Bof());
  EXPECT_TRUE(rs.Eof());
  rs.AddNew();
  rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
  rs.SetValue(QStringLiteral("Tag"), QString(""));
  rs.SetValue(QStringLiteral("Count"), 7);
  rs.SetValue(QStringLiteral("Seen"), 45000.5);
  rs.SetValue(QStringLiteral("Active"), true);
  rs.Update();
  // The test goes to the row itself and does not rely on where Update leaves the position.
  rs.MoveFirst();
  EXPECT_EQ(rs.Value(QStringLiteral("callsign")).toString(), QStringLiteral("K1ABC"));
  // An empty text and NULL are different values: Tag was set to a text of no characters and reads
  // as valid, Tags was never set and reads as invalid. The text comparison alone could not tell
  // them apart, since an invalid QVariant also converts to an empty text.
  EXPECT_TRUE(rs.Value(QStringLiteral("Tag")).isValid());
  EXPECT_EQ(rs.Value(QStringLiteral("Tag")).toString(), QString());
  EXPECT_FALSE(rs.Value(QStringLiteral("Tags")).isValid());
  EXPECT_EQ(rs.Value(QStringLiteral("Count")).toInt(), 7);
  EXPECT_DOUBLE_EQ(rs.Value(QStringLiteral("Seen")).toDouble(), 45000.5);
  EXPECT_EQ(rs.Value(QStringLiteral("Active")).toBool(), true);
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(ErrorOf([&] { rs.Value(QStringLiteral("Nothing")); }), Common::kFieldNotFound);
}

// Parameters of an executed statement, texts of every width among other
// types, read back exactly; the same statement run again with other texts
// holds none of the first run's.
TEST_F(DatabaseFile, ExecutedParametersReadBackExactly) {
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  const QString insert = QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Count, Freq, Seen) VALUES (?, ?, ?, ?, ?, ?)");
  // 1,000 characters of two UTF-8 bytes, one of four and three of one: 1,005 UTF-16 units but
  // 2,007 bytes, so a length taken in the wrong unit would cut the text or run past it.
  const QString long1024 = QString(1000, QChar(0x00e9)) + QStringLiteral("\U0001F4E1end");
  const struct {
    QVariantList values;
    const char* tag;  // the Tag read back; nullptr for NULL
  } cases[] = {
      {{QStringLiteral("K1ABC"), QStringLiteral("CQ \u00dcml\u00e4ut \u20ac"), long1024, 7, 14025.5, 45000.25}, "CQ \u00dcml\u00e4ut \u20ac"},
      {{QStringLiteral("G4XYZ"), QString(""), QString(), -3, 7.0, QVariant()}, ""},
      {{QStringLiteral("JA1AA"), QVariant(), QStringLiteral("x"), QVariant(), QVariant(), 1.0}, nullptr},
  };
  // One statement text serves the three rows, and the later rows have shorter, empty or NULL
  // values where the first had long ones, so a value left over from an earlier run would show.
  for (const auto& c : cases) db.Execute(insert, c.values);
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Callsigns ORDER BY Callsign"), RecordsetType::Snapshot);
  const QString order[] = {QStringLiteral("G4XYZ"), QStringLiteral("JA1AA"), QStringLiteral("K1ABC")};
  // Rows come back sorted by callsign, not in the order they were written: G4XYZ is case 1, JA1AA
  // case 2 and K1ABC case 0.
  const int caseOf[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i, rs.MoveNext()) {
    SCOPED_TRACE(order[i].toStdString());
    ASSERT_FALSE(rs.Eof());
    const auto& c = cases[caseOf[i]];
    EXPECT_EQ(rs.Value(QStringLiteral("Callsign")).toString(), order[i]);
    const QVariant tag = rs.Value(QStringLiteral("Tag"));
    // The pointer decides, not the text: the "" of the second case is not null and is compared as
    // an empty text, while nullptr asks for an invalid value.
    if (c.tag) EXPECT_EQ(tag.toString(), QString::fromUtf8(c.tag));
    else EXPECT_FALSE(tag.isValid());
    const char* columns[] = {"Tags", "Count", "Freq", "Seen"};
    // f is the position in the case's values. Callsign (0) and Tag (1) are checked above, so Tags
    // to Seen are 2 to 5 and their names stand at f - 2.
    for (int f = 2; f < 6; ++f) {
      const QVariant want = c.values[f];
      const QVariant got = rs.Value(QLatin1String(columns[f - 2]));
      // A QVariant that holds a null QString is still valid, so the second case's Tags must come
      // back as an empty text and not as NULL.
      EXPECT_EQ(got.isValid(), want.isValid()) << columns[f - 2];
      if (want.isValid()) {
        // Compared as texts, so a number may come back in another numeric type: 7.0 and 7 both
        // read "7".
        EXPECT_EQ(got.toString(), want.toString()) << columns[f - 2];
      }
    }
  }
}

TEST_F(DatabaseFile, RefusesWhatIsNoDatabaseAndAFileThatExists) {
  EXPECT_EQ(ErrorOf([&] { Database::Open(path("Missing.mdb")); }), Common::kCouldNotFindFile);
  EXPECT_EQ(ErrorOf([&] { Database::Open(QString()); }), Common::kCouldNotFindFile);
  EXPECT_EQ(ErrorOf([&] { Database::Create(dir_.filePath(QStringLiteral("No/Such/Folder.mdb"))); }),
            Common::kNotAValidPath);
  {
    // The block closes the file, which writes out its buffer before the database layer looks at
    // it.
    QFile text(path("Text.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Longer than SQLite's 100-byte header, so it is the content that makes this no database and
    // not a lack of bytes.
    text.write(QByteArray(8192, 'x'));
  }
  EXPECT_EQ(ErrorOf([&] { Database::Open(path("Text.mdb")); }), Common::kUnrecognizedDatabaseFormat);
  EXPECT_EQ(ErrorOf([&] { Database::Create(path("Text.mdb")); }), Common::kDatabaseAlreadyExists);
  // The refused Create must leave the existing file as it was, neither emptied nor replaced.
  EXPECT_EQ(QFileInfo(path("Text.mdb")).size(), 8192);
}

TEST_F(DatabaseFile, ADamagedFileRaisesCantOpenDatabaseOnReading) {
  {
    // The connection has to end before the damage is done. The last close of a database with a
    // write-ahead journal copies the journal into the file; pages still in the journal would be
    // read from there, and the overwritten ones never seen.
    Database db = Database::Create(path());
    db.CreateTable(Callsigns());
    // One transaction around the 2,000 rows spares a commit for each of them.
    Jet::Transaction tx(db);
    Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
    for (int i = 0; i < 2000; ++i) {
      rs.AddNew();
      rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("K%1").arg(i));
      rs.SetValue(QStringLiteral("Tags"), QString(200, QLatin1Char('t')));
      rs.Update();
    }
    tx.Commit();
  }
  {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Overwrites bytes 32,768 to 196,607. The Tags alone come to 400,000 bytes, so the damage lies
    // well inside the file, and the untouched start keeps the header readable.
    f.seek(8 * 4096);
    f.write(QByteArray(40 * 4096, '\x5a'));
  }
  // Stands outside ErrorOf: the open itself has to succeed, and the error is to come from reading
  // rows.
  Database db = Database::Open(path());
  EXPECT_EQ(ErrorOf([&] {
              Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
              while (!rs.Eof()) {
                // The value is dropped; walking the rows and fetching their long field is what
                // brings the damaged pages in.
                rs.Value(2);
                rs.MoveNext();
              }
            }),
            Common::kCantOpenDatabase);
  // CheckIntegrity reports damage in the text it returns, where a sound file gives "ok".
  EXPECT_NE(db.CheckIntegrity(), QStringLiteral("ok"));
}

TEST_F(DatabaseFile, ExclusiveAndReadOnlyOpensHoldOthersOff) {
  // The Database is a temporary that ends with this statement, so nothing holds the file when the
  // exclusive open follows.
  Database::Create(path()).CreateTable(Callsigns());
  {
    // The block gives the exclusive hold up at its end; the shared opens after it would otherwise
    // fail with the same error as the one tested here.
    Database exclusive = Database::Open(path(), {.exclusive = true});
    EXPECT_EQ(ErrorOf([&] { Database::Open(path()); }), Common::kFileAlreadyInUse);
    // The holder itself can still write, and this row is the one the reader counts below.
    exclusive.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('K1ABC')"));
  }
  Database shared = Database::Open(path());
  Database reader = Database::Open(path(), {.readOnly = true});
  EXPECT_TRUE(reader.readOnly());
  EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Callsigns")).RecordCount(), 1);
  Recordset rs = reader.OpenRecordset(QStringLiteral("Callsigns"));
  // AddNew and Edit refuse at once, before a value is set. The recordset has a row, so the error
  // from Edit is not one about a missing current record.
  EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), Common::kDatabaseReadOnly);
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), Common::kDatabaseReadOnly);
  EXPECT_EQ(ErrorOf([&] { reader.Execute(QStringLiteral("DELETE FROM Callsigns")); }), Common::kDatabaseReadOnly);
  EXPECT_EQ(ErrorOf([&] { reader.AppendField(QStringLiteral("Callsigns"), FieldDef::Text(QStringLiteral("X"), 1)); }),
            Common::kDatabaseReadOnly);
  // Writes of the shared connection reach the reader.
  shared.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('G4XYZ')"));
  // The reader was opened before this write and still counts it: one row from the exclusive
  // connection and one from the shared.
  EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Callsigns"), RecordsetType::Table).RecordCount(), 2);
}

TEST_F(DatabaseFile, StoresDatesAsRealDaysAndTrueAsMinusOne) {
  {
    Database db = Database::Create(path());
    db.CreateTable(Callsigns());
    Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
    rs.AddNew();
    rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
    // Given as an integer on purpose: the file must hold it as a real all the same.
    rs.SetValue(QStringLiteral("Seen"), 36526);
    rs.SetValue(QStringLiteral("Active"), true);
    rs.Update();
  }
  // Reads the file through SQLite itself, because the layer's own reading turns values back into
  // its types and would hide how they are stored. The layer's connection has ended with the block
  // above.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT typeof(Seen), Seen, Active FROM Callsigns", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // typeof tells the storage class of the value in this row, not the type declared for the column.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "real");
  EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 1), 36526.0);
  EXPECT_EQ(sqlite3_column_int(st, 2), -1);
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

// Takes an older Spots table to the present shape in steps: missing fields are appended, Mode is
// widened through a temporary field, and text lengths are then changed in place. A row written
// under the old shape has to survive every step.
TEST_F(DatabaseFile, UpgradesAppendFieldsAndWidenAText) {
  const QList<FieldDef> all = spots_shape::Fields();
  {
    Database db = Database::Create(path("Spots.mdb"));
    TableDef old;
    old.name = QStringLiteral("Spots");
    // Keeps fields 0 to 99 of the full list, with the Mode at position 10 cut to 10 characters.
    old.fields = all.mid(0, 100);
    old.fields[10] = FieldDef::Text(QStringLiteral("Mode"), 10);
    old.indexes = {IndexDef::On(QStringLiteral("LastTime"), QStringLiteral("LastTime"))};
    db.CreateTable(old);
    db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, Mode, [Index]) VALUES ('K1ABC', 'CW', 1)"));
  }
  Database db = Database::Open(path("Spots.mdb"));
  // The field count is read once, before the table starts to grow: the loop appends all[100] up to
  // the last entry.
  for (int i = int(db.TableDefinition(QStringLiteral("Spots")).fields.size()); i < all.size(); ++i)
    db.AppendField(QStringLiteral("Spots"), all[i]);
  EXPECT_EQ(ErrorOf([&] { db.AppendField(QStringLiteral("Spots"), all[0]); }), Common::kFieldAlreadyExists);

  // The widening as the engine's statements give it: the new Mode stands last.
  db.Execute(QStringLiteral("ALTER TABLE Spots ADD COLUMN TempField1 TEXT(32)"));
  // The order of the steps matters. The values are copied while the old Mode still exists, and it
  // has to be dropped before the temporary field can take its name.
  db.Execute(QStringLiteral("UPDATE Spots SET Spots.TempField1 = [Spots].[Mode]"));
  db.Execute(QStringLiteral("ALTER TABLE Spots DROP COLUMN Mode"));
  db.RenameField(QStringLiteral("Spots"), QStringLiteral("TempField1"), QStringLiteral("Mode"));
  db.Close();

  db = Database::Open(path("Spots.mdb"));
  const TableDef def = db.TableDefinition(QStringLiteral("Spots"));
  // One field was added and one dropped, so the count is that of the full list.
  ASSERT_EQ(def.fields.size(), 133);
  EXPECT_EQ(def.fields.last().name, QStringLiteral("Mode"));
  EXPECT_EQ(def.fields.last().size, 32);
  // With Mode gone from position 10, each later field stands one place lower: all[101] is now at
  // 100.
  EXPECT_EQ(def.fields[100].name, all[101].name);
  EXPECT_EQ(def.fields[110].name, QStringLiteral("SNRPred"));  // one place up after the move of Mode
  EXPECT_EQ(def.fields[110].type, FieldType::Memo);
  Recordset rs = db.OpenRecordset(QStringLiteral("Spots"));
  EXPECT_EQ(rs.Field(QStringLiteral("Mode")).size, 32);
  // The value went through the temporary field and the rename.
  EXPECT_EQ(rs.Value(QStringLiteral("Mode")).toString(), QStringLiteral("CW"));
  EXPECT_EQ(rs.Value(QStringLiteral("Callsign")).toString(), QStringLiteral("K1ABC"));
  EXPECT_FALSE(rs.Value(QStringLiteral("IotaMixedEn")).isValid());
  rs.Edit();
  // Fills the new size completely; the old one of 10 would have refused this text.
  rs.SetValue(QStringLiteral("Mode"), QString(32, QLatin1Char('m')));
  rs.Update();

  // A Text field changes its length in place, rows and indexes kept.
  db.SetTextFieldLength(QStringLiteral("Spots"), QStringLiteral("Callsign"), 20);
  EXPECT_EQ(db.TableDefinition(QStringLiteral("Spots")).fields[0].size, 20);
  EXPECT_EQ(db.TableDefinition(QStringLiteral("Spots")).indexes.size(), 1);
  db.Execute(QStringLiteral("ALTER TABLE Spots ALTER COLUMN Mode TEXT(40)"));
  EXPECT_EQ(db.TableDefinition(QStringLiteral("Spots")).fields.last().size, 40);
  // The row's Mode now holds 32 characters, so a length of 10 would cut it. The refusal must also
  // leave the size at 40, which the next check confirms.
  EXPECT_EQ(ErrorOf([&] { db.SetTextFieldLength(QStringLiteral("Spots"), QStringLiteral("Mode"), 10); }),
            Common::kFieldTooSmall);
  EXPECT_EQ(db.TableDefinition(QStringLiteral("Spots")).fields.last().size, 40);
  Recordset again = db.OpenRecordset(QStringLiteral("Spots"));
  EXPECT_EQ(again.Value(QStringLiteral("Callsign")).toString(), QStringLiteral("K1ABC"));
  // rs was opened before the lengths changed, and its bookmark still equals that of a fresh
  // recordset: the row kept its identity through the change.
  EXPECT_EQ(again.GetBookmark(), rs.GetBookmark());
  EXPECT_EQ(db.CheckIntegrity(), QStringLiteral("ok"));
}

// The statements are in the engine's dialect, with TEXT(n), MEMO, WITH PRIMARY, & for joining
// texts and DROP INDEX ... ON. Each error number checked here belongs to one kind of refusal, so a
// caller can tell them apart.
TEST_F(DatabaseFile, ExecutesTheEnginesDefinitionsAndRefusesOtherStatements) {
  Database db = Database::Create(path());
  db.Execute(QStringLiteral("CREATE TABLE Callsigns (Callsign TEXT(16) NOT NULL, Tags MEMO, Expires TEXT(10))"));
  db.Execute(QStringLiteral("CREATE UNIQUE INDEX SpecialCallIndex ON Callsigns (Callsign) WITH PRIMARY"));
  db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign, Tags) VALUES (?, ?)"),
             {QStringLiteral("K1ABC"), QStringLiteral("<BADSOURCE>")});
  // Without a field list the values go by the order of the fields: Callsign, Tags, Expires.
  db.Execute(QStringLiteral("INSERT INTO Callsigns VALUES ('G4XYZ', Null, '2024-12-31')"));
  // Keys compare without regard to case, so 'k1abc' collides with 'K1ABC'. The UPDATE and the Seek
  // below find the row by the same rule.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('k1abc')")); }),
            Common::kDuplicateKey);
  db.Execute(QStringLiteral("UPDATE Callsigns SET Tags = Tags & ',<NOPRUNE>' WHERE Callsign = 'k1abc'"));
  EXPECT_EQ(db.RecordsAffected(), 1);
  Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"), RecordsetType::Table);
  rs.SetIndex(QStringLiteral("SpecialCallIndex"));
  ASSERT_TRUE(rs.Seek(QStringLiteral("="), {QStringLiteral("k1abc")}));
  EXPECT_EQ(rs.Value(QStringLiteral("Tags")).toString(), QStringLiteral("<BADSOURCE>,<NOPRUNE>"));
  EXPECT_TRUE(db.TableDefinition(QStringLiteral("Callsigns")).indexes[0].primary);

  // The field is part of SpecialCallIndex, which still exists here; the index is dropped only
  // further down.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("ALTER TABLE Callsigns DROP COLUMN Callsign")); }),
            Common::kCannotDeleteIndexedField);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("SELECT * FROM Callsigns")); }), Common::kCannotExecuteSelect);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("PRAGMA journal_mode = DELETE")); }), Common::kInvalidSqlStatement);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("ATTACH DATABASE 'x' AS y")); }), Common::kInvalidSqlStatement);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("UPDATE Nothing SET x = 1")); }), Common::kTableNotFound);
  // An unknown name in a statement is taken for a parameter without a value, hence this number and
  // not one for a missing field.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("UPDATE Callsigns SET Nothing = 1")); }), Common::kTooFewParameters);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("DELETE FROM Callsigns WHERE")); }), Common::kSyntaxErrorInExpression);
  // The name alone decides: the table made above has other fields than this definition.
  EXPECT_EQ(ErrorOf([&] { db.CreateTable(Callsigns()); }), Common::kTableAlreadyExists);
  EXPECT_EQ(ErrorOf([&] { db.TableDefinition(QStringLiteral("Nothing")); }), Common::kTableNotFound);
  db.Execute(QStringLiteral("DROP INDEX SpecialCallIndex ON Callsigns"));
  EXPECT_TRUE(db.TableDefinition(QStringLiteral("Callsigns")).indexes.isEmpty());
  db.Execute(QStringLiteral("DROP TABLE Callsigns"));
  EXPECT_FALSE(db.HasTable(QStringLiteral("Callsigns")));
}

TEST_F(DatabaseFile, CompactionWritesASmallerCopyUnderTheSpotDatabaseName) {
  const QString spots = path("Spots.mdb"), uncompacted = path("UncompactedSpots.mdb");
  {
    Database db = Database::Create(spots);
    db.CreateTable(Callsigns());
    Jet::Transaction tx(db);
    Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
    for (int i = 0; i < 3000; ++i) {
      rs.AddNew();
      rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("K%1").arg(i));
      rs.SetValue(QStringLiteral("Tags"), QString(300, QLatin1Char('t')));
      rs.Update();
    }
    tx.Commit();
    // Leaves one row of 3,000. The freed pages stay in the file, which is what gives the
    // compaction something to save.
    db.Execute(QStringLiteral("DELETE FROM Callsigns WHERE Callsign <> 'K7'"));
  }
  // Measured after the block has closed the database, so the size includes what was in its
  // journal.
  const qint64 before = QFileInfo(spots).size();
  // Compaction refuses a target that exists, so the spot database first has to leave its name.
  Database::MoveDatabaseFile(spots, uncompacted);
  EXPECT_FALSE(QFileInfo::exists(spots));
  Database::CompactDatabase(uncompacted, spots);
  // The deleted rows held about 900,000 bytes of Tags, and the copy has one row to store.
  EXPECT_LT(QFileInfo(spots).size(), before / 10);
  // The source is left in place; removing it is a separate call, made at the end once the copy has
  // been checked.
  EXPECT_TRUE(QFileInfo::exists(uncompacted));
  EXPECT_EQ(ErrorOf([&] { Database::CompactDatabase(uncompacted, spots); }), Common::kDatabaseAlreadyExists);
  EXPECT_EQ(ErrorOf([&] { Database::CompactDatabase(path("Missing.mdb"), path("Out.mdb")); }), Common::kCouldNotFindFile);
  Database db = Database::Open(spots);
  Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Value(QStringLiteral("Callsign")).toString(), QStringLiteral("K7"));
  EXPECT_EQ(db.CheckIntegrity(), QStringLiteral("ok"));
  // The copy must take new rows too, not just read well.
  db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('K8')"));
  db.Close();
  Database::DeleteDatabaseFile(uncompacted);
  EXPECT_FALSE(QFileInfo::exists(uncompacted));
}

TEST_F(DatabaseFile, ReplacementTakesTheNameWithOneRenameAndKeepsTheOldFileWhenAsked) {
  // Makes a closed database with the given callsigns, so that the file can be renamed at once.
  auto withCalls = [&](const char* name, const QStringList& calls) {
    Database db = Database::Create(path(name));
    db.CreateTable(Callsigns());
    for (const QString& c : calls) db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('%1')").arg(c));
    db.Close();
  };
  // Lists the callsigns of a file in sorted order, which tells which database now stands under a
  // name.
  auto calls = [&](const char* name) {
    Database db = Database::Open(path(name), {false, true});
    QStringList out;
    for (Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Callsign FROM Callsigns ORDER BY Callsign"),
                                         RecordsetType::Snapshot);
         !rs.Eof(); rs.MoveNext())
      out << rs.Value(0).toString();
    return out;
  };
  withCalls("Old.mdb", {QStringLiteral("OLD")});
  withCalls("New.mdb", {QStringLiteral("NEW")});
  // Something already stands at the name for the kept file, and it is no database; it has to give
  // way to the old one.
  QFile stale(path("Kept.mdb"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();
  Database::ReplaceDatabaseFile(path("New.mdb"), path("Old.mdb"), path("Kept.mdb"));
  EXPECT_FALSE(QFileInfo::exists(path("New.mdb")));
  EXPECT_EQ(calls("Old.mdb"), QStringList{QStringLiteral("NEW")});
  EXPECT_EQ(calls("Kept.mdb"), QStringList{QStringLiteral("OLD")});
  // The kept file is a file of its own: writing the new one leaves it as it was.
  {
    Database db = Database::Open(path("Old.mdb"));
    db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('LATER')"));
  }
  EXPECT_EQ(calls("Kept.mdb"), QStringList{QStringLiteral("OLD")});

  // Without a file at the name, the replacement simply takes it.
  withCalls("Other.mdb", {QStringLiteral("OTHER")});
  // There was no old file to keep, so no file appears at the third name either.
  Database::ReplaceDatabaseFile(path("Other.mdb"), path("Fresh.mdb"), path("FreshKept.mdb"));
  EXPECT_EQ(calls("Fresh.mdb"), QStringList{QStringLiteral("OTHER")});
  EXPECT_FALSE(QFileInfo::exists(path("FreshKept.mdb")));

  // A failure leaves both files where they were.
  EXPECT_EQ(ErrorOf([&] { Database::ReplaceDatabaseFile(path("Missing.mdb"), path("Old.mdb")); }), Common::kCouldNotFindFile);
  withCalls("Blocked.mdb", {QStringLiteral("B")});
  // A folder at the target name is something a file cannot be renamed over, which makes the
  // replacement fail.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Folder.mdb")));
  EXPECT_EQ(ErrorOf([&] { Database::ReplaceDatabaseFile(path("Blocked.mdb"), path("Folder.mdb")); }), Common::kPermissionDenied);
  EXPECT_EQ(calls("Blocked.mdb"), QStringList{QStringLiteral("B")});
  // LATER was written after the replacement above; the failed calls changed nothing in the file.
  EXPECT_EQ(calls("Old.mdb"), (QStringList{QStringLiteral("LATER"), QStringLiteral("NEW")}));
}

// A replaced or discarded file loses its name at once and is freed on a
// worker under a second name; names an ended process left are taken by the
// next RemoveDiscardedFiles, and where every second name is taken the file
// is freed in place.
TEST_F(DatabaseFile, DiscardedFilesGoOnAWorkerAndLeftSecondNamesAtTheNextCall) {
  // Lists plain files sorted by name, so the lists compared below have to be in that order too.
  // Folders do not appear.
  const auto files = [&] { return QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); };
  // The worker frees files at a time of its own, so this looks every 10 ms for up to 5 seconds. It
  // returns the last listing, so a failure shows what was still there.
  const auto settlesAt = [&](const QStringList& wanted) {
    for (int waited = 0; files() != wanted && waited < 5000; waited += 10) QThread::msleep(10);
    return files();
  };
  const auto write = [&](const char* name, const QByteArray& content) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  };
  const auto content = [&](const char* name) {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const auto database = [&](const char* name, const QString& table) {
    Database db = Database::Create(path(name));
    TableDef t = Callsigns();
    t.name = table;
    db.CreateTable(t);
  };
  // The old and the new database differ in the name of their table, which tells which of them has
  // the name Spots.mdb.
  const auto isNew = [&] { return Database::Open(path("Spots.mdb"), {false, true}).HasTable(QStringLiteral("New")); };

  struct Case {
    const char* name;
    QStringList left;   // second names an ended process left beside Spots.mdb
    QStringList named;  // the names the replacement makes
  };
  // The first free second name is taken: .discarded, then .discarded2 if the first is in use. With
  // all three in use no name is made.
  const std::vector<Case> cases = {
      {"none left", {}, {QStringLiteral("Spots.mdb.discarded")}},
      {"the first name left", {QStringLiteral("Spots.mdb.discarded")}, {QStringLiteral("Spots.mdb.discarded2")}},
      {"every name left",
       {QStringLiteral("Spots.mdb.discarded"), QStringLiteral("Spots.mdb.discarded2"), QStringLiteral("Spots.mdb.discarded3")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : files()) QFile::remove(path(qPrintable(name)));
    database("Spots.mdb", QStringLiteral("Old"));
    database("Spots.mdb.new", QStringLiteral("New"));
    for (const QString& name : c.left) write(qPrintable(name), "left");
    // A second name may be gone again before the folder could be listed, so the names are recorded
    // as they are made. The watch starts after the files of the case are in place; otherwise the
    // left names would count as made by the replacement.
    const testing_support::FolderNames made(dir_.path(), IN_CREATE);
    Database::ReplaceDatabaseFile(path("Spots.mdb.new"), path("Spots.mdb"));
    EXPECT_EQ(made.names().filter(QStringLiteral(".discarded")), c.named);
    EXPECT_TRUE(isNew());
    // The replacement removes its own second name but not those left by others. They still hold
    // their content until RemoveDiscardedFiles is called.
    EXPECT_EQ(settlesAt(QStringList{QStringLiteral("Spots.mdb")} + c.left), QStringList{QStringLiteral("Spots.mdb")} + c.left);
    for (const QString& name : c.left) EXPECT_EQ(content(qPrintable(name)), "left");
    Database::RemoveDiscardedFiles(path("Spots.mdb"));
    EXPECT_EQ(settlesAt({QStringLiteral("Spots.mdb")}), QStringList{QStringLiteral("Spots.mdb")});
    EXPECT_TRUE(isNew());
  }

  // A discarded file's name and journal files go before the call returns.
  for (const QString& name : files()) QFile::remove(path(qPrintable(name)));
  database("Uncompacted.mdb", QStringLiteral("Old"));
  write("Uncompacted.mdb-journal", "journal");
  // A neighbour with an unrelated name, which the discard must leave alone.
  write("Other.mdb", "other");
  Database::DiscardDatabaseFile(path("Uncompacted.mdb"));
  EXPECT_FALSE(QFileInfo::exists(path("Uncompacted.mdb")));
  EXPECT_FALSE(QFileInfo::exists(path("Uncompacted.mdb-journal")));
  EXPECT_EQ(settlesAt({QStringLiteral("Other.mdb")}), QStringList{QStringLiteral("Other.mdb")});
  Database::DiscardDatabaseFile(path("Uncompacted.mdb"));  // no file: no error
  // What cannot be deleted stays, with no second name beside it.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Folder.mdb")));
  EXPECT_EQ(ErrorOf([&] { Database::DiscardDatabaseFile(path("Folder.mdb")); }), Common::kPermissionDenied);
  EXPECT_TRUE(QFileInfo(path("Folder.mdb")).isDir());
  // The folder is not listed here, so a second name made for the failed attempt would show beside
  // Other.mdb.
  EXPECT_EQ(files(), QStringList{QStringLiteral("Other.mdb")});
}

// The names are those of the files SQLite keeps beside an open file: the
// layer's write-ahead journal and its index, and the rollback journal another
// program's SQLite keeps (here kept after its commit).
TEST_F(DatabaseFile, SidePathsNameTheJournalFilesOfAnOpenFile) {
  // The connection stays open while the names are checked, because the last close removes both
  // files.
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES ('K1ABC')"));
  for (Database::SideFile file : {Database::SideFile::WriteAheadLog, Database::SideFile::SharedMemory})
    EXPECT_TRUE(QFileInfo::exists(Database::SidePath(path(), file))) << Database::SidePath(path(), file).toStdString();
  // PERSIST makes SQLite keep the rollback journal file after a commit instead of deleting it, so
  // it can be found once the statements have run.
  ASSERT_TRUE(testing_support::ExecuteOnFile(path("Other.mdb"), "PRAGMA journal_mode = PERSIST; CREATE TABLE Contacts (Name TEXT)"));
  const QString journal = Database::SidePath(path("Other.mdb"), Database::SideFile::RollbackJournal);
  EXPECT_TRUE(QFileInfo::exists(journal)) << journal.toStdString();
  // The ? needs at least one more character, so the database itself does not match: the journal
  // must be the one file beside it.
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("Other.mdb?*")}, QDir::Files), QStringList{QFileInfo(journal).fileName()});
}

// Dropped tables go, a virtual table another program made among them, and a
// whole table's rows are deleted one by one (each told to the recordsets
// that follow the table's writes).
TEST_F(DatabaseFile, DroppedTablesOfEveryKindGoAndAWholeTableDeletedLosesEveryRow) {
  // Made by SQLite directly, before the layer has opened the file. An fts5 table keeps its data in
  // further tables of its own, which must not be left in the list of names at the end.
  ASSERT_TRUE(testing_support::ExecuteOnFile(path(), "CREATE VIRTUAL TABLE Notes USING fts5(Body); INSERT INTO Notes VALUES ('cq')"));
  Database db = Database::Open(path());
  db.CreateTable(Callsigns());
  for (const char* call : {"K1ABC", "K2ABC", "K3ABC"})
    db.Execute(QStringLiteral("INSERT INTO Callsigns (Callsign) VALUES (?)"), {QLatin1String(call)});
  Recordset followed = db.OpenRecordset(QStringLiteral("Callsigns"));
  followed.FollowTableWrites();
  // For a DELETE without WHERE, SQLite may clear the table in one go without calling its update
  // hook for the rows. The recordset that follows the table must come down to 0 all the same.
  db.Execute(QStringLiteral("DELETE * FROM Callsigns"));
  EXPECT_EQ(db.RecordsAffected(), 3);
  EXPECT_TRUE(db.TableEmpty(QStringLiteral("Callsigns")));
  EXPECT_EQ(followed.RecordCount(), 0);
  // Closed before the table it stands on is dropped.
  followed.Close();

  db.DropTable(QStringLiteral("Notes"));
  EXPECT_FALSE(db.HasTable(QStringLiteral("Notes")));
  db.Execute(QStringLiteral("DROP TABLE Callsigns"));
  EXPECT_EQ(db.TableNames(), QStringList());
  db.Close();
  EXPECT_EQ(Database::Open(path()).TableNames(), QStringList());
}

// Run by KillDuringWritingLeavesAConsistentFile in a child process: writes ten
// rows per transaction and says after each commit how many rows there are.
TEST(DatabaseWriter, DISABLED_WritesUntilKilled) {
  // The parent process passes the file here. Without it the test stops at the next line, as the
  // loop below has no end of its own.
  const QString file = qEnvironmentVariable("JET_KILL_TEST_DB");
  ASSERT_FALSE(file.isEmpty());
  Database db = Database::Open(file);
  Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
  // n runs on across the transactions, so the callsigns C1, C2 and so on never repeat in the
  // primary index.
  for (int n = 0;;) {
    Jet::Transaction tx(db);
    for (int k = 0; k < 10; ++k) {
      rs.AddNew();
      rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("C%1").arg(++n));
      rs.SetValue(QStringLiteral("Tags"), QString(500, QLatin1Char('t')));
      rs.Update();
    }
    tx.Commit();
    // Printed after the commit, so a number the parent has read stands for rows that must survive
    // the kill. Standard output to a pipe is buffered in full, and without the flush the numbers
    // would reach the parent late and in bulk.
    printf("%d\n", n);
    fflush(stdout);
  }
}

TEST_F(DatabaseFile, KillDuringWritingLeavesAConsistentFile) {
  Database::Create(path()).CreateTable(Callsigns());
  QProcess writer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("JET_KILL_TEST_DB"), path());
  writer.setProcessEnvironment(env);
  // Runs this same executable again. The filter picks the writer, and the second flag is needed
  // because a DISABLED_ test is skipped otherwise.
  writer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=DatabaseWriter.DISABLED_WritesUntilKilled"),
                QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(writer.waitForStarted());
  int acknowledged = 0;
  QByteArray pending;
  // Waits for 2,000 committed rows, which is 200 transactions. It also ends if the child stops by
  // itself, which the check after the loop then reports.
  while (acknowledged < 2000 && writer.state() == QProcess::Running) {
    writer.waitForReadyRead(5000);
    pending += writer.readAllStandardOutput();
    const QList<QByteArray> lines = pending.split('\n');
    // The last piece may be a line still being written. "1990\n20" gives 1990 now and keeps "20",
    // which the next read completes to 2000.
    pending = lines.last();
    // Stops before that last piece. Lines that do not begin with a digit are GoogleTest's own
    // output from the child.
    for (int i = 0; i + 1 < lines.size(); ++i)
      if (!lines[i].isEmpty() && lines[i].at(0) >= '0' && lines[i].at(0) <= '9') acknowledged = lines[i].toInt();
  }
  writer.kill();  // SIGKILL, in the middle of a transaction more often than not
  // The child must be gone, and its hold on the file with it, before the file is moved.
  writer.waitForFinished();
  ASSERT_GE(acknowledged, 2000) << writer.readAllStandardError().constData();
  // A killed process cannot close its connection, so the journal is still there and may hold
  // commits the file itself lacks.
  EXPECT_TRUE(QFileInfo::exists(path() + QStringLiteral("-wal")));

  // The journal moves with the file, so nothing committed is left behind.
  Database::MoveDatabaseFile(path(), path("Moved.mdb"));
  EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
  EXPECT_FALSE(QFileInfo::exists(path("Moved.mdb") + QStringLiteral("-wal")));
  Database db = Database::Open(path("Moved.mdb"));
  EXPECT_EQ(db.CheckIntegrity(), QStringLiteral("ok"));
  const qint64 rows = db.OpenRecordset(QStringLiteral("Callsigns")).RecordCount();
  // More rows than acknowledged are possible: the child may have committed again after the last
  // number was read.
  EXPECT_GE(rows, acknowledged);
  EXPECT_EQ(rows % 10, 0) << "a transaction came back in part";
}

TEST_F(DatabaseFile, CreateIgnoresTheJournalOfAnEarlierFile) {
  {
    Database db = Database::Create(path());
    db.CreateTable(Callsigns());
  }
  // A journal left behind by an earlier file of that name must not be replayed into the new one.
  ASSERT_TRUE(QFile::copy(path(), path("Old.mdb")));
  // Only the database itself goes. The journal written next stands at the name SQLite would look
  // for beside the new file.
  QFile::remove(path());
  {
    QFile wal(path() + QStringLiteral("-wal"));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write(QByteArray(4096, 'w'));
  }
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  EXPECT_EQ(db.CheckIntegrity(), QStringLiteral("ok"));
  EXPECT_EQ(db.OpenRecordset(QStringLiteral("Callsigns")).RecordCount(), 0);
}

}  // namespace
