/*
 * Tests the pass that moves queued spots into the database: which spots it records, what holds it
 * back, when it is tried again and what it does at its end. The fixture plugs in doubles for the
 * main window, the store, the spot sources and the other long operations. They write to one shared
 * list of calls, so the order across them can be checked, and one string names the operation that
 * currently blocks. Tests run a pass directly or let the timers start it. A second fixture slows
 * the recording, so that one pass breaks into slices with the event loop running between them.
 */
#include "intake/SpotQueue.h"

#include "IntakeFixture.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "platform/AnsiCodec.h"
#include "spotdb/ProgressRecomputer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedProgressRecomputer.h"
#include "support/standins/UnlinkedSpotStore.h"

namespace {

using namespace SpotDatabaseModule;

// Its doubles read their answers from the fixture's fields, so a test changes the conditions just
// by setting a field, even in the middle of a pass.
class DequeueTest : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    // The clock stands at 12:30:45 on the day the test spots carry, so a spot with the default
    // time 1230Z is never refused for its age.
    setClock(2026, 12, 14, 12, 30, 45);
    store.test = this;
    Intake::SetSpotStore(&store);

    main.test = this;
    Common::SetMainWindow(&main);

    holds.test = this;
    Intake::SetDequeueHolds(&holds);
    recomputation.test = this;
    SetProgressRecomputer(&recomputation);

