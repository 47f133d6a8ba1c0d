/*
 * Tests the ring of pending band and age actions and the drain that works it off. A test sets the
 * times and distance of a row in the band filter window, queues the row's number, drains the ring
 * and reads the entries back from the database. A band action rewrites BFA and OMDX of that band's
 * entries, while the age action applies the display filter again. SetUp leaves advanced filtering
 * on, row 5 unchecked, the clock at 12:00 and the ring drained, and the expected values and
 * pending counts rely on that.
 */
#include "FilterTesting.h"

#include "platform/RuntimeError.h"

#include <map>

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class BandAgeQueue : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    // Three entries cover a BFA of Y, N and null on the band of row 5; FORTY is on 40M and must
    // stay as it is when row 5 is worked off.
    OpenWith({
        Entry(QStringLiteral("OPEN1"), {{QStringLiteral("BFA"), QStringLiteral("Y")}}),
        Entry(QStringLiteral("SHUT1"), {{QStringLiteral("BFA"), QStringLiteral("N")}}),
        Entry(QStringLiteral("NULL1"), {{QStringLiteral("BFA"), QVariant()}}),
        Entry(QStringLiteral("FORTY"), {{QStringLiteral("Band"), QStringLiteral("40M")}, {QStringLiteral("BFA"), QStringLiteral("N")}}),
    });
    band().SetAdvancedEnableCheck(true);
    band().SetSpotCheck(5, false);  // 20m's times can be edited
    SetClock(2024, 5, 1, 12, 0);
    DequeueBandAgeFilterAction();  // the click's own action
  }
  BandFilterUI& band() { return FilterWindows::Band(); }
  // Callsign -> "BFA/OMDX".
  std::map<QString, QString> fields() {
    // The callsign is the key, so two entries with the same one would collapse into one. A null
    // column becomes the word null, which keeps it apart from an empty text or a zero.
    std::map<QString, QString> out;
    Jet::Recordset r = SpotDatabase().OpenRecordset(QStringLiteral("SELECT Callsign, BFA, OMDX FROM Spots"), Jet::RecordsetType::Snapshot);
    for (; !r.Eof(); r.MoveNext())
      out[r.Value(0).toString()] = (r.Value(1).isNull() ? QStringLiteral("null") : r.Value(1).toString()) + QLatin1Char('/') +
                                   (r.Value(2).isNull() ? QStringLiteral("null") : QString::number(r.Value(2).toDouble()));
    return out;
  }
  void times(const char* start, const char* end) {
    band().SetBandFilterStart(5, QString::fromLatin1(start));
    band().SetBandFilterEnd(5, QString::fromLatin1(end));
  }
  void run(std::int16_t b) {
    // Draining at once replaces the wait for the timer, so the result can be read as soon as this
    // returns.
    EnqueueBandAgeFilterAction(b);
    DequeueBandAgeFilterAction();
  }
};

TEST_F(BandAgeQueue, ABandActionRewritesItsEntriesByTheRowsWindow) {
  band().SetMaxSpotterDist(5, QLocale().toString(3000.4, 'f', 1));  // as the operator types it
  struct Case {
    const char *start, *end;
    const char *open, *shut, *null;
  };
  // The clock reads 12:00.
  const std::vector<Case> cases = {
      {"1300", "1400", "N/3000", "N/3000", "N/3000"},  // closed: Y becomes N
      {"1100", "1300", "Y/3000", "Y/3000", "Y/3000"},  // open: N becomes Y
      {"1100", "2400", "Y/3000", "Y/3000", "Y/3000"},  // an invalid end: every entry visible
      {"", "", "Y/3000", "Y/3000", "Y/3000"},          // no window at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end);
    times("1300", "1400");
    run(5);  // a closed window first, so every entry starts from N
    times(c.start, c.end);
    run(5);
    const auto f = fields();
    EXPECT_EQ(f.at(QStringLiteral("OPEN1")), QString::fromLatin1(c.open));
    EXPECT_EQ(f.at(QStringLiteral("SHUT1")), QString::fromLatin1(c.shut));
    EXPECT_EQ(f.at(QStringLiteral("NULL1")), QString::fromLatin1(c.null));
    EXPECT_EQ(f.at(QStringLiteral("FORTY")), QStringLiteral("N/24902"));  // another band: as written
  }
  // The last case left both times empty, and an empty end is not marked. With 2400 as the end its
  // box turns red, while 1100 in the start box is valid and stays unmarked.
  EXPECT_TRUE(band().EndRed(5) == false);
  times("1100", "2400");
  run(5);
  EXPECT_TRUE(band().EndRed(5));
  EXPECT_FALSE(band().StartRed(5));
}

