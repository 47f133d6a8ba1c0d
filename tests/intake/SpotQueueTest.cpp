/*
 * Checks the ring that holds spots between their arrival and their recording: which spots are
 * refused, filtered, dropped or taken as repeats, and when the next dequeue is asked for. The
 * fixture plugs in a store that collects recorded spots, a window that captures performance lines
 * and reports mouse movement, and a settable count of recent spots. An enqueue reads these through
 * global hooks, so they are in place before the first spot goes in. Spots leave the ring when a
 * test runs a dequeue itself, which lets it look at a full ring at leisure.
 */
#include "intake/SpotQueue.h"

#include "IntakeFixture.h"
#include "common/MainWindowView.h"

#include <QTest>
#include "support/standins/UnlinkedEntityReference.h"
#include "support/standins/UnlinkedMainWindow.h"

namespace {

using namespace SpotDatabaseModule;

class SpotQueueTest : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    // The seconds matter to the refusal test, where one hour is counted from 12:34:10.
    setClock(2026, 12, 14, 12, 34, 10);
    store.record = [this](SpotQueueEntry& s) { recorded.push_back(s); };
    Intake::SetSpotStore(&store);
    // The window and the counter read the fixture through this pointer, so it is set before they
    // are registered.
    window.test = this;
    Common::SetMainWindow(&window);
    Common::SetPerfDisplay(&window);
    recentSpots.test = this;
    Intake::SetSpotCounts(&recentSpots);
    QObject::connect(&Intake::Events(), &IntakeEvents::spotRateChanged, &listener, [this](const QString& r) { rate = r; });
    QObject::connect(&Intake::Events(), &IntakeEvents::spotRateCaptionChanged, &listener,
                     [this](const QString& c) { rateCaption = c; });
  }

  // Two calls with the same arguments give equal spots, which count as a repeat when queued one
  // after the other. Tests that need separate entries vary the callsign or the frequency text.
  static SpotQueueEntry spot(const QString& call, const char* time = "1234Z") {
    SpotQueueEntry e;
    e.Callsign = call;
    e.Freq = local("14,025.0");
    e.SpotTime = QLatin1String(time);
    e.SpotDate = QStringLiteral("2026-12-14");
    e.Source = QStringLiteral("N0CALL");
    e.Net = QStringLiteral("Cluster 1");
    e.Band = QStringLiteral("20M");
    e.Mode = QStringLiteral("CW");
    e.Origin = QStringLiteral("EU");
    e.Notes = QStringLiteral(" UP 2 ");
    e.SourceGrid = QStringLiteral("fn42AB");
    e.QSXCertain = -1;
    return e;
  }

  void enqueue(SpotQueueEntry s) { EnqueueSpot(s); }
  void enqueueMany(int n, const char* stem = "DX") {
    // The running number makes neighbouring callsigns differ, so none is dropped as a repeat.
    for (int i = 1; i <= n; ++i) enqueue(spot(QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i)));
  }
  int lastInterval() const {
    const QString& line = perf.value(0);
    const qsizetype at = line.indexOf(QStringLiteral("I = ")) + 4;
    return line.mid(at, line.indexOf(QLatin1Char(','), at) - at).toInt();
  }

  std::vector<SpotQueueEntry> recorded;
  OpenSpotStore store;
  // The performance lines and the grid's mouse, as the enqueue sees them.
  struct Window : UnlinkedMainWindow, PerfDisplay {
    SpotQueueTest* test = nullptr;
    bool perfDisplayEnabled() const override { return true; }
    void showPerfLine(int line, const QString& text) override { test->perf[line] = text; }
    bool spotGridMouseMoving() const override { return test->mouseMoving; }
  };

  QHash<int, QString> perf;
  bool mouseMoving = false;
  Window window;
  std::int32_t recent = 0;
  QString rate, rateCaption;
  struct Counts : SpotCounts {
    const SpotQueueTest* test = nullptr;
    std::int32_t recentSpotCount() const override { return test->recent; }
  } recentSpots;
  // As the last member it is destroyed first, so the connections are gone before the rate texts
  // they write to.
  QObject listener;  // the connections to intake's signals end with the test
};

