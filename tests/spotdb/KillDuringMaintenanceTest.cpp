#include "SpotDbTesting.h"

#include "spotdb/SpotDatabaseFiles.h"

#include <QProcess>
#include <QThread>

using namespace spotdb_testing;
using namespace SpotDatabaseModule;

namespace {

constexpr int kEntries = 20000;

class KillDuringMaintenance : public SpotDbTest {
 protected:
  // Runs the operation in a child process and kills it after `ms`.
  void RunAndKill(const char* operation, int ms) {
    QProcess child;
    child.start(QStringLiteral(SPOTDB_KILL_HELPER),
                {home_->programFolder(), QString::fromLatin1(operation), QString::number(kEntries)});
    ASSERT_TRUE(child.waitForStarted(5000));
    // "ready" may already be buffered when the wait starts.
    while (!child.canReadLine()) ASSERT_TRUE(child.waitForReadyRead(10000));
    QThread::msleep(ms);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(5000));
  }

  // The indexes of every entry the file opens with.
  std::vector<int> OpenedIndexes() {
    OpenSpotDatabase(spotPath());
    std::vector<int> out;
    if (!SpotDatabaseOpen()) return out;
    Jet::Recordset r = SpotDatabase().OpenRecordset(QStringLiteral("SELECT [Index] FROM Spots ORDER BY [Index]"),
                                                    Jet::RecordsetType::Snapshot);
    for (; !r.Eof(); r.MoveNext()) out.push_back(r.Value(0).toInt());
    CloseSpotDatabase();
    return out;
  }

  void Fill() {
    CloseSpotDatabase();
    for (const QString& f : {spotPath(), spotPath() + QStringLiteral(".new"), UncompactedSpotDatabasePathname()})
      Jet::Database::DeleteDatabaseFile(f);
    ASSERT_TRUE(CreateSpotDatabase(spotPath()));
    std::vector<Entry> entries;
    for (int i = 1; i <= kEntries; ++i) entries.push_back({QStringLiteral("K%1").arg(i), 40000.0 + i, {}, i});
    Insert(spotPath(), entries);
  }

  const int delays[6] = {20, 80, 150, 240, 350, 500};
};

TEST_F(KillDuringMaintenance, CompactionLeavesEveryEntry) {
  Fill();
  for (int ms : delays) {
    SCOPED_TRACE(ms);
    RunAndKill("compact", ms);
    const std::vector<int> indexes = OpenedIndexes();
    ASSERT_EQ(indexes.size(), static_cast<size_t>(kEntries)) << QDir(databases()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(indexes.front(), 1);
    EXPECT_EQ(indexes.back(), kEntries);
  }
}

TEST_F(KillDuringMaintenance, PruneLeavesEveryEntryItKeeps) {
  for (int ms : delays) {
    SCOPED_TRACE(ms);
    Fill();
    RunAndKill("prune", ms);
    const std::vector<int> indexes = OpenedIndexes();
    ASSERT_GE(indexes.size(), static_cast<size_t>(kEntries / 2));
    // The newest half is what the prune keeps; every one of them is there.
    std::vector<int> newest(indexes.end() - kEntries / 2, indexes.end());
    EXPECT_EQ(newest.front(), kEntries / 2 + 1);
    EXPECT_EQ(newest.back(), kEntries);
  }
}

TEST_F(KillDuringMaintenance, ClearLeavesAllOrNothing) {
  Fill();
  for (int ms : delays) {
    SCOPED_TRACE(ms);
    RunAndKill("clear", ms);
    const size_t entries = OpenedIndexes().size();
    EXPECT_TRUE(entries == 0 || entries == static_cast<size_t>(kEntries)) << entries;
    EXPECT_TRUE(SpotDatabaseFiles::FileExists(spotPath()));
    // An old file the kill kept from being freed goes with the next open.
    EXPECT_TRUE(discardedNamesGone());
  }
}

}  // namespace