TEST_F(BandAgeQueue, AnEntryWithoutBFACountsAsVisible) {
  times("1300", "1400");  // closed
  run(5);
  // This test sets no distance, and the action then writes 40075 as the limit.
  EXPECT_EQ(fields().at(QStringLiteral("NULL1")), QStringLiteral("N/40075"));
}

TEST_F(BandAgeQueue, PlainTimesAreWrittenWithFourDigits) {
  times("930", "SR-30");
  run(5);
  // The action pads 930 to 0930; SR-30 is an expression, not a plain time, and keeps its text.
  EXPECT_EQ(band().BandFilterStart(5), QStringLiteral("0930"));
  EXPECT_EQ(band().BandFilterEnd(5), QStringLiteral("SR-30"));
}

TEST_F(BandAgeQueue, NothingIsDoneWhileAdvancedFilteringIsOff) {
  band().SetAdvancedEnableCheck(false);
  times("1300", "1400");
  const auto before = fields();
  run(5);
  EXPECT_EQ(fields(), before);
  EXPECT_EQ(BandAgeFilterActionsPending(), 0);
  // 1300 is the start of row 5, so the minute check would queue it if advanced filtering were on.
  CheckBandFilters(1300);
  EXPECT_EQ(BandAgeFilterActionsPending(), 0);
}

TEST_F(BandAgeQueue, TheMinuteQueuesTheRowsWhoseWindowOpensOrCloses) {
  Common::SetDebug(true);
  // Start and end of row 5 are both 1300, yet the row is queued once; with row 3, which closes at
  // 1300, that gives the 2 pending actions.
  times("1300", "1300");
  band().SetBandFilterStart(3, QStringLiteral("0800"));
  band().SetBandFilterEnd(3, QStringLiteral("1300"));
  band().SetBandFilterStart(7, QStringLiteral("SR+"));  // no window: never queued
  band().SetBandFilterEnd(7, QStringLiteral("1300"));
  band().SetBandFilterStart(9, QStringLiteral("0700"));  // 2400 is no minute of a day
  band().SetBandFilterEnd(9, QStringLiteral("2400"));
  CheckBandFilters(1300);
  EXPECT_EQ(BandAgeFilterActionsPending(), 2);
  EXPECT_TRUE(log().contains(QLatin1String("SpotDatabaseModule.CheckBandFilters updating band filter for 20m at 1300Z")));
  EXPECT_TRUE(log().contains(QLatin1String("SpotDatabaseModule.CheckBandFilters updating band filter for 40m at 1300Z")));
  CheckBandFilters(1259);
  EXPECT_EQ(BandAgeFilterActionsPending(), 2);
  // The minute is a number, so 700 matches the text 0700, and the invalid end of row 9 does not
  // keep its start from being noticed.
  CheckBandFilters(700);  // the 10m row opens
  EXPECT_EQ(BandAgeFilterActionsPending(), 3);
  Common::SetDebug(false);
}

TEST_F(BandAgeQueue, AFullRingDropsTheNextActionAndTheTimerMergesBursts) {
  Common::SetDebug(true);
  // Equal actions are not merged on the way in: each takes a slot until the ring is full.
  for (int i = 0; i < kBandAgeFilterQueueSize; ++i) EnqueueBandAgeFilterAction(kAgeFilterAction);
  EXPECT_EQ(BandAgeFilterActionsPending(), kBandAgeFilterQueueSize);
  EXPECT_TRUE(BandAgeFilterTimer().isActive());
  EXPECT_EQ(BandAgeFilterTimer().interval(), 100);
  EnqueueBandAgeFilterAction(5);
  EXPECT_EQ(BandAgeFilterActionsPending(), kBandAgeFilterQueueSize);
  EXPECT_TRUE(log().contains(QLatin1String("SpotDatabaseModule.EnqueueBandAgeFilterAction: BandFilter queue overflow")));
  Common::SetDebug(false);
  // One tick empties the whole ring and leaves the timer stopped.
  BandAgeFilterTimer_Timer();
  EXPECT_EQ(BandAgeFilterActionsPending(), 0);
  EXPECT_FALSE(BandAgeFilterTimer().isActive());
}