TEST_F(SpotQueueTest, RepeatOfTheSpotQueuedJustBefore) {
  // Callsign, frequency text and date must match exactly, case included. Times are compared as
  // hhmm numbers: 1243 - 1234 = 9 is still a repeat, 1244 is not. Changed notes do not save a spot
  // unless they end in a new grid, and a missing spotter grid counts as no difference. Another net
  // is ignored too, except WSJTX, which makes the spot a new one.
  const struct {
    const char* what;
    std::function<void(SpotQueueEntry&)> change;
    bool queued;
  } cases[] = {
      {"same spot", [](SpotQueueEntry&) {}, false},
      {"other spotter, net, band, mode, origin, SNR",
       [](SpotQueueEntry& s) {
         s.Source = QStringLiteral("K1ABC");
         s.Net = QStringLiteral("IRC");
         s.Band = QStringLiteral("40M");
         s.Mode = QStringLiteral("SSB");
         s.Origin = QStringLiteral("NA-E");
         s.SNR = 12;
       },
       false},
      {"time 9 hhmm later", [](SpotQueueEntry& s) { s.SpotTime = QStringLiteral("1243Z"); }, false},
      {"time 10 hhmm later", [](SpotQueueEntry& s) { s.SpotTime = QStringLiteral("1244Z"); }, true},
      {"notes with a word more", [](SpotQueueEntry& s) { s.Notes = QStringLiteral("UP 2 599"); }, false},
      {"notes with another last word", [](SpotQueueEntry& s) { s.Notes = QStringLiteral("UP 5"); }, false},
      {"notes ending in a new grid", [](SpotQueueEntry& s) { s.Notes = QStringLiteral("UP FN42"); }, true},
      {"no notes", [](SpotQueueEntry& s) { s.Notes.clear(); }, false},
      {"no spotter grid", [](SpotQueueEntry& s) { s.SourceGrid.clear(); }, false},
      {"other spotter grid", [](SpotQueueEntry& s) { s.SourceGrid = QStringLiteral("JO22"); }, true},
      {"a QSX", [](SpotQueueEntry& s) { s.QSX = QStringLiteral("14027"); }, true},
      {"other frequency text", [](SpotQueueEntry& s) { s.Freq = local("14025.0"); }, true},
      {"other date", [](SpotQueueEntry& s) { s.SpotDate = QStringLiteral("2026-12-15"); }, true},
      {"callsign in other case", [](SpotQueueEntry& s) { s.Callsign = s.Callsign.toLower(); }, true},
      {"from the bridge", [](SpotQueueEntry& s) { s.Net = QStringLiteral("WSJTX"); }, true},
  };
  for (const auto& c : cases) {
    // Empties the ring and resets the count, as the last spot of one case would otherwise be the
    // reference for the next.
    InitializeIntake();
    InitializeSpotQueue();
    enqueue(spot(QStringLiteral("DX0DX")));
    SpotQueueEntry again = spot(QStringLiteral("DX0DX"));
    c.change(again);
    enqueue(again);
    EXPECT_EQ(GetActiveSpotQueueEntries(), c.queued ? 2 : 1) << c.what;
    EXPECT_EQ(GetEnqueuedSpotCount(), 2) << c.what;  // counted either way
  }
}

TEST_F(SpotQueueTest, RepeatIsJudgedOnlyAgainstTheSpotJustBefore) {
  enqueue(spot(QStringLiteral("A1A")));
  enqueue(spot(QStringLiteral("B1B")));
  // Equal to the first spot, but B1B came in between and is now the one compared with.
  enqueue(spot(QStringLiteral("A1A")));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 3);
}

TEST_F(SpotQueueTest, BlankCallsignAndTheStoredForms) {
  enqueue(spot(QStringLiteral("  ")));
  EXPECT_EQ(GetEnqueuedSpotCount(), 0);
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);

  enqueue(spot(QStringLiteral("DX0DX")));
  // Hands the oldest entry to the store, where the cleaned-up notes and grid can be seen: the
  // grid's first four characters in upper case, the last two in lower case.
  DequeueSpot();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].Notes, QStringLiteral("UP 2"));  // stored trimmed
  EXPECT_EQ(recorded[0].SourceGrid, QStringLiteral("FN42ab"));
}