    // The order of registration is on purpose not the order of the numbers, as the sources must be
    // resumed in the order they were added.
    for (int i : {5, 0, 3, 6}) sources.push_back(std::make_unique<Source>(this, i));
    for (auto& s : sources) Intake::AddSpotSource(s.get());
  }
  void TearDown() override {
    // The intake holds plain pointers to the sources, so they are taken out before the fixture
    // destroys them.
    for (auto& s : sources) Intake::RemoveSpotSource(s.get());
    IntakeTest::TearDown();
  }

  static SpotQueueEntry spot(const QString& call, const QString& time = QStringLiteral("1230Z")) {
    SpotQueueEntry e;
    e.Callsign = call;
    // Carries the locale's digit grouping, which must be gone when the spot is recorded.
    e.Freq = local("14,025.0");
    e.SpotTime = time;
    e.SpotDate = QStringLiteral("2026-12-14");
    e.Source = QStringLiteral("N0CALL");
    e.Net = QStringLiteral("WSJTX");  // no repeats: every spot is queued
    return e;
  }
  void enqueue(const QString& call, const QString& time = QStringLiteral("1230Z")) {
    SpotQueueEntry e = spot(call, time);
    EnqueueSpot(e);
  }

  // The grid as the dequeue sees it: gated by `gate`, `clicking` and `autoScroll`.
  struct Window : UnlinkedMainWindow {
    DequeueTest* test = nullptr;
    bool started = true;
    bool initialized() const override { return started; }
    bool spotGridMouseMoving() const override { return test->gate == QLatin1String("mouse"); }
    bool clickOrDoubleClickInProgress() const override { return test->clicking; }
    bool autoScrollEnabled() const override { return test->autoScroll; }
    void setAutoScrollEnabled(bool on) override { test->calls << QStringLiteral("autoscroll %1").arg(on); }
    void showCurrentRecord() override { test->calls << QStringLiteral("show current"); }
    std::int32_t currentRecordIndex() const override { return 17; }
    void terminate() override { test->calls << QStringLiteral("terminate"); }
  };

  // The store as the dequeue meets it: recording and the refresh logged, the
  // file open unless `closed`, its recordset failing with `recordsetError`.
  struct Store : UnlinkedSpotStore {
    DequeueTest* test = nullptr;
    bool closed = false;
    bool databaseOpen() const override { return !closed; }
    int spotRecordsetError() const override { return test->recordsetError; }
    void closeSpotDatabase() override { test->calls << QStringLiteral("close"); }
    void openSpotDatabase(const QString& path) override { test->calls << QStringLiteral("open ") + path; }
    // The brackets around a batch of recordings are passed on to hooks, which the sliced fixture
    // uses to watch them.
    void beginRecordingPass() override { test->beginSlice(); }
    void endRecordingPass() override { test->endSlice(); }
    void recordSpot(SpotQueueEntry& s) override {
      test->calls << QStringLiteral("record ") + s.Callsign;
      // Logged and kept before the hook runs, so a spot whose hook raises an error still counts as
      // an attempt here.
      test->recorded.push_back(s);
      if (test->onRecord) test->onRecord(s);
    }
    bool updateSpotRecordsetFlag() const override { return test->refreshPending; }
    // Writes through to the fixture, so a test can tell a request that was served from one still
    // waiting.
    void clearUpdateSpotRecordsetFlag() override { test->refreshPending = false; }
    void updateSpotRecordsets(const QString& caller) override { test->calls << QStringLiteral("refresh ") + caller; }
    bool updateSpotRecordsetInProgress() const override { return test->gate == QLatin1String("refresh"); }
    bool displayRecordsetHasEntries() const override { return true; }
  };
  // IRC, clusters 0 and 3 and the bridge, which is busy with its own pass while `gate` says so.
  struct Source : SpotSource {
    Source(DequeueTest* t, int i) : test(t), index(i) {}
    DequeueTest* test;
    int index;
    int sourceIndex() const override { return index; }
    SourceName sourceName() const override { return {}; }
    void resumeIncoming() override { test->calls << QStringLiteral("resume %1").arg(index); }
    bool dequeueInProgress() const override { return index == 6 && test->gate == QLatin1String("tcp"); }
    SpotSendResult sendSpot(const QString&) override { return {}; }
  };
  // The program's other long operations, each running while `gate` names it.
  struct Holds : DequeueHolds {
    const DequeueTest* test = nullptr;
    bool generatingSpotDisplay() const override { return test->gate == QLatin1String("web"); }
    bool bandSpreadBandChangeInProgress() const override { return test->gate == QLatin1String("bandspread"); }
    bool suppressSpotProcessing() const override { return test->gate == QLatin1String("propagation"); }
    bool propagationScrolling() const override { return test->gate == QLatin1String("scroll"); }
  };
  // The recomputation, running while `gate` says so.
  struct Recomputation : UnlinkedProgressRecomputer {
    const DequeueTest* test = nullptr;
    bool recomputing() const override { return test->gate == QLatin1String("recompute"); }
  };
  // Nothing to do for the plain tests; the sliced fixture overrides both.
  virtual void beginSlice() {}
  virtual void endSlice() {}

  Store store;
  std::vector<std::unique_ptr<Source>> sources;
  Holds holds;
  Recomputation recomputation;
  Window main;
  // Shared by all the doubles; its order is the order in which the pass called them.
  QStringList calls;
  std::vector<SpotQueueEntry> recorded;
  // Runs inside the recording of each spot. Tests use it to raise errors, queue more spots, pause
  // or ask for shutdown in the middle of a pass.
  std::function<void(SpotQueueEntry&)> onRecord;
  // Names the one operation that is running; empty means nothing blocks.
  QString gate;
  bool refreshPending = false, clicking = false, autoScroll = true;
  // Zero stands for a usable recordset; another value is the error number the store reports.
  int recordsetError = 0;
};

// At 12:30 the default limit takes 1215Z, 15 minutes old, and refuses 1214Z. Times ahead are
// bounded too: 1245Z passes, 1250Z does not. An empty option allows 60 minutes, so 1130Z passes
// and 1129Z fails. With 20.9, an age of 20 minutes passes and 21 fails. Times that cannot be read
// are refused.
TEST_F(DequeueTest, AgeLimit) {
  const struct {
    const char* limit;  // nullptr: not set
    const char* time;
    bool recorded;
  } cases[] = {
      {nullptr, "1214Z", false}, {nullptr, "1215Z", true}, {nullptr, "1245Z", true}, {nullptr, "1250Z", false},
      {nullptr, "12A4Z", false}, {nullptr, "123Z", false}, {"", "1131Z", true},     {"", "1130Z", true},
      {"", "1129Z", false},      {"20.9", "1210Z", true},  {"20.9", "1209Z", false}, {"abc", "1131Z", true},
  };
  for (const auto& c : cases) {
    // The cases without an option come first, because once it is set it stays set for the rows
    // that follow.
    if (c.limit) setOption("Spot", "SpotAgeConstraint", QLatin1String(c.limit));
    recorded.clear();
    enqueue(QStringLiteral("DX0DX"), QLatin1String(c.time));
    DequeueSpot();
    EXPECT_EQ(recorded.size(), c.recorded ? 1u : 0u) << (c.limit ? c.limit : "default") << " " << c.time;
    // A refused spot leaves the queue as well; it is not kept for a later try.
    EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  }
  // Recording gets the frequency without the locale's digit grouping.
  enqueue(QStringLiteral("DX1DX"));
  DequeueSpot();
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().Freq, local("14025.0"));
}

