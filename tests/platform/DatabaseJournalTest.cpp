#include "ErrorOf.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"
#include "support/ReadOnlyFile.h"
#include "support/SQLiteFiles.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Jet::Database;
using Jet::FieldDef;
using Jet::TableDef;
using jet_testing::ErrorOf;

namespace {

// A file in the write-ahead journal, and the journal files a reader that may
// not write it leaves: what a run as another user finds.
class DatabaseJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    TableDef t;
    t.name = QStringLiteral("Calls");
    t.fields = {FieldDef::Text(QStringLiteral("Callsign"), 16)};
    Database db = Database::Create(path());
    db.CreateTable(t);
    db.Execute(QStringLiteral("INSERT INTO Calls (Callsign) VALUES ('K1ABC')"));
  }
  QString path() const { return dir_.filePath(QStringLiteral("Spots.mdb")); }
  QString wal() const { return path() + QStringLiteral("-wal"); }
  QString shm() const { return path() + QStringLiteral("-shm"); }
  bool journalLeft() const { return QFile::exists(wal()) || QFile::exists(shm()); }

  // SQLite's own reader of a file it may not write, as an earlier run was.
  ::testing::AssertionResult leaveReadersJournal() const {
    testing_support::ReadOnlyFile locked(path());
    if (!testing_support::ReadOnFile(path(), "SELECT count(*) FROM Calls") || !journalLeft()) return ::testing::AssertionFailure() << "the reader left no journal";
    return ::testing::AssertionSuccess();
  }

  QTemporaryDir dir_;
};

}  // namespace

// A file this process may not write is read through journal files it makes
// itself; they go with the last connection on it, not with the first.
TEST_F(DatabaseJournal, AReaderOfAFileItMayNotWriteLeavesNoJournalBehind) {
  if (testing_support::RanUnprivileged()) return;
  testing_support::ReadOnlyFile locked(path());
  auto first = std::make_unique<Database>(Database::Open(path()));
  Database second = Database::Open(path(), {.readOnly = true});
  EXPECT_TRUE(first->readOnly());
  EXPECT_EQ(first->OpenRecordset(QStringLiteral("Calls")).RecordCount(), 1);
  EXPECT_EQ(second.OpenRecordset(QStringLiteral("Calls")).RecordCount(), 1);
  ASSERT_TRUE(QFile::exists(shm()));
  first->Close();
  first.reset();
  EXPECT_TRUE(QFile::exists(shm())) << "removed under a connection still reading";
  EXPECT_EQ(second.OpenRecordset(QStringLiteral("Calls")).RecordCount(), 1);
  second.Close();
  EXPECT_FALSE(journalLeft());
}

// Journal files an earlier reader left in a folder of another's, which this
// process may neither write nor remove, make the file read-only: a write is
// refused at once, and the journal file is named. Once they can be written
// the file is written as ever.
TEST_F(DatabaseJournal, AJournalThisProcessMayNotWriteOpensTheFileReadOnly) {
  if (testing_support::RanUnprivileged()) return;
  ASSERT_TRUE(leaveReadersJournal());
  {
    testing_support::ReadOnlyFile lockedWal(wal());
    testing_support::ReadOnlyFile lockedShm(shm());
    testing_support::ReadOnlyFolder lockedFolder(dir_.path());
    EXPECT_EQ(Database::UnwritableFile(path()), wal());
    Database db = Database::Open(path());
    EXPECT_TRUE(db.readOnly());
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Calls")).RecordCount(), 1);
    EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Calls (Callsign) VALUES ('G4XYZ')")); }),
              Common::kDatabaseReadOnly);
  }
  EXPECT_TRUE(Database::UnwritableFile(path()).isEmpty());
  Database db = Database::Open(path());
  EXPECT_FALSE(db.readOnly());
  db.Execute(QStringLiteral("INSERT INTO Calls (Callsign) VALUES ('G4XYZ')"));
  EXPECT_EQ(db.OpenRecordset(QStringLiteral("Calls")).RecordCount(), 2);
}

// Journal files left empty by a reader, that nobody holds, are no journal to
// keep: a writer that may remove them opens the file for writing.
TEST_F(DatabaseJournal, AnIdleEmptyJournalLeftByAReaderIsRemovedByTheNextWriter) {
  if (testing_support::RanUnprivileged()) return;
  ASSERT_TRUE(leaveReadersJournal());
  Database db = Database::Open(path());
  EXPECT_FALSE(db.readOnly());
  db.Execute(QStringLiteral("INSERT INTO Calls (Callsign) VALUES ('G4XYZ')"));
  db.Close();
  EXPECT_FALSE(journalLeft());
}

namespace {

// Commits that leave about 4,500 pages in the journal, fewer than a commit
// copies into the file itself.
void WriteManyPages(Database& db) {
  TableDef t;
  t.name = QStringLiteral("Notes");
  t.fields = {FieldDef::Of(QStringLiteral("Body"), Jet::FieldType::Memo)};
  db.CreateTable(t);
  const QString body(3000, QLatin1Char('x'));
  for (int batch = 0; batch < 4; ++batch) {
    Jet::Transaction tx(db);
    for (int i = 0; i < 1100; ++i) db.Execute(QStringLiteral("INSERT INTO Notes (Body) VALUES (?)"), {body});
    tx.Commit();
  }
}

}  // namespace

// A journal past 4,000 pages is copied into the file by a worker, with
// no further commit asking for it: the commits that filled it never wait for
// those writes and their sync.
TEST_F(DatabaseJournal, ALongJournalIsCopiedIntoTheFileWithoutAnotherCommit) {
  Database db = Database::Open(path());
  const qint64 before = QFileInfo(path()).size();
  WriteManyPages(db);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path()).size() > before + 12 * 1000 * 1000; }, 10000))
      << "the file holds " << QFileInfo(path()).size() << " bytes";
  db.Close();
  EXPECT_FALSE(journalLeft());
  EXPECT_EQ(Database::Open(path()).OpenRecordset(QStringLiteral("Notes")).RecordCount(), 4400);
}

// A close waits for the worker's copy: otherwise the worker's connection
// could be the file's last, and a compaction straight after the close would
// find the file in use.
TEST_F(DatabaseJournal, ACompactionStraightAfterALongJournalFindsTheFileFree) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const QString copy = dir_.filePath(QStringLiteral("Compacted%1.mdb").arg(round));
    {
      Database db = Database::Open(path());
      if (round > 0) db.DropTable(QStringLiteral("Notes"));
      WriteManyPages(db);
      db.Close();
    }
    EXPECT_EQ(ErrorOf([&] { Database::CompactDatabase(path(), copy); }), 0);
    EXPECT_EQ(Database::Open(copy).OpenRecordset(QStringLiteral("Notes")).RecordCount(), 4400);
  }
}