// A frequency in no band the program knows would be an entry on band "?":
// refused, said once per source and then counted, whatever the source.
TEST_F(SpotQueueTest, AFrequencyInNoKnownBandIsRefusedAndSaidOncePerSource) {
  // 13999.9 lies just below the 20 m band, 1e400 is too large for a double, and "inf" can be read
  // as a number, so a mere check for being numeric would not do.
  const char* refused[] = {"99999999999999999999.0", "abc", "0", "-14025", "13999.9", "1e400", "inf"};
  const auto refuse = [this](const char* freq, const QString& net = QStringLiteral("Cluster 1")) {
    SpotQueueEntry s = spot(net == QLatin1String("WSJTX") ? QStringLiteral("DX1DX") : QStringLiteral("DX0DX"));
    s.Net = net;
    s.Freq = local(freq);
    EnqueueSpot(s);
  };
  // Seven refusals here and five more below make twelve from Cluster 1, with one from WSJTX kept
  // apart. Three messages result: the first of each source in detail, and the tenth of Cluster 1
  // as a count.
  for (const char* freq : refused) refuse(freq);
  refuse("99999999999999999999.0", QStringLiteral("WSJTX"));
  for (int i = 0; i < 5; ++i) refuse("abc");
  EXPECT_EQ(GetEnqueuedSpotCount(), 0);
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  const auto refusals = [this] { return log().count(QStringLiteral(" refused")); };
  const QString text = log();
  EXPECT_EQ(text.count(QStringLiteral("lies in no known band")), 2) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("spot of DX0DX from N0CALL via Cluster 1 refused: the frequency \"") +
                            local("99999999999999999999.0") + QStringLiteral("\" lies in no known band")));
  // Twelve from one source: its first and its tenth.
  EXPECT_TRUE(text.contains(QStringLiteral("10 spots from Cluster 1 refused: frequency in no known band"))) << text.toStdString();
  EXPECT_EQ(refusals(), 3) << text.toStdString();
  // Back after a quiet hour: told again with the count.
  setClock(2026, 12, 14, 13, 34, 9);
  refuse("abc");
  EXPECT_EQ(refusals(), 3);
  // Exactly one hour after the last message, so the 14th refusal is reported with the total. The
  // 13th, a second earlier, and the 15th, right behind it, are counted silently.
  setClock(2026, 12, 14, 13, 34, 10);
  refuse("abc");
  refuse("abc");
  EXPECT_TRUE(log().contains(QStringLiteral("14 spots from Cluster 1 refused: frequency in no known band"))) << log().toStdString();
  EXPECT_EQ(refusals(), 4);
  // The bands of the band table and of the sub-band table are kept, at their edges too.
  for (const char* freq : {"1800", "14,025.0", "2450000", "135.7", "10368100"}) {
    SpotQueueEntry s = spot(QStringLiteral("DX2DX"));
    s.Freq = local(freq);
    s.Notes = QLatin1String(freq);
    EnqueueSpot(s);
  }
  EXPECT_EQ(GetActiveSpotQueueEntries(), 4);  // 10 GHz is in neither table here
}

TEST_F(SpotQueueTest, PrefilteredSpotTakesNoSlot) {
  PrefilterModule::Options().Enable = true;
  PrefilterModule::Options().Band[5] = true;  // 20m
  // Brings the filter status in line with the options changed above.
  PrefilterModule::UpdatePrefilteringStatus();
  enqueue(spot(QStringLiteral("DX0DX")));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  EXPECT_EQ(GetEnqueuedSpotCount(), 1);
  // The status is not updated again, yet the next spot passes, so the band switches are read at
  // enqueue time.
  PrefilterModule::Options().Band[5] = false;
  enqueue(spot(QStringLiteral("DX0DX")));  // the filtered spot was no reference for repeats
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1);
}