TEST_F(DequeueTest, PassRecordsRefreshesOnceAndResumesTheSourcesInOrder) {
  enqueue(QStringLiteral("A1A"));
  enqueue(QStringLiteral("B1B"));
  refreshPending = true;
  DequeueSpot();
  // The whole list is compared: two spots give a single refresh, and the sources resume only after
  // the display has been dealt with.
  EXPECT_EQ(calls, (QStringList{"record A1A", "record B1B", "refresh SpotDatabaseModule.DequeueSpot state 41",
                                "show current", "autoscroll 1", "resume 5", "resume 0", "resume 3", "resume 6"}));
  EXPECT_FALSE(refreshPending);
  EXPECT_FALSE(GetSpotDequeueInProgress());
  EXPECT_FALSE(GetDeferTermination());
}

TEST_F(DequeueTest, EmptyPassStillResumesTheSourcesAndARemovedOneIsNotAsked) {
  // This is the source with index 0, the second one added.
  Intake::RemoveSpotSource(sources[1].get());
  DequeueSpot();
  EXPECT_EQ(calls, (QStringList{"resume 5", "resume 3", "resume 6"}));
  // The lookup goes by the source's own index, not its place in the list: index 3 is the third one
  // added, and index 0 now finds nothing.
  EXPECT_EQ(Intake::SourceAt(3), sources[2].get());
  EXPECT_EQ(Intake::SourceAt(0), nullptr);
}

TEST_F(DequeueTest, RefreshWaitsForTheOperator) {
  enqueue(QStringLiteral("A1A"));
  refreshPending = true;
  clicking = true;
  DequeueSpot();
  EXPECT_EQ(calls.filter(QStringLiteral("refresh")).size(), 0);
  // A refresh that is put off keeps its request raised, so that a later pass can still serve it.
  EXPECT_TRUE(refreshPending);
  clicking = false;
  // Autoscroll switched off holds the refresh back just as a click does, and the pass leaves the
  // window's setting at off.
  autoScroll = false;
  DequeueSpot();
  EXPECT_TRUE(calls.contains(QStringLiteral("autoscroll 0")));
  EXPECT_TRUE(refreshPending);
}

