#include "ProgramRun.h"

#include "spotdb/SpotDatabaseStore.h"
#include "support/ReadOnlyFile.h"
#include "support/SQLiteFiles.h"

#include <QFile>
#include <QTest>

#include <optional>

namespace {

// The program's start on the databases of its folder as the operator or an
// earlier run left them.
class StorageRunTest : public ProgramRun {
 protected:
  QString wal() const { return spotPath() + QStringLiteral("-wal"); }
  QString shm() const { return spotPath() + QStringLiteral("-shm"); }
  QString entityPath() const { return databases() + QStringLiteral("/DXCC.mdb"); }
  // The boxes shown about the spot database.
  QStringList spotDatabaseMessages() const { return messages_.filter(QStringLiteral("Spot Database")); }
  // The start-up with its boxes caught, then a spot queued, and time for it to be recorded or refused.
  ::testing::AssertionResult startAndQueueASpot() {
    catchMessages();
    if (::testing::AssertionResult started = start(); !started) return started;
    enqueueSpot(QStringLiteral("JA1XYZ"));
    QTest::qWait(2500);
    return ::testing::AssertionSuccess();
  }
};

}  // namespace

// A spot database this run may not write: the operator is told once, and the
// run leaves no journal files that would hold off the next run once the file
// can be written; that run records.
TEST_F(StorageRunTest, ARunOnAReadOnlySpotDatabaseLeavesNothingThatHoldsOffTheNext) {
  {
    testing_support::ReadOnlyFile readOnly(spotPath());
    if (!readOnly.Ok()) GTEST_SKIP() << "no way to make a file read-only here";
    ASSERT_TRUE(startAndQueueASpot());
    ASSERT_EQ(spotDatabaseMessages().size(), 1) << messages_.join(u'\n').toStdString();
    EXPECT_TRUE(spotDatabaseMessages()[0].endsWith(QStringLiteral(" cannot be written (it is read-only); spots will not be collected")));
    stop();
    EXPECT_FALSE(QFile::exists(wal()));
    EXPECT_FALSE(QFile::exists(shm()));
  }
  messages_.clear();
  ASSERT_TRUE(startShowing({"DL1ABC"}));
  EXPECT_TRUE(spotDatabaseMessages().isEmpty()) << messages_.join(u'\n').toStdString();
  stop();
}

// Journal files an earlier run left that this run may not write: told as a
// read-only database, naming the journal file, instead of every spot failing
// on its own.
TEST_F(StorageRunTest, AReadOnlyJournalLeftBesideTheSpotDatabaseIsToldAtStart) {
  {
    testing_support::ReadOnlyFile readOnly(spotPath());
    if (!readOnly.Ok()) GTEST_SKIP() << "no way to make a file read-only here";
    ASSERT_TRUE(testing_support::ReadOnFile(spotPath(), "SELECT count(*) FROM Spots"));  // as SQLite's own reader leaves them
  }
  ASSERT_TRUE(QFile::exists(wal()) && QFile::exists(shm()));
  testing_support::ReadOnlyFile lockedWal(wal()), lockedShm(shm());
  ASSERT_TRUE(startAndQueueASpot());
  ASSERT_EQ(spotDatabaseMessages().size(), 1) << messages_.join(u'\n').toStdString();
  EXPECT_EQ(spotDatabaseMessages()[0], QStringLiteral("The specified Spot Database File ") + spotPath() +
                              QStringLiteral(" cannot be written (its journal file ") + wal() +
                              QStringLiteral(" is read-only); spots will not be collected"));
  const QString log = home_->readLog();
  EXPECT_FALSE(log.contains(QStringLiteral("3027"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("Cannot update"))) << log.toStdString();
  stop();
}

// Another program's file where the spot database should be: one refusal, one
// log line, and no error of the open after it.
TEST_F(StorageRunTest, AForeignSpotDatabaseIsRefusedWithOneLine) {
  QFile::remove(spotPath());
  ASSERT_TRUE(testing_support::WriteForeignDatabase(spotPath()));
  ASSERT_TRUE(startAndQueueASpot());
  ASSERT_EQ(spotDatabaseMessages().size(), 1) << messages_.join(u'\n').toStdString();
  EXPECT_TRUE(spotDatabaseMessages()[0].endsWith(QStringLiteral(" is not a Spot Database; spots will not be collected")));
  const QString log = home_->readLog();
  EXPECT_EQ(log.count(QStringLiteral("is not a Spot Database")), 1) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("Unrecognized database format"))) << log.toStdString();
  stop();
}

// The entity database is reference data the program only reads: a run, its
// spots looked up in it, changes none of its bytes and leaves no journal.
TEST_F(StorageRunTest, ARunChangesNothingInTheEntityDatabase) {
  const QByteArray before = testing_support::FileBytes(entityPath());
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(startShowing({"DL1ABC", "JA1XYZ"}));
  stop();
  EXPECT_TRUE(testing_support::FileBytes(entityPath()) == before);
  EXPECT_FALSE(QFile::exists(entityPath() + QStringLiteral("-wal")));
  EXPECT_FALSE(QFile::exists(entityPath() + QStringLiteral("-shm")));
}
