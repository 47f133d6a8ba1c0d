/*
 * Runs prepared statements against a Spots table that is built anew for each test in a temporary
 * directory. Insert and Newest make the writing and reading statements most tests share, and Add
 * binds a whole row and runs it. Parameters count from 1 but result fields from 0. Step returns
 * true while it stands on a row and false when the run is over, after which the same statement can
 * be bound and run again. Refusals are caught by ErrorOf and compared with the engine's error
 * numbers. The later tests tie statements to the transaction and the open state of their database.
 */
#include "ErrorOf.h"
#include "platform/Database.h"
#include "platform/PreparedStatement.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using Jet::Database;
using Jet::FieldDef;
using Jet::FieldType;
using Jet::IndexDef;
using Jet::PreparedStatement;
using jet_testing::ErrorOf;

namespace {

class Prepared : public ::testing::Test {
 protected:
  // Builds both tables before each test body, so a test starts without rows and its counts include
  // only what it wrote itself.
  void SetUp() override {
    db_ = Database::Create(path());
    Jet::TableDef t;
    t.name = QStringLiteral("Spots");
    // Notes holds 8 characters: "LONGNOTE" fills it exactly, while the 13 of "TOO LONG NOTE" must
    // be refused.
    t.fields = {FieldDef::Text(QStringLiteral("Callsign"), 13), FieldDef::Text(QStringLiteral("Notes"), 8),
                FieldDef::Of(QStringLiteral("LastTime"), FieldType::DateTime),
                FieldDef::Of(QStringLiteral("Frequency"), FieldType::Double),
                FieldDef::Of(QStringLiteral("Index"), FieldType::Long)};
    // The field compared for equality comes first and the sorted one second, which is the shape of
    // Newest's WHERE and ORDER BY.
    t.indexes = {Jet::IndexDef{QStringLiteral("CallsignLastTime"),
                               {{QStringLiteral("Callsign"), false}, {QStringLiteral("LastTime"), false}}}};
    db_.CreateTable(t);
    Jet::TableDef other;
    // Holds no rows; it is there so that a SELECT on Spots has a second table to reach for and be
    // refused.
    other.name = QStringLiteral("Secrets");
    other.fields = {FieldDef::Text(QStringLiteral("Callsign"), 13)};
    db_.CreateTable(other);
  }
  QString path() const { return dir_.filePath(QStringLiteral("Spots.mdb")); }
  // Parameters 1 to 5 follow the field list. Index stands in brackets because it is a reserved
  // word in the engine's SQL.
  PreparedStatement Insert() {
    return PreparedStatement(db_, QStringLiteral("INSERT INTO Spots (Callsign, Notes, LastTime, Frequency, [Index]) "
                                                 "VALUES (?, ?, ?, ?, ?)"));
  }
  // An invalid QVariant as notes stores Null, while an empty QString stores an empty text.
  // Frequency is derived from index, so index 1 gives 14001. The final Step must be false because
  // an INSERT yields no row.
  void Add(PreparedStatement& insert, const QString& call, const QVariant& notes, double time, int index) {
    insert.BindText(1, call);
    insert.Bind(2, notes);
    insert.BindDouble(3, time);
    insert.BindDouble(4, 14000 + index);
    insert.BindInt(5, index);
    EXPECT_FALSE(insert.Step());
  }
  // Callers read the result by ordinal: 0 is LastTime, 1 is Notes, 2 is Index. Changing the field
  // list means changing those numbers too.
  PreparedStatement Newest() {
    return PreparedStatement(
        db_, QStringLiteral("SELECT LastTime, Notes, [Index] FROM Spots WHERE Callsign = ? ORDER BY LastTime DESC"));
  }
  // Declared before db_ so that it is destroyed after it: the database goes first, then the
  // directory with its file.
  QTemporaryDir dir_;
  Database db_;
};

// The road of a spot: the callsign's entries newest first, each run with a
// new value bound, seeing rows written since the last run, through the
// statement itself or a recordset.
TEST_F(Prepared, ASelectStepsThroughTheRowsOfEachRunInItsOrder) {
  PreparedStatement insert = Insert();
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("CQ"), 1.0, 1);
  Add(insert, QStringLiteral("K1XYZ"), QVariant(), 2.0, 2);
  Add(insert, QStringLiteral("dl1abc"), QString(), 3.0, 3);
  PreparedStatement newest = Newest();
  ASSERT_EQ(newest.FieldCount(), 3);
  // Steps to the end of the run, which leaves the statement ready for the next binding without a
  // Reset.
  const auto run = [&](const QString& call) {
    QList<int> indexes;
    newest.BindText(1, call);
    while (newest.Step()) indexes << int(newest.Int(2));
    return indexes;
  };
  EXPECT_EQ(run(QStringLiteral("DL1ABC")), (QList<int>{3, 1}));  // without regard to case, as the engine compares
  EXPECT_EQ(run(QStringLiteral("K1XYZ")), QList<int>{2});
  EXPECT_EQ(run(QStringLiteral("G0AAA")), QList<int>{});