TEST_F(DequeueTest, GatesEndThePassAndSomeComeBack) {
  // Three operations leave the timer off. The web display, a running refresh and the bridge's own
  // pass bring a retry after one second, the mouse and the propagation scrolling after two. The
  // last row has no obstacle and empties the queue.
  const struct {
    const char* gate;
    bool spotsWait;
    int retry;  // ms of the dequeue timer after the pass; 0: not armed
  } cases[] = {
      {"recompute", true, 0},  {"bandspread", true, 0}, {"propagation", true, 0},
      {"web", true, 1000},     {"refresh", true, 1000}, {"mouse", true, 2000},
      {"scroll", true, 2000},  {"tcp", true, 1000},     {"", false, 0},
  };
  for (const auto& c : cases) {
    // Both resets are needed, so that spots and timers left by one case do not reach the next.
    InitializeIntake();
    InitializeSpotQueue();
    recorded.clear();
    gate = QLatin1String(c.gate);
    enqueue(QStringLiteral("A1A"));
    DequeueSpot();
    EXPECT_EQ(GetActiveSpotQueueEntries(), c.spotsWait ? 1 : 0) << c.gate;
    // Queueing the spot starts the timer, so a timer that is off here was stopped by the pass.
    EXPECT_EQ(GetDequeueTimer().active, c.retry != 0) << c.gate;
    if (c.retry) {
      EXPECT_EQ(GetDequeueTimer().interval, c.retry) << c.gate;
    }
    EXPECT_FALSE(GetSpotDequeueInProgress()) << c.gate;
    // Only the wait for the bridge's pass is marked by this flag.
    EXPECT_EQ(GetSpotDQWaiting(), QLatin1String(c.gate) == QLatin1String("tcp")) << c.gate;
  }
  // A paused dequeue waits for its resume, which asks for a pass at once.
  gate.clear();
  // Starts from an empty queue with its timers reset, so that what is checked below comes from the
  // pause and the resume.
  InitializeSpotQueue();
  enqueue(QStringLiteral("A1A"));
  SetSpotDequeueEnabled(false, kPausePrune);
  DequeueSpot();
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1);
  EXPECT_FALSE(GetDequeueTimer().active);
  SetSpotDequeueEnabled(true, kPausePrune);
  EXPECT_EQ(GetDequeueTimer().interval, 1);
}

// A single spot waits while the mouse moves, as the test above shows, but a queue of 512 is worked
// off all the same.
TEST_F(DequeueTest, ManyQueuedSpotsPassTheMouse) {
  gate = QStringLiteral("mouse");
  for (int i = 0; i < 512; ++i) enqueue(QStringLiteral("DX%1").arg(i));
  // So deep a queue has already shut the sources off; the finished pass opens them again.
  EXPECT_FALSE(IncomingDataEnabled());
  runDequeuePass();
  EXPECT_EQ(recorded.size(), 512u);
  EXPECT_TRUE(IncomingDataEnabled());
}

TEST_F(DequeueTest, UnusableDatabaseIsReopenedAndTheSpotsWait) {
  setOption("Spot", "SpotDatabasePathname", QStringLiteral("/tmp/Spots.mdb"));
  // The recordset reports error 91, so the pass must not record anything.
  recordsetError = Common::kObjectVariableNotSet;
  enqueue(QStringLiteral("A1A"));
  DequeueSpot();
  // The file is closed, opened again from the configured path and refreshed, with no recording in
  // between; the spot waits for the pass that the timer will start.
  EXPECT_EQ(calls, (QStringList{"close", "open /tmp/Spots.mdb", "refresh SpotDatabaseModule.DequeueSpot state 17"}));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1);
  EXPECT_TRUE(GetDequeueTimer().active);
  const QString text = log();
  EXPECT_TRUE(text.contains(
      QStringLiteral("SpotDatabaseModule.DequeueSpot terminating: can't reference SpotRecordset.RecordCount 91, PruneInProgress = False")));
  EXPECT_TRUE(text.contains(QStringLiteral("SpotDatabaseModule.DequeueSpot: Spot Database re-opened")));

  // With a shutdown requested the program ends instead.
  calls.clear();
  // The recordset still fails, so the same situation now leads to the end of the program and not
  // to another reopening.
  SetTerminationFlag();
  DequeueSpot();
  EXPECT_EQ(calls, QStringList{"terminate"});
}

