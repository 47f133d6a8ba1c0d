#include "ProgramRun.h"

#include "common/Settings.h"
#include "reference/CallGridDatabaseModule.h"
#include "reference/MemberDatabases.h"
#include "reference/OverrideModule.h"
#include "reference/POTADatabaseModule.h"
#include "reference/RDADatabaseModule.h"
#include "reference/RefDataBuilder.h"
#include "reference/SOTADatabaseModule.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/ReadOnlyFile.h"
#include "support/SQLiteFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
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
  if (testing_support::RanUnprivileged()) return;
  {
    testing_support::ReadOnlyFile readOnly(spotPath());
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

// A kill during a compaction, a prune or a clear leaves what it was writing
// beside the spot database, as large as the database: the copy's work file,
// or the whole copy that had yet to take the database's place. The next start
// takes each away with its journal, and records into the database as before.
TEST_F(StorageRunTest, TheCopyAKilledCompactionWasWritingGoesAtTheNextStart) {
  ASSERT_TRUE(startShowing({"DL1ABC"}));
  stop();
  const struct {
    const char* left;  // beside Spots.mdb
    const char* call;  // recorded by the next start
  } cases[] = {
      {".new.compacting", "VK2DEF"},  // killed while the copy was written
      {".new", "JA1XYZ"},             // killed after the copy was whole, before it took the database's place
  };
  const auto left = [&] { return QDir(databases()).entryList({QStringLiteral("Spots.mdb.new*")}, QDir::Files); };
  qint64 entries = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    const QString work = spotPath() + QLatin1String(c.left);
    ASSERT_TRUE(QFile::copy(spotPath(), work));
    ASSERT_TRUE(testing_support::ExecuteOnFile(work, "PRAGMA journal_mode = PERSIST; UPDATE Spots SET Notes = 'copy'"));
    ASSERT_TRUE(QFile::exists(work + QStringLiteral("-journal")));
    ASSERT_TRUE(startShowing({c.call}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 5000)) << left().join(u' ').toStdString();
    EXPECT_EQ(SpotDatabaseModule::SpotRecordset().RecordCount(), ++entries);
    EXPECT_EQ(home_->readLog().count(QStringLiteral("an unfinished replacement of")), entries - 2);
    stop();
    QFile::remove(work);
    QFile::remove(work + QStringLiteral("-journal"));
  }
}

// Journal files an earlier run left that this run may not write: told as a
// read-only database, naming the journal file, instead of every spot failing
// on its own.
TEST_F(StorageRunTest, AReadOnlyJournalLeftBesideTheSpotDatabaseIsToldAtStart) {
  if (testing_support::RanUnprivileged()) return;
  {
    testing_support::ReadOnlyFile readOnly(spotPath());
    ASSERT_TRUE(testing_support::ReadOnFile(spotPath(), "SELECT count(*) FROM Spots"));  // as SQLite's own reader leaves them
  }
  ASSERT_TRUE(QFile::exists(wal()) && QFile::exists(shm()));
  // Not empty, as a run that ended while writing left it: no idle journal to remove.
  ASSERT_TRUE(testing_support::AppendBytes(wal(), QByteArray(32, '\0')));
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

// The entity-lookup application's other databases are read only too: a run
// that looks spots up in them opens each without a write, so none changes
// its journal mode (bytes 18 and 19 of the header) or any byte, and none is
// left with journal files beside it.
TEST_F(StorageRunTest, ARunChangesNothingInTheReferenceDatabasesItReads) {
  using Kind = ReferenceDatabases::Kind;
  const QString members = home_->path() + QStringLiteral("/members.txt");
  {
    QFile list(members);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("DL1ABC\nJA1XYZ\n");
  }
  const struct {
    Kind kind;
    const char* file;
    const char* section;  // of the entity-lookup application's settings naming the file; none for USAP.mdb
    const char* key;
  } cases[] = {
      {Kind::LotW, "LotW.mdb", "LotWDatabase", "LotWDatabasePathname"},
      {Kind::eQSL, "eQSLAG.mdb", "eQSLDatabase", "eQSLDatabasePathname"},
      {Kind::CallGrid, "USAP.mdb", nullptr, nullptr},
      {Kind::Override, "Overrides.mdb", "OverrideDatabase", "OverrideDatabasePathname"},
      {Kind::RDA, "RDA.mdb", "RDADatabase", "RDADatabasePathname"},
      {Kind::POTA, "POTA.mdb", "POTADatabase", "POTADatabasePathname"},
      {Kind::SOTA, "SOTA.mdb", "SOTADatabase", "SOTADatabasePathname"},
  };
  QMap<QString, QByteArray> before;
  for (const auto& c : cases) {
    const QString path = databases() + QLatin1Char('/') + QLatin1String(c.file);
    // As the reference data tool writes them.
    const RefDataBuilder::Outcome made = c.kind == Kind::LotW || c.kind == Kind::eQSL
                                             ? RefDataBuilder::BuildMemberDatabase(c.kind, members, path)
                                             : RefDataBuilder::CreateEmptyDatabase(c.kind, path);
    ASSERT_TRUE(made.ok) << c.file << ": " << made.error.toStdString();
    if (c.section)
      Common::SaveSetting(QStringLiteral("Orlisk"), QLatin1String(c.section), QLatin1String(c.key), path);
    before.insert(path, testing_support::FileBytes(path));
  }
  ASSERT_TRUE(startShowing({"DL1ABC", "JA1XYZ", "UA3ABC", "W1AW"}));
  const bool open[] = {SpotDatabaseModule::LotWOpen(),
                       SpotDatabaseModule::eQSLOpen(),
                       CallGridDatabaseModule::GetCallGridDatabaseOpen(),
                       OverrideModule::GetOverrideDatabaseOpen(),
                       RDADatabaseModule::GetRDADatabaseOpen(),
                       POTADatabaseModule::GetPOTADatabaseOpen(),
                       SOTADatabaseModule::GetSOTADatabaseOpen()};
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(open[i]) << cases[i].file << " was not read";
  stop();
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const QByteArray after = testing_support::FileBytes(it.key());
    ASSERT_GT(after.size(), 20);
    EXPECT_EQ(after.mid(18, 2).toHex(), it.value().mid(18, 2).toHex());
    EXPECT_TRUE(after == it.value());
    EXPECT_FALSE(QFile::exists(it.key() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(it.key() + QStringLiteral("-shm")));
  }
}