  // Writes a row past the statements. With time 5.0 it must come ahead of row 2, at 2.0, in the
  // next run.
  Jet::Recordset rs = db_.OpenRecordset(QStringLiteral("Spots"));
  rs.AddNew();
  rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("K1XYZ"));
  rs.SetValue(QStringLiteral("LastTime"), 5.0);
  rs.SetValue(QStringLiteral("Index"), 4);
  rs.Update();
  EXPECT_EQ(run(QStringLiteral("K1XYZ")), (QList<int>{4, 2}));
  // Time 6.0 puts row 5 in front. The table now holds four rows from Add and one from the
  // recordset, the 5 counted below.
  Add(insert, QStringLiteral("K1XYZ"), QStringLiteral("TEST"), 6.0, 5);
  EXPECT_EQ(run(QStringLiteral("K1XYZ")), (QList<int>{5, 4, 2}));
  // A table recordset's cached count sees the statement's writes.
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table).RecordCount(), 5);
}

TEST_F(Prepared, FieldsReadWithTheirTypesNullApartFromEmpty) {
  PreparedStatement insert = Insert();
  Add(insert, QStringLiteral("DL1ABC"), QVariant(), 1.5, 1);
  Add(insert, QStringLiteral("DL1ABC"), QString(), 2.5, 2);
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("Grüße"), 3.5, 3);
  PreparedStatement st(db_, QStringLiteral("SELECT Notes, LastTime, [Index], Frequency FROM Spots ORDER BY [Index]"));
  // A field cannot be read before the first Step, just as it cannot after the last one.
  EXPECT_EQ(ErrorOf([&] { st.Text(0); }), Common::kNoCurrentRecord);
  ASSERT_TRUE(st.Step());
  EXPECT_TRUE(st.IsNull(0));
  // Text gives an empty string for Null as well, so IsNull or Value is needed to tell the two
  // apart.
  EXPECT_EQ(st.Text(0), QStringLiteral(""));
  EXPECT_FALSE(st.Value(0).isValid());
  EXPECT_DOUBLE_EQ(st.Double(1), 1.5);
  EXPECT_EQ(st.Value(2), QVariant(1));
  EXPECT_EQ(st.Value(3), QVariant(14001.0));
  ASSERT_TRUE(st.Step());
  EXPECT_FALSE(st.IsNull(0));
  EXPECT_EQ(st.Value(0), QVariant(QStringLiteral("")));
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Text(0), QStringLiteral("Grüße"));
  // The four fields have ordinals 0 to 3, so 4 is the first one out of range.
  EXPECT_EQ(ErrorOf([&] { st.Text(4); }), Common::kFieldNotFound);
  EXPECT_FALSE(st.Step());
  EXPECT_EQ(ErrorOf([&] { st.Text(0); }), Common::kNoCurrentRecord);
}

// Each bound text is read where it was converted: a shorter text bound after
// a longer one, and a parameter bound once and kept, read as bound.
TEST_F(Prepared, BoundValuesStayUntilBoundAgain) {
  PreparedStatement update(db_, QStringLiteral("UPDATE Spots SET Notes = ? WHERE Callsign = ?"));
  PreparedStatement insert = Insert();
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("LONGNOTE"), 1, 1);
  Add(insert, QStringLiteral("K1XYZ"), QStringLiteral("LONGNOTE"), 1, 2);
  update.BindText(1, QStringLiteral("UP"));
  update.BindText(2, QStringLiteral("DL1ABC"));
  EXPECT_FALSE(update.Step());
  EXPECT_EQ(update.RecordsAffected(), 1);
  // Only parameter 2 is bound again, so "UP" must survive from the first run. The new call has 5
  // characters after one of 6; a leftover character would make the WHERE miss its row.
  update.BindText(2, QStringLiteral("K1XYZ"));
  EXPECT_FALSE(update.Step());
  PreparedStatement notes(db_, QStringLiteral("SELECT Notes FROM Spots ORDER BY [Index]"));
  QStringList read;
  while (notes.Step()) read << notes.Text(0);
  EXPECT_EQ(read, (QStringList{QStringLiteral("UP"), QStringLiteral("UP")}));
  // Reports the last write alone: 1 for the second UPDATE, although two rows changed in all and a
  // SELECT has run since.
  EXPECT_EQ(db_.RecordsAffected(), 1);
}