// A failing spot gets two attempts. The first ends the pass with both spots still queued, the
// second drops the bad spot, and the third pass reaches the good one.
TEST_F(DequeueTest, SpotFailingTwiceIsLoggedAndSkipped) {
  onRecord = [](SpotQueueEntry& s) {
    // Raises error 94, the number expected in the log below.
    if (s.Callsign == QLatin1String("BAD")) Common::Raise(Common::kInvalidUseOfNull);
  };
  enqueue(QStringLiteral("BAD"));
  enqueue(QStringLiteral("GOOD"));
  DequeueSpot();
  EXPECT_EQ(GetActiveSpotQueueEntries(), 2);
  EXPECT_TRUE(GetDequeueTimer().active);  // the next pass comes by itself
  EXPECT_FALSE(GetSpotDequeueInProgress());
  QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral("program error 94 in module SpotDatabaseModule.DequeueSpot, state = 24")));
  // Each line as the log's code page holds it.
  for (const QString& line : {QStringLiteral("   Callsign   = BAD"), QStringLiteral("   SpotDate   = 2026-12-14"),
                              QStringLiteral("   SpotTime   = 1230Z"),
                              QStringLiteral("   Freq       = ") + local("14,025.0"),
                              QStringLiteral("   QSX        = "), QStringLiteral("   Band       = "),
                              QStringLiteral("   Mode       = "), QStringLiteral("   Submode    = "),
                              QStringLiteral("   Source     = N0CALL"), QStringLiteral("   Net        = WSJTX"),
                              QStringLiteral("   Origin     = "), QStringLiteral("   Notes      = "),
                              QStringLiteral("   SourceGrid = "), QStringLiteral("   QSXCertain = False"),
                              QStringLiteral("   SNR        = -9999")})
    EXPECT_TRUE(text.contains(AnsiCodec::FromAnsi(AnsiCodec::ToAnsi(line)))) << line.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("skipping")));

  DequeueSpot();
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.DequeueSpot: skipping the spot of BAD after two failed attempts")));
  // The pass that skips the spot goes no further, so the good one is still waiting.
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1);
  DequeueSpot();
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().Callsign, QStringLiteral("GOOD"));
}

// With 1024 spots the queue is full, so the new one lands in the slot whose spot is just being
// recorded. The pass must notice this and not clear the slot as done. That makes 1025 recordings,
// the new one last.
TEST_F(DequeueTest, SpotQueuedIntoTheSlotBeingRecordedIsKept) {
  for (int i = 0; i < 1024; ++i) enqueue(QStringLiteral("DX%1").arg(i));
  bool once = true;
  onRecord = [&](SpotQueueEntry&) {
    // Only the first recording adds a spot; otherwise each would add another and the pass would
    // not end.
    if (!once) return;
    once = false;
    enqueue(QStringLiteral("NEW"));  // overruns the slot being recorded
  };
  runDequeuePass();
  ASSERT_EQ(recorded.size(), 1025u);
  EXPECT_EQ(recorded.back().Callsign, QStringLiteral("NEW"));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  // A further pass finds nothing, so no spot is recorded twice.
  DequeueSpot();
  EXPECT_EQ(recorded.size(), 1025u);
}

TEST_F(DequeueTest, SpotsQueuedDuringThePassAreRecordedInIt) {
  onRecord = [&](SpotQueueEntry& s) {
    // The sources are shut off during the whole pass; the spot added here goes into the queue
    // directly.
    EXPECT_FALSE(IncomingDataEnabled());
    EXPECT_TRUE(GetSpotDequeueInProgress());
    if (s.Callsign == QLatin1String("A1A")) enqueue(QStringLiteral("C1C"));
  };
  enqueue(QStringLiteral("A1A"));
  enqueue(QStringLiteral("B1B"));
  DequeueSpot();
  // The spot added while the first was recorded takes its place behind the second, and the same
  // pass still reaches it.
  EXPECT_EQ(calls.filter(QStringLiteral("record")), (QStringList{"record A1A", "record B1B", "record C1C"}));
}

TEST_F(DequeueTest, PauseDuringThePassStopsAfterTheCurrentSpot) {
  // The pause comes while a spot is being recorded: that spot is finished, and the next one stays
  // queued.
  onRecord = [](SpotQueueEntry&) { SetSpotDequeueEnabled(false, kPauseGridMouseDown); };
  enqueue(QStringLiteral("A1A"));
  enqueue(QStringLiteral("B1B"));
  DequeueSpot();
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1);
  OnSpotDequeueWatchdogTimer();  // resumes with id 10
  EXPECT_TRUE(GetSpotDequeueEnabled());
  // Without this the next recording would pause the intake again.
  onRecord = {};
  // Calls the timer's handler directly, so the test does not have to wait for the interval.
  OnSpotDequeueTimer();
  EXPECT_EQ(recorded.size(), 2u);
}

