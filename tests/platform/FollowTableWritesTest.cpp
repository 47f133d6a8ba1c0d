// Dynasets that follow the writes their database makes to their table with
// statements and other recordsets.

#include "ErrorOf.h"
#include "FailingWrites.h"
#include "WalkNr.h"
#include "platform/Database.h"
#include "platform/PreparedStatement.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using Jet::Database;
using Jet::FieldDef;
using Jet::FieldType;
using Jet::IndexDef;
using Jet::PreparedStatement;
using Jet::Recordset;
using Jet::RecordsetType;
using Jet::TableDef;

namespace {

using jet_testing::ErrorOf;

class FollowedWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = Database::Create(dir_.filePath(QStringLiteral("Spots.mdb")));
    TableDef t;
    t.name = QStringLiteral("Entries");
    t.fields = {FieldDef::Of(QStringLiteral("Nr"), FieldType::Long), FieldDef::Text(QStringLiteral("Mode"), 8)};
    t.indexes = {IndexDef::On(QStringLiteral("NrIndex"), QStringLiteral("Nr"), true)};
    db_.CreateTable(t);
    for (int nr = 1; nr <= 4; ++nr) insert(nr, nr % 2 ? "CW" : "SSB");
    spots_ = db_.OpenRecordset(QStringLiteral("Entries"));
    spots_.FollowTableWrites();
  }

  // A null mode stores Null.
  void insert(int nr, const char* mode) {
    db_.Execute(QStringLiteral("INSERT INTO Entries (Nr, Mode) VALUES (?, ?)"),
                {nr, mode ? QVariant(QString::fromLatin1(mode)) : QVariant()});
  }
  void remove(int nr) { db_.Execute(QStringLiteral("DELETE FROM Entries WHERE Nr = ?"), {nr}); }
  static QList<int> Walk(Recordset& rs) { return jet_testing::WalkNr(rs); }
  static bool Finds(Recordset& rs, int nr) { return rs.FindFirst(QStringLiteral("Nr = ?"), {nr}); }

  QTemporaryDir dir_;
  Database db_;
  Recordset spots_;
};