// A full ring never writes over a spot it has not recorded: what does not fit
// is dropped, counted and told once per burst.
TEST_F(SpotQueueTest, SpotsBeyondAFullRingAreDroppedCountedAndToldOnce) {
  mouseMoving = true;  // no immediate dequeue before the ring is full
  // Leaves just enough slots for the spots of one line. One spot more and a source must wait,
  // since a whole line might no longer fit.
  enqueueMany(1024 - kSpotsPerLine);
  EXPECT_TRUE(SpotQueueHasRoom());
  enqueueMany(1);
  EXPECT_FALSE(SpotQueueHasRoom()) << "a source stops handing on lines before the ring is full";
  InitializeIntake();
  InitializeSpotQueue();
  enqueueMany(1024);
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1024);
  EXPECT_EQ(GetSpotQueueRoom(), 0);
  EXPECT_FALSE(GetSpotQueueOverrun());
  for (const char* late : {"LATE1", "LATE2", "LATE3"}) enqueue(spot(QLatin1String(late)));
  EXPECT_TRUE(GetSpotQueueOverrun());
  EXPECT_EQ(GetDroppedSpotCount(), 3);
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1024);
  EXPECT_EQ(lastInterval(), 1);
  EXPECT_FALSE(IncomingDataEnabled());  // an immediate dequeue is asked for
  // Nothing is logged while spots are being dropped; the message comes with the dequeue pass, when
  // the size of the burst is known.
  EXPECT_FALSE(log().contains(QStringLiteral("spot queue was full")));

  mouseMoving = false;
  runDequeuePass();
  // The ring is emptied oldest first and holds DX1 to DX1024. The LATE spots were turned away at
  // the door and did not push out older ones.
  ASSERT_EQ(recorded.size(), 1024u);
  EXPECT_EQ(recorded.front().Callsign, QStringLiteral("DX1"));
  EXPECT_EQ(recorded.back().Callsign, QStringLiteral("DX1024"));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 0);
  EXPECT_TRUE(IncomingDataEnabled());
  EXPECT_EQ(log().count(QStringLiteral("the spot queue was full; 3 spot(s) dropped, the first LATE1 from ")), 1);
  runDequeuePass();
  EXPECT_EQ(log().count(QStringLiteral("spot queue was full")), 1) << "said once for the burst";
  EXPECT_TRUE(GetSpotQueueOverrun());  // red until the operator clicks it
  ClearSpotQueueOverrun();
  EXPECT_FALSE(GetSpotQueueOverrun());
}

TEST_F(SpotQueueTest, DequeueIntervalFollowsTheLoad) {
  // With few spots waiting, the interval grows with the recent count: 3 s at 0, 5 s at 241, 7.5 s
  // at 361 and 10 s at 481, while a WSJTX spot stays at 3 s. Sixteen waiting spots ask for 1 ms,
  // but not while the mouse moves over the grid, and from 512 on the mouse no longer delays it.
  const struct {
    int queued;
    bool moving;
    std::int32_t recent;
    const char* net;
    int interval;
  } cases[] = {
      {1, false, 0, "Cluster 1", 3000},   {1, false, 241, "Cluster 1", 5000}, {1, false, 361, "Cluster 1", 7500},
      {1, false, 481, "Cluster 1", 10000}, {1, false, 481, "WSJTX", 3000},    {15, false, 0, "Cluster 1", 3000},
      {16, false, 481, "Cluster 1", 1},    {16, true, 0, "Cluster 1", 3000},  {511, true, 481, "Cluster 1", 10000},
      {512, true, 0, "Cluster 1", 1},      {1025, true, 481, "Cluster 1", 1},  // a spot dropped from a full ring
  };
  for (const auto& c : cases) {
    InitializeIntake();
    InitializeSpotQueue();
    mouseMoving = true;
    recent = 0;
    // The ring is filled with the mouse moving and no recent spots, so the case's own load is
    // applied to the last spot alone, the one whose interval is read.
    enqueueMany(c.queued - 1);
    mouseMoving = c.moving;
    recent = c.recent;
    SpotQueueEntry last = spot(QStringLiteral("LAST"));
    last.Net = QLatin1String(c.net);
    EnqueueSpot(last);
    EXPECT_EQ(lastInterval(), c.interval) << c.queued << " queued, R = " << c.recent << ", " << c.net;
    // Sources are held back exactly when an immediate pass was asked for.
    EXPECT_EQ(IncomingDataEnabled(), c.interval != 1) << c.queued;
  }
  EXPECT_EQ(perf.value(0), QStringLiteral("Enq: R = 481, I = 1, Q = 1024, MaxQ = 1024, spots = ") + local("1,025"));
}

TEST_F(SpotQueueTest, PerformanceLineCountsEverySpotWithGrouping) {
  // More than the 1,024 slots of the ring, and large enough to need a group separator.
  enqueueMany(1200);
  EXPECT_TRUE(perf.value(0).endsWith(QStringLiteral(", spots = ") + local("1,200"))) << perf.value(0).toStdString();
}

