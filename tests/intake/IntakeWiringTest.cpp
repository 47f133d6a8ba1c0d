#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "intake/IntakeWiring.h"

#include "IntakeFixture.h"
#include "common/MainWindowView.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "support/UnlinkedNeighbours.h"
#include "spotdb/SpotDatabaseMaintenance.h"

#include <QDir>
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedSpotStore.h"

namespace {

using namespace SpotDatabaseModule;

// Intake joined to a real spot database store, file and all.
class IntakeWiringTest : public IntakeTest {
 protected:
  void SetUp() override {
    // The base set-up goes first: it creates home_ and clears the options, the store and the main
    // window, so anything set before it would be lost.
    IntakeTest::SetUp();
    setClock(2026, 12, 14, 12, 34, 0);
    testing_support::UnlinkNeighbours();
    QDir().mkpath(home_->programFolder() + QStringLiteral("/Databases"));
    path = home_->programFolder() + QStringLiteral("/Databases/Spots.mdb");
    Options::Set(OptionKeys::SpotDatabasePathname, path);
    // Store::recordSpot calls this unchecked, and an empty std::function throws, so a recorder is
    // in place before intake gets the store.
    store.record = [this](SpotQueueEntry& s) { recorded << s.Callsign; };
    Intake::SetSpotStore(&store);
    window.test = this;
    Common::SetMainWindow(&window);
    IntakeWiring::ConnectSpotDatabase();
    SpotDatabaseModule::Initialize();
  }
  void TearDown() override {
    // The file lies inside the temporary home, so it is closed before the base tear-down releases
    // that home.
    CloseSpotDatabase();
    testing_support::UnlinkNeighbours();
    IntakeTest::TearDown();
  }
  static void enqueue(const char* call) {
    SpotQueueEntry e;
    e.Callsign = QLatin1String(call);
    e.Freq = local("14,025.0");
    // Time and date match the clock fixed in SetUp, so a queued spot has no age.
    e.SpotTime = QStringLiteral("1234Z");
    e.SpotDate = QStringLiteral("2026-12-14");
    e.Net = QStringLiteral("WSJTX");
    EnqueueSpot(e);
  }

  // The store's own file, with recording and the start of each slice given by the test.
  struct Store : UnlinkedSpotStore {
    std::function<void(SpotQueueEntry&)> record;
    std::function<void()> sliceBegins;
    void recordSpot(SpotQueueEntry& spot) override { record(spot); }
    void beginRecordingPass() override {
      if (sliceBegins) sliceBegins();
      UnlinkedSpotStore::beginRecordingPass();
    }
  };

  QString path;
  QStringList recorded;
  Store store;
  struct Window : UnlinkedMainWindow {
    IntakeWiringTest* test = nullptr;
    void terminate() override { ++test->terminations; }
  };

  int terminations = 0;
  Window window;
};

TEST_F(IntakeWiringTest, DequeueWaitsForTheSpotDatabaseToOpen) {
  enqueue("A1A");
  DequeueSpot();
  // The spot stays queued: the second pass records it without another enqueue.
  EXPECT_TRUE(recorded.isEmpty());
  ASSERT_TRUE(CreateSpotDatabase(path));
  OpenSpotDatabase(path);
  ASSERT_TRUE(SpotDatabaseOpen());
  DequeueSpot();
  EXPECT_EQ(recorded, QStringList{QStringLiteral("A1A")});
}

// A pass's spots reach the file in one commit, made before the pass ends.
TEST_F(IntakeWiringTest, EachSliceOfAPassWritesItsSpotsInOneCommit) {
  ASSERT_TRUE(CreateSpotDatabase(path));
  OpenSpotDatabase(path);
  ASSERT_TRUE(SpotDatabaseOpen());
  const auto onDisk = [this] {
    // A separate connection counts what has been committed, not what the store still holds open.
    Jet::Database other = Jet::Database::Open(path, {false, true});
    return other.OpenRecordset(QStringLiteral("Spots")).RecordCount();
  };
  QList<qint64> seen, expected;
  qint64 atSliceStart = 0;
  // seen grows by one per recorded spot, so its size here is the number recorded before this
  // slice. Were a slice to start after 25 spots, each spot in it would have to find 25 rows on
  // disk.
  store.sliceBegins = [&] { atSliceStart = seen.size(); };
  store.record = [&](SpotQueueEntry& s) {
    seen << onDisk();
    expected << atSliceStart;  // the spots of earlier slices only
    SpotDatabase().Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index]) VALUES (?, ?)"),
                           {s.Callsign, int(seen.size())});
  };
  for (int i = 0; i < 40; ++i) enqueue(QStringLiteral("DX%1").arg(i).toLatin1().constData());
  runDequeuePass();
  ASSERT_EQ(seen.size(), 40);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen.first(), 0);
  EXPECT_EQ(onDisk(), 40);
}

TEST_F(IntakeWiringTest, StoreStartUpEmptiesTheQueueAndTheFlags) {
  enqueue("A1A");
  SetDeferTermination(QStringLiteral("test"));
  SetSpotDequeueEnabled(false, kPauseGridMouseDown);
  SpotDatabaseModule::Initialize();
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  EXPECT_EQ(GetEnqueuedSpotCount(), 0);
  EXPECT_FALSE(GetDeferTermination());
  EXPECT_TRUE(GetSpotDequeueEnabled());
  EXPECT_FALSE(GetDequeueWatchdogTimer().active);
}

TEST_F(IntakeWiringTest, StoreOperationsDeferShutdownThroughIntake) {
  {
    SpotDatabaseMaintenance::DeferScope scope(QStringLiteral("SpotDatabaseModule.DoClearDatabase"));
    EXPECT_TRUE(GetDeferTermination());
    SetTerminationFlag();  // a shutdown requested meanwhile
    // The request is held while the scope lives; leaving the scope lets a single terminate call
    // through.
    EXPECT_EQ(terminations, 0);
  }
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(GetDeferTermination());
  Common::SpotDequeue().setSpotDequeueEnabled(false, kPausePrune);
  EXPECT_FALSE(GetSpotDequeueEnabled());
  EXPECT_FALSE(Common::SpotDequeue().spotDequeueEnabled());
}

}  // namespace