TEST_F(BandAgeQueue, AgeActionsLapseWhileTheOperatorIsAway) {
  FilterWindows::Panel().SetAgeFilterCheck(true);
  history.clear();
  window.setAutoScrollEnabled(false);
  run(kAgeFilterAction);
  EXPECT_TRUE(history.isEmpty());
  window.busyNow = true;
  window.setAutoScrollEnabled(true);
  run(kAgeFilterAction);
  EXPECT_TRUE(history.isEmpty());
  window.busyNow = false;
  SetClock(2024, 5, 1, 12, 1);
  run(kAgeFilterAction);
  // One entry in all: the two actions that lapsed, first with auto scroll off and then with a busy
  // window, are not made up for later.
  ASSERT_EQ(history.size(), 1);
  EXPECT_TRUE(GetSpotFilter().contains(QLatin1String("'2024-05-01 12:01:00'")));
}

TEST_F(BandAgeQueue, MaintenanceHoldsTheDrainBack) {
  times("1300", "1400");
  EnqueueBandAgeFilterAction(5);
  ConfigSpotDatabase::SetDatabaseClearInProgress(true);
  // While the database is being cleared the drain returns early, keeping the action and the queued
  // flag, so that a later drain can finish the work.
  DequeueBandAgeFilterAction();
  EXPECT_TRUE(GetBandFilterActionQueued());
  EXPECT_FALSE(GetBandFilterActionInProgress());
  EXPECT_EQ(BandAgeFilterActionsPending(), 1);
  ConfigSpotDatabase::SetDatabaseClearInProgress(false);
  DequeueBandAgeFilterAction();
  EXPECT_FALSE(GetBandFilterActionQueued());
  EXPECT_EQ(BandAgeFilterActionsPending(), 0);
  EXPECT_EQ(fields().at(QStringLiteral("OPEN1")), QStringLiteral("N/40075"));
}

TEST_F(BandAgeQueue, AFailedActionLeavesTheRingAndTheOthersRun) {
  times("1300", "1400");
  band().SetSpotCheck(3, false);
  band().SetBandFilterStart(3, QStringLiteral("1100"));
  band().SetBandFilterEnd(3, QStringLiteral("1300"));
  band().SetMaxSpotterDist(3, QStringLiteral("500"));
  // The first action, the age filter's, fails where it asks the main window.
  struct FailingOnce : FilterWindow {
    // Mutable because busy() is const; once set, later calls answer false and just one action
    // fails.
    mutable bool failed = false;
    bool busy() const override {
      if (failed) return false;
      failed = true;
      throw Common::RuntimeError(Common::kOverflow);
    }
  } failing;
  Common::SetMainWindow(&failing);
  EnqueueBandAgeFilterAction(-1);
  EnqueueBandAgeFilterAction(3);
  DequeueBandAgeFilterAction();
  // The failing window lives on this function's stack, so the fixture's window has to be back
  // before the test ends.
  Common::SetMainWindow(&window);
  EXPECT_TRUE(failing.failed);
  EXPECT_EQ(BandAgeFilterActionsPending(), 0);
  EXPECT_FALSE(GetBandFilterActionInProgress());
  // Row 3 is open from 1100 to 1300, so at 12:00 FORTY goes from N to Y with the limit 500,
  // although the action before it threw.
  EXPECT_EQ(fields().at(QStringLiteral("FORTY")), QStringLiteral("Y/500"));
  EXPECT_TRUE(log().contains(QLatin1String("in module SpotDatabaseModule.DequeueBandAgeFilterAction")));
  // The next drain starts afresh.
  band().SetMaxSpotterDist(5, QStringLiteral("800"));
  run(5);
  EXPECT_EQ(fields().at(QStringLiteral("OPEN1")), QStringLiteral("N/800"));
}

}  // namespace