TEST_F(Prepared, RefusalsRaiseTheEnginesNumbersAndWriteNothing) {
  PreparedStatement insert = Insert();
  struct Case {
    const char* what;
    // Held as a function so that the refusal is raised inside ErrorOf in the loop, not while the
    // array is being built.
    std::function<void()> call;
    // An unknown field is expected as too few parameters, because the engine takes a name it can't
    // resolve for a parameter.
    int number;
  } cases[] = {
      {"a text longer than its field", [&] { Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("TOO LONG NOTE"), 1, 1); },
       Common::kFieldTooSmall},
      {"a parameter beyond the text's", [&] { insert.BindInt(6, 1); }, Common::kInvalidArgument},
      {"parameter 0", [&] { insert.BindNull(0); }, Common::kInvalidArgument},
      {"a statement that is not prepared", [&] { PreparedStatement(db_, QStringLiteral("DROP TABLE Spots")); },
       Common::kInvalidOperation},
      {"an unknown field", [&] { PreparedStatement(db_, QStringLiteral("SELECT Nothing FROM Spots")); },
       Common::kTooFewParameters},
      {"another table read by a SELECT", [&] {
         // The refusal comes from making the statement; Step is not reached.
         PreparedStatement(db_, QStringLiteral("SELECT Callsign FROM Spots WHERE Callsign IN (SELECT Callsign FROM Secrets)"));
       }, Common::kNoReadPermission},
      {"a statement never made", [&] { PreparedStatement().Step(); }, Common::kObjectInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.number) << c.what;
  // Opening Spots also shows that the refused DROP left the table in place.
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("Spots")).RecordCount(), 0);
  // A value pasted into a parameter stays a value.
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("CQ"), 1, 1);
  PreparedStatement newest = Newest();
  // One row exists by now. Were this text spliced into the SQL, its Or would match that row and
  // Step would return true.
  newest.BindText(1, QStringLiteral("x' OR '1'='1"));
  EXPECT_FALSE(newest.Step());
  db_.Close();
  Database reader = Database::Open(path(), {.readOnly = true});
  // On a read-only connection a write is refused when it is prepared, while the SELECT below is
  // made and run as usual.
  EXPECT_EQ(ErrorOf([&] { PreparedStatement(reader, QStringLiteral("DELETE FROM Spots")); }), Common::kDatabaseReadOnly);
  PreparedStatement read(reader, QStringLiteral("SELECT Callsign FROM Spots"));
  EXPECT_TRUE(read.Step());
}

// A rollback takes back what the statement wrote in the transaction; a
// commit keeps it, and a run left half-way does not hold the commit off.
TEST_F(Prepared, WritesJoinTheDatabasesTransaction) {
  PreparedStatement insert = Insert();
  PreparedStatement newest = Newest();
  {
    // Leaves its block without a Commit, so its destructor rolls the insert back and Newest finds
    // nothing.
    Jet::Transaction t(db_);
    Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("CQ"), 1, 1);
  }
  newest.BindText(1, QStringLiteral("DL1ABC"));
  EXPECT_FALSE(newest.Step());
  Jet::Transaction t(db_);
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("CQ"), 1, 1);
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("CQ"), 2, 2);
  // Two rows match and only one is stepped to, so this run is still open when Commit is called.
  EXPECT_TRUE(newest.Step());
  t.Commit();
  newest.Reset();
  db_.Close();
  // A new connection does the counting, so the two rows must have reached the file.
  EXPECT_EQ(Database::Open(path()).OpenRecordset(QStringLiteral("Spots")).RecordCount(), 2);
}

// Closing the database voids its statements and lets go of the file, which
// another connection may then hold alone; a statement of the file opened
// again is made again.
TEST_F(Prepared, ClosingTheDatabaseVoidsItsStatements) {
  PreparedStatement insert = Insert();
  PreparedStatement newest = Newest();
  Add(insert, QStringLiteral("DL1ABC"), QStringLiteral("CQ"), 1, 1);
  newest.BindText(1, QStringLiteral("DL1ABC"));
  // Leaves the SELECT standing on a row, so that Close has to deal with an unfinished run.
  ASSERT_TRUE(newest.Step());
  db_.Close();
  EXPECT_FALSE(insert.isOpen());
  EXPECT_FALSE(newest.isOpen());
  EXPECT_EQ(ErrorOf([&] { insert.Step(); }), Common::kObjectInvalid);
  EXPECT_EQ(ErrorOf([&] { newest.Text(0); }), Common::kObjectInvalid);
  {
    // The block ends the exclusive hold before the file is opened again below.
    Database alone = Database::Open(path(), {.exclusive = true});
    EXPECT_EQ(alone.OpenRecordset(QStringLiteral("Spots")).RecordCount(), 1);
  }
  db_ = Database::Open(path());
  // Opening the file again does not revive the old statement; a new one has to be assigned in its
  // place.
  newest = Newest();
  newest.BindText(1, QStringLiteral("dl1abc"));
  EXPECT_TRUE(newest.Step());
  EXPECT_DOUBLE_EQ(newest.Double(0), 1.0);
}

}  // namespace