TEST_F(DequeueTest, PauseIdsAndTheWatchdog) {
  SetSpotDequeueEnabled(true, kResumeGridClick);  // already enabled: nothing, no timer
  EXPECT_FALSE(GetDequeueTimer().active);
  EXPECT_FALSE(GetDequeueWatchdogTimer().active);

  // These three pauses start no watchdog, so nothing but a resume by their caller ends them.
  for (std::int16_t id : {kPausePrune, kPauseCompact, kPauseClear}) {
    SetSpotDequeueEnabled(false, id);
    EXPECT_FALSE(GetSpotDequeueEnabled());
    EXPECT_FALSE(GetDequeueWatchdogTimer().active) << id;
    SetSpotDequeueEnabled(true, id);
  }
  SetSpotDequeueEnabled(false, kPauseGridMouseDown);
  EXPECT_TRUE(GetDequeueWatchdogTimer().active);
  EXPECT_EQ(GetDequeueWatchdogTimer().interval, 10000);
  // Lets the ten seconds run down below 9800 ms, so that the restart by the next pause can be seen
  // in the remaining time.
  QTest::qWait(400);
  EXPECT_LT(GetDequeueWatchdogTimer().remaining, 9800);
  SetSpotDequeueEnabled(false, kPauseGridMenu);  // a further request starts the ten seconds again
  EXPECT_GT(GetDequeueWatchdogTimer().remaining, 9800);
  SetSpotDequeueEnabled(false, kPausePrune);  // does not touch the running watchdog
  EXPECT_TRUE(GetDequeueWatchdogTimer().active);
  // Pauses are not counted: one resume ends all three requests above, although it carries another
  // id.
  SetSpotDequeueEnabled(true, kResumeGridClick);
  EXPECT_FALSE(GetDequeueWatchdogTimer().active);
  EXPECT_TRUE(GetSpotDequeueEnabled());
  EXPECT_EQ(GetDequeueTimer().interval, 1);
}

TEST_F(DequeueTest, TimerDrainsTheQueueOnTheEventLoop) {
  UTC::SetClock({});  // real time, for the timers' elapsed time and the spots' age
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < 16; ++i) {  // deep enough for 1 ms
    // Waiting here makes the shorter interval already overdue when the sixteenth spot asks for it;
    // the pass must then come at once.
    if (i == 15) QTest::qWait(5);  // the first spot's timer, 3000 ms, has run longer than 1 ms
    SpotQueueEntry e = spot(QStringLiteral("DX%1").arg(i), now.toString(QStringLiteral("hhmm")) + QLatin1Char('Z'));
    e.SpotDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    EnqueueSpot(e);
  }
  // The limit lies below the first timer's 3000 ms, so success proves that the deeper queue
  // shortened the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return recorded.size() == 16; }, 2000));
  // With the queue drained neither timer may go on running, or empty passes would follow.
  EXPECT_FALSE(GetDequeueTimer().active);
  EXPECT_FALSE(GetDequeueBackupTimer().active);
}

// A shutdown asked for while a spot is being recorded is put off until the pass is over, and then
// carried out exactly once.
TEST_F(DequeueTest, ShutdownWaitsForTheRunningPass) {
  CheckTermination();  // no shutdown requested: only lowers the deferral
  EXPECT_TRUE(calls.isEmpty());
  onRecord = [&](SpotQueueEntry&) {
    EXPECT_TRUE(GetDeferTermination());
    SetTerminationFlag();  // the operator closes the main window meanwhile
    EXPECT_TRUE(calls.filter(QStringLiteral("terminate")).isEmpty());
  };
  enqueue(QStringLiteral("A1A"));
  DequeueSpot();
  EXPECT_EQ(calls.filter(QStringLiteral("terminate")).size(), 1);
  EXPECT_FALSE(GetDeferTermination());
}

TEST_F(DequeueTest, NothingBeforeStartUpOrWithoutADatabase) {
  enqueue(QStringLiteral("A1A"));
  // A closed file and a window that has not started are tried one after the other; either one
  // alone makes the pass return without touching the queue.
  store.closed = true;
  DequeueSpot();
  store.closed = false;
  main.started = false;
  DequeueSpot();
  EXPECT_TRUE(recorded.empty());
  EXPECT_TRUE(GetDequeueTimer().active);  // the enqueue's timer is left as it was
}