// Each way a row reaches the table besides the followed recordset.
TEST_F(FollowedWrites, RowsInsertedByAnyWriterComeInAtTheEndOfTheRecordsetAndItsClones) {
  const struct {
    const char* name;
    std::function<void(Database&)> write;  // adds Nr 9
  } writers[] = {
      {"a statement", [](Database& db) { db.Execute(QStringLiteral("INSERT INTO Entries (Nr, Mode) VALUES (9, 'CW')")); }},
      {"a prepared statement",
       [](Database& db) {
         PreparedStatement st(db, QStringLiteral("INSERT INTO Entries (Nr, Mode) VALUES (?, ?)"));
         st.BindInt(1, 9);
         st.BindText(2, u"CW");
         st.Step();
       }},
      {"a table recordset",
       [](Database& db) {
         Recordset t = db.OpenRecordset(QStringLiteral("Entries"), RecordsetType::Table);
         t.AddNew();
         t.SetValue(QStringLiteral("Nr"), 9);
         t.Update();
       }},
      {"another dynaset",
       [](Database& db) {
         Recordset d = db.OpenRecordset(QStringLiteral("SELECT * FROM Entries WHERE Mode = 'SSB'"));
         d.AddNew();
         d.SetValue(QStringLiteral("Nr"), 9);
         d.Update();
       }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    Recordset clone = spots_.Clone();
    Recordset unfollowed = db_.OpenRecordset(QStringLiteral("Entries"));
    ASSERT_FALSE(Finds(clone, 9));
    w.write(db_);
    EXPECT_EQ(spots_.RecordCount(), 5);
    EXPECT_TRUE(Finds(clone, 9));
    EXPECT_EQ(clone.AbsolutePosition(), 4);
    EXPECT_EQ(Walk(spots_), (QList<int>{1, 2, 3, 4, 9}));
    // A dynaset that does not follow keeps the rows it selected.
    EXPECT_EQ(unfollowed.RecordCount(), 4);
    EXPECT_FALSE(Finds(unfollowed, 9));
    remove(9);
    EXPECT_FALSE(Finds(clone, 9));
    EXPECT_EQ(Walk(spots_), (QList<int>{1, 2, 3, 4}));
  }
}

TEST_F(FollowedWrites, RowsDeletedElsewhereAreGoneAndRowsAddedThroughItselfComeOnce) {
  Recordset clone = spots_.Clone();
  ASSERT_TRUE(Finds(clone, 2));
  remove(2);
  // The current row of a clone reads as deleted, as one deleted through it.
  EXPECT_EQ(ErrorOf([&] { clone.Value(0); }), Common::kRecordIsDeleted);
  EXPECT_EQ(spots_.RecordCount(), 3);
  clone.MoveNext();
  EXPECT_EQ(clone.Value(QStringLiteral("Nr")).toInt(), 3);

  spots_.AddNew();
  spots_.SetValue(QStringLiteral("Nr"), 7);
  spots_.Update();
  EXPECT_EQ(Walk(clone), (QList<int>{1, 3, 4, 7}));

  // The newest row deleted and its rowid taken again by the next insert.
  remove(7);
  insert(8, "CW");
  EXPECT_EQ(Walk(clone), (QList<int>{1, 3, 4, 8}));
  EXPECT_EQ(spots_.RecordCount(), 4);

  // A whole table deleted at once, then a row added.
  db_.Execute(QStringLiteral("DELETE * FROM Entries"));
  EXPECT_EQ(spots_.RecordCount(), 0);
  EXPECT_TRUE(spots_.Eof());
  insert(10, "CW");
  EXPECT_EQ(Walk(clone), (QList<int>{10}));
}

TEST_F(FollowedWrites, AFilteredDynasetTakesInOnlyRowsThatMeetItsCondition) {
  spots_.SetFilter(QStringLiteral("Mode = 'CW'"));
  Recordset cw = spots_.OpenRecordset();
  cw.FollowTableWrites();
  insert(5, "SSB");
  insert(6, "CW");
  insert(7, nullptr);
  EXPECT_EQ(Walk(cw), (QList<int>{1, 3, 6}));
  // Many rows at once, one of them deleted again; the last one written meets the condition.
  for (int nr = 20; nr <= 60; ++nr) insert(nr, nr % 4 ? "SSB" : "CW");
  remove(40);
  EXPECT_EQ(Walk(cw), (QList<int>{1, 3, 6, 20, 24, 28, 32, 36, 44, 48, 52, 56, 60}));
  // The rows it holds stay whatever their fields become, as Jet's do.
  db_.Execute(QStringLiteral("UPDATE Entries SET Mode = 'SSB' WHERE Nr = 3"));
  EXPECT_TRUE(Finds(cw, 3));
  EXPECT_EQ(cw.RecordCount(), 13);
}

// Rows written close together and rows far apart in one take-in: runs of
// neighbouring rows and single rows between them.
TEST_F(FollowedWrites, RowsWrittenFarApartAndCloseTogetherAreTakenInAlike) {
  for (int nr = 5; nr <= 300; ++nr) insert(nr, "CW");
  ASSERT_EQ(spots_.RecordCount(), 300);
  QList<int> expected;
  for (int nr = 1; nr <= 300; ++nr) expected.append(nr);
  const auto drop = [&](int nr) {
    remove(nr);
    expected.removeOne(nr);
  };
  drop(1);
  drop(150);
  for (int nr = 100; nr < 142; nr += 3) drop(nr);  // 14 rows, three apart
  for (int nr = 200; nr < 260; nr += 3) drop(nr);  // 20 rows, three apart
  for (int nr = 261; nr < 300; nr += 9) drop(nr);  // 5 rows, nine apart
  drop(300);
  for (int nr = 301; nr <= 320; ++nr) {
    insert(nr, "CW");
    expected.append(nr);
  }
  EXPECT_EQ(Walk(spots_), expected);
}

// A COMMIT that fails writing (a full disk, a failing one) rolls its
// transaction back: the rows it wrote, taken in meanwhile, go again and the
// rows it deleted come back, as with a rollback.
TEST_F(FollowedWrites, RowsOfATransactionWhoseCommitFailedAreUndoneInTheRecordset) {
  jet_testing::FailingWrites::Install();
  spots_.Close();
  db_.Close();
  db_ = Database::Open(db_.path());
  spots_ = db_.OpenRecordset(QStringLiteral("Entries"));
  spots_.FollowTableWrites();
  const struct {
    const char* name;
    int error;
  } failures[] = {{"a full disk", SQLITE_FULL}, {"an I/O error", SQLITE_IOERR_WRITE}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    {
      Jet::Transaction tx(db_);
      insert(5, "CW");
      insert(6, "SSB");
      remove(1);
      ASSERT_EQ(Walk(spots_), (QList<int>{2, 3, 4, 5, 6}));
      jet_testing::FailingWrites failing(f.error);
      EXPECT_NE(ErrorOf([&] { tx.Commit(); }), 0);
    }
    EXPECT_EQ(db_.OpenRecordset(QStringLiteral("Entries")).RecordCount(), 4);
    EXPECT_EQ(spots_.RecordCount(), 4);
    EXPECT_EQ(Walk(spots_), (QList<int>{2, 3, 4, 1}));
    // Written again, the rows commit and stay.
    {
      Jet::Transaction tx(db_);
      insert(5, "CW");
      tx.Commit();
    }
    EXPECT_EQ(Walk(spots_), (QList<int>{2, 3, 4, 1, 5}));
    remove(5);
    spots_.Requery();
  }
}

TEST_F(FollowedWrites, RolledBackWritesAreUndoneInTheRecordset) {
  {
    Jet::Transaction tx(db_);
    insert(5, "CW");
    remove(1);
    EXPECT_EQ(Walk(spots_), (QList<int>{2, 3, 4, 5}));
    {
      Jet::Transaction inner(db_);
      insert(6, "CW");
      remove(2);
      EXPECT_EQ(Walk(spots_), (QList<int>{3, 4, 5, 6}));
    }
    // The savepoint rolled back: 6 gone, 2 back (at the end).
    EXPECT_EQ(Walk(spots_), (QList<int>{3, 4, 5, 2}));
  }
  EXPECT_EQ(spots_.RecordCount(), 4);
  EXPECT_TRUE(Finds(spots_, 1));
  EXPECT_FALSE(Finds(spots_, 5));
  // The rowid the rolled-back insert had is taken by the next one, once.
  insert(7, "CW");
  EXPECT_EQ(spots_.RecordCount(), 5);
  EXPECT_TRUE(Finds(spots_, 7));
  {
    Jet::Transaction tx(db_);
    insert(8, "CW");
    tx.Commit();
  }
  {
    Jet::Transaction tx(db_);
    insert(9, "CW");
    EXPECT_EQ(spots_.RecordCount(), 7);
  }
  EXPECT_EQ(spots_.RecordCount(), 6);
  EXPECT_TRUE(Finds(spots_, 8));
}

TEST_F(FollowedWrites, PositionsStayAndRequeryedRowsGoOnFollowing) {
  Recordset clone = spots_.Clone();
  clone.MoveLast();
  clone.MoveNext();
  ASSERT_TRUE(clone.Eof());
  insert(5, "CW");
  // After the last row stays after the last row; the new row is before it.
  EXPECT_TRUE(clone.Eof());
  clone.MovePrevious();
  EXPECT_EQ(clone.Value(QStringLiteral("Nr")).toInt(), 5);

  spots_.Requery();
  insert(6, "CW");
  EXPECT_EQ(Walk(spots_), (QList<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Walk(clone), (QList<int>{1, 2, 3, 4, 5, 6}));

  // Another connection's rows reach it only through a requery.
  Database other = Database::Open(db_.path());
  other.Execute(QStringLiteral("INSERT INTO Entries (Nr, Mode) VALUES (11, 'CW')"));
  EXPECT_EQ(spots_.RecordCount(), 6);
  spots_.Requery();
  EXPECT_EQ(spots_.RecordCount(), 7);

  // A table recordset shows the table live already.
  Recordset table = db_.OpenRecordset(QStringLiteral("Entries"), RecordsetType::Table);
  table.FollowTableWrites();
  insert(12, "CW");
  EXPECT_EQ(table.RecordCount(), 8);
}

}  // namespace