// The dequeue timer goes off at the soonest expiry asked for. A burst's
// sixteenth spot asks for 1 ms in the same millisecond that its first asked
// for 10 s, and the sources wait for that pass.
TEST_F(SpotQueueTest, TheSoonestExpiryAskedForWinsAndNoneIsPostponed) {
  std::int16_t ms = 0;
  UTC::SetClock([&] { return UTC::ClockReading{2026, 12, 14, 12, 34, 0, ms}; });
  // The rows build on each other until a stop. From the fifth on: armed at 0 ms for 3,000, at 400
  // ms there are 2,600 left, so 500 wins and expiry moves to 900. At 600 ms the 300 left beat a
  // request for 400. At 1,500 ms the expiry has passed, and re-arming would only delay it.
  const struct {
    bool stopped;  // the timer stopped first
    std::int16_t ms;
    int request, interval;
    const char* why;
  } steps[] = {
      {true, 0, 10000, 10000, "first arming"},
      {false, 0, 20000, 10000, "later: left alone"},
      {false, 0, 1, 1, "sooner, in the same millisecond"},
      {false, 0, 3000, 1, "later: left alone"},
      {true, 0, 3000, 3000, "first arming"},
      {false, 400, 500, 500, "sooner than the 2,600 ms left"},
      {false, 600, 400, 500, "the 300 ms left are sooner"},
      {false, 1500, 1000, 500, "overdue: it goes off at the next turn, not 1,000 ms on"},
  };
  for (const auto& s : steps) {
    if (s.stopped) InitializeSpotQueue();
    ms = s.ms;
    StartDequeueTimers(s.request);
    EXPECT_EQ(GetDequeueTimer().interval, s.interval) << s.why;
    EXPECT_TRUE(GetDequeueBackupTimer().active);
    // The backup runs at a fixed 10 s whatever was requested, also when the main timer was left
    // alone.
    EXPECT_EQ(GetDequeueBackupTimer().interval, 10000);
  }
}

TEST_F(SpotQueueTest, SpotRateCountsQueuedSpotsPerMinute) {
  int second = 0, minute = 0;
  UTC::SetClock([&] { return UTC::ClockReading{2026, 12, 14, 12, minute, second, 0}; });
  UpdateSpotRate();
  EXPECT_EQ(rateCaption, QStringLiteral("Spots per minute since 12:00 Z"));
  second = 10;
  enqueueMany(3);
  EXPECT_EQ(rate, local("0.0"));  // within 15 seconds
  minute = 1;
  second = 0;
  // DX3 was the last spot queued above. Were it counted, four spots in one minute would give 4.0
  // instead of 3.0.
  enqueue(spot(QStringLiteral("DX3")));    // a repeat: not counted
  OnSpotRateTimer();
  EXPECT_EQ(rate, local("3.0"));
}

TEST_F(SpotQueueTest, NestedEnqueueIsRefusedAndLogged) {
  // The lookup the pre-filter makes while a spot is being enqueued enqueues another.
  struct Reentering : UnlinkedEntityReference {
    // Called from inside the lookup, while the outer enqueue is still at work. The nested call has
    // to be turned away before it reaches the pre-filter, or the lookup would call itself without
    // end.
    std::function<void()> reenter;
    std::optional<OverrideEntity> findOverride(const QString&, double) const override {
      reenter();
      return std::nullopt;
    }
  } ref;
  ref.reenter = [this] { enqueue(spot(QStringLiteral("NESTED"))); };
  Intake::SetEntityReference(&ref);
  PrefilterModule::Options().Enable = true;
  // Turning on a continent filter makes the pre-filter look up the entity, and so reach
  // findOverride.
  PrefilterModule::Options().Cont[3] = true;
  PrefilterModule::UpdatePrefilteringStatus();
  enqueue(spot(QStringLiteral("OUTER")));
  EXPECT_EQ(GetActiveSpotQueueEntries(), 1);
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.EnqueueSpot invoked while already in progress")));
  // Its own lookup nests once more and is refused again, so the ring grows by one and not by two.
  enqueue(spot(QStringLiteral("AFTER")));  // the guard was released
  EXPECT_EQ(GetActiveSpotQueueEntries(), 2);
}

}  // namespace