// Recording that takes a millisecond a spot, as against a large database:
// a pass over many spots then spans many slices.
class SlicedDequeueTest : public DequeueTest {
 protected:
  // At a millisecond each these take at least 200 ms, far longer than a single slice may last.
  static constexpr int kSpots = 200;

  void SetUp() override {
    DequeueTest::SetUp();
    onRecord = [this](SpotQueueEntry&) {
      // Counts in the slice opened last, so the store must have begun a batch before any
      // recording.
      ++sliceSizes.back();
      QElapsedTimer busy;
      busy.start();
      // Keeps the thread busy for 1,000,000 ns and does not sleep, so the event loop cannot run
      // meanwhile, as with real work.
      while (busy.nsecsElapsed() < 1000000) {
      }
    };
    for (int i = 0; i < kSpots; ++i) enqueue(QStringLiteral("DX%1").arg(i));
  }

  void beginSlice() override {
    EXPECT_FALSE(inBatch) << "a slice began inside another";
    inBatch = true;
    // Each slice gets its own count, so the number of elements is the number of slices begun.
    sliceSizes.push_back(0);
  }
  void endSlice() override {
    inBatch = false;
    // Recorded in the shared list, which lets the tests place the end of each slice against
    // refresh, resume and shutdown.
    calls << QStringLiteral("commit");
  }

  // Runs the event loop until the pass ends; `between` runs at each turn of it while the pass runs.
  void runPass(const std::function<void()>& between = {}) {
    QTimer turn;
    // A timer with interval zero fires whenever the event loop gets a turn, which makes every gap
    // between slices visible.
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
      // Turns after the end of the pass do not count, so the checks below apply only while it is
      // running.
      if (!GetSpotDequeueInProgress()) return;
      ++turnsDuringPass;
      EXPECT_FALSE(inBatch) << "the event loop ran inside a slice's batch";
      EXPECT_FALSE(IncomingDataEnabled()) << "the sources must wait for the whole pass";
      if (between) between();
    });
    turn.start();
    // Returns while the pass may still have slices to do; those come from the event loop run by
    // the wait below.
    DequeueSpot();
    EXPECT_TRUE(QTest::qWaitFor([] { return !GetSpotDequeueInProgress(); }, 30000));
  }

  QStringList expectedCalls(int n) const {
    QStringList expected;
    for (int i = 0; i < n; ++i) expected << QStringLiteral("DX%1").arg(i);
    return expected;
  }
  QStringList recordedCalls() const {
    QStringList calls;
    for (const auto& s : recorded) calls << s.Callsign;
    return calls;
  }

  bool inBatch = false;
  std::vector<int> sliceSizes;
  int turnsDuringPass = 0;
};

TEST_F(SlicedDequeueTest, LongPassLetsTheEventLoopRunAndCommitsEachSlice) {
  refreshPending = true;
  runPass();
  EXPECT_EQ(recordedCalls(), expectedCalls(kSpots));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  EXPECT_GT(turnsDuringPass, 0);
  ASSERT_GT(sliceSizes.size(), 4u);
  // Every slice that was begun has also been committed.
  EXPECT_EQ(calls.filter(QStringLiteral("commit")).size(), int(sliceSizes.size()));
  for (int size : sliceSizes) EXPECT_LE(size, 20) << "a slice runs for tens of milliseconds at most";
  // One refresh after the last slice, then the sources.
  const int refresh = int(calls.indexOf(QStringLiteral("refresh SpotDatabaseModule.DequeueSpot state 41")));
  ASSERT_GE(refresh, 0);
  // The refresh comes directly after the last commit, so the display does not read a batch that is
  // still open.
  EXPECT_EQ(calls.lastIndexOf(QStringLiteral("commit")), refresh - 1);
  EXPECT_EQ(calls.filter(QStringLiteral("refresh")).size(), 1);
  EXPECT_GT(calls.indexOf(QStringLiteral("resume 0")), refresh);
  EXPECT_TRUE(IncomingDataEnabled());
  EXPECT_FALSE(GetDeferTermination());
}

TEST_F(SlicedDequeueTest, ShutdownDuringAPassWaitsForItsLastSlice) {
  runPass([&] {
    // Asked for only once, at the first turn; the two checks below then hold for each later turn
    // of the pass.
    if (!GetTerminationFlag()) SetTerminationFlag();  // the operator closes the window meanwhile
    EXPECT_TRUE(GetDeferTermination());
    EXPECT_TRUE(calls.filter(QStringLiteral("terminate")).isEmpty());
  });
  EXPECT_EQ(recordedCalls(), expectedCalls(kSpots));
  ASSERT_EQ(calls.filter(QStringLiteral("terminate")).size(), 1);
  // Ending the program before the last commit would lose the spots of that slice.
  EXPECT_GT(calls.indexOf(QStringLiteral("terminate")), calls.lastIndexOf(QStringLiteral("commit")));
  EXPECT_FALSE(inBatch);
}

TEST_F(SlicedDequeueTest, PauseBetweenSlicesEndsThePassAndTheRestWaits) {
  int turns = 0;
  runPass([&] {
    // The second turn falls well inside the pass, with slices done and slices still to come.
    if (++turns == 2) SetSpotDequeueEnabled(false, kPauseGridMouseDown);
  });
  const int first = int(recorded.size());
  EXPECT_GT(first, 0);
  EXPECT_LT(first, kSpots);
  // Recorded and waiting spots add up to the 200 queued: the pause neither loses nor repeats one.
  EXPECT_EQ(GetActiveSpotQueueEntries(), kSpots - first);
  EXPECT_FALSE(inBatch);
  SetSpotDequeueEnabled(true, kResumeGridClick);  // asks for a pass after 1 ms
  // Waits for the pass to end as well, not only for the last spot, so that no slice is left open
  // when the fixture goes away.
  EXPECT_TRUE(QTest::qWaitFor([&] { return recorded.size() == size_t(kSpots) && !GetSpotDequeueInProgress(); }, 30000));
  EXPECT_EQ(recordedCalls(), expectedCalls(kSpots));
}

TEST_F(SlicedDequeueTest, SpotsQueuedBetweenSlicesAreRecordedInThePass) {
  int added = 0;
  runPass([&] {
    // One late spot at each turn, five in all, spread over the gaps between the first slices.
    if (added < 5) enqueue(QStringLiteral("LATE%1").arg(added++));
  });
  ASSERT_EQ(recorded.size(), size_t(kSpots + 5));
  // The late spots queue up behind the original 200, so the last of them closes the pass.
  EXPECT_EQ(recorded.back().Callsign, QStringLiteral("LATE4"));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  EXPECT_TRUE(IncomingDataEnabled()) << "the pass answered the call for a pass of the late spots";
}

TEST_F(DequeueTest, RefreshesFollowEachOtherAtMostOnceASecond) {
  const auto refreshes = [&] { return calls.filter(QStringLiteral("refresh")).size(); };
  enqueue(QStringLiteral("A1A"));
  refreshPending = true;
  DequeueSpot();
  EXPECT_EQ(refreshes(), 1);  // the first at once
  QElapsedTimer since;
  since.start();
  // Three passes in quick succession: the spots are recorded at once, and only the refresh is put
  // off.
  for (const char* call : {"B1B", "C1C", "D1D"}) {
    enqueue(QLatin1String(call));
    refreshPending = true;
    DequeueSpot();
  }
  EXPECT_EQ(recorded.size(), 4u);
  EXPECT_EQ(refreshes(), 1);  // held back, all three in one
  // No pass is started here by the test; the held-back refresh must come by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes() == 2; }, 5000));
  // The clock started just after the first refresh, so the bound lies a little under the full
  // second to allow for timer tolerance.
  EXPECT_GE(since.elapsed(), 900);
  EXPECT_FALSE(refreshPending);
  // Longer than the one-second spacing, so a refresh left over by mistake would show up here.
  QTest::qWait(1200);
  EXPECT_EQ(refreshes(), 2);  // nothing more was asked for
}

}  // namespace
