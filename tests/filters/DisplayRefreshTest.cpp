/*
 * Checks when entries written to the database reach the displayed rows, and when a refresh is
 * postponed, dropped or recovered from. The fixture opens a database of two entries; later ones go
 * straight into the file, so Shown() leaves them out until a refresh. The window's click, column
 * move and autoscroll answers decide whether a refresh may run, and the pending flag tells whether
 * one is still owed. A direct refresh shows its rows before it returns, while a background one
 * delivers them through the event loop, so tests of the latter wait with QTest::qWaitFor.
 */
#include "FilterTesting.h"

#include "filters/QuickFilters.h"
#include "platform/RuntimeError.h"

#include <QTest>

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class DisplayRefresh : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({Entry(QStringLiteral("K1ABC")), Entry(QStringLiteral("DL1XX"))});
    // The grid calls from here on, not the opening's.
    window.reselections = window.restoredScrolls = window.formats = 0;
    // Emptied in place, because the updating reference below is bound to this same list.
    window.updating.clear();
  }
  // Spot recording's part: an entry written, the refresh marked pending.
  void Record(const QString& call) {
    // Insert writes through a connection of its own and closes it, so nothing tells the display
    // about the entry; the flag has to be raised by hand.
    Insert({Entry(call)});
    SetUpdateSpotRecordsetFlag(true);
  }
  // Bound once to the window's own members, so a test reads the current values. The window belongs
  // to the base class and therefore exists before these references are initialised.
  const int& reselections = window.reselections;
  const QList<bool>& updating = window.updating;
};

// A click holds the refresh back without cancelling it: the flag stays set and autoscroll stays
// on, so the first check after the click shows the third row.
TEST_F(DisplayRefresh, ARecordedSpotWaitsForTheEndOfTheClick) {
  bool& clicking = window.clicking;
  clicking = true;
  Record(QStringLiteral("JA1QQ"));
  RefreshAtEndOfDequeuePass();
  EXPECT_EQ(Shown().size(), 2);
  EXPECT_TRUE(GetUpdateSpotRecordsetFlag());
  EXPECT_TRUE(window.autoScrollEnabled());
  CheckSpotRecordsetUpdate(true);  // the click is still being handled
  EXPECT_EQ(Shown().size(), 2);
  clicking = false;
  CheckSpotRecordsetUpdate(true);
  EXPECT_EQ(Shown().size(), 3);
  EXPECT_FALSE(GetUpdateSpotRecordsetFlag());
  EXPECT_EQ(reselections, 1);
  // The whole sequence announces two begin and end pairs although the row is reselected once. The
  // list has to end with false, or the window would be left believing an update is running.
  EXPECT_EQ(updating, QList<bool>({true, false, true, false}));
}

// With autoscroll off, neither the end of a pass nor a check with either argument may move the
// rows under the operator. The entry is owed until autoscroll returns.
TEST_F(DisplayRefresh, WithAutoscrollOffTheRefreshStaysPending) {
  window.setAutoScrollEnabled(false);
  Record(QStringLiteral("JA1QQ"));
  RefreshAtEndOfDequeuePass();
  CheckSpotRecordsetUpdate(true);
  CheckSpotRecordsetUpdate(false);
  EXPECT_EQ(Shown().size(), 2);
  EXPECT_TRUE(GetUpdateSpotRecordsetFlag());
  EXPECT_FALSE(window.autoScrollEnabled());
  // The navigation turns autoscroll on and asks again.
  window.setAutoScrollEnabled(true);
  CheckSpotRecordsetUpdate(true);
  EXPECT_EQ(Shown().size(), 3);
}

TEST_F(DisplayRefresh, TheEndOfAPassDecidesByColumnMoveAutoscrollAndClick) {
  struct Case {
    bool moving, autoScroll, clicking;
    bool refreshed, autoScrollAfter;
  };
  // Rows refresh only with no column move, autoscroll on and no click. The third row shows the
  // side effect: a column move at the end of a pass also turns autoscroll off, so true goes in and
  // false is expected afterwards.
  const std::vector<Case> cases = {
      {false, true, false, true, true},
      {false, true, true, false, true},
      {true, true, false, false, false},
      {true, false, true, false, false},
      {false, false, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    window.moving = c.moving;
    window.clicking = c.clicking;
    window.setAutoScrollEnabled(c.autoScroll);
    // Entries pile up from row to row, so the count is taken afresh and the result judged by
    // growth: the first row goes from 2 to 3, a held back one does not grow.
    const int before = Shown().size();
    Record(QStringLiteral("NEW") + QString::number(++n));
    RefreshAtEndOfDequeuePass();
    EXPECT_EQ(Shown().size() > before, c.refreshed);
    EXPECT_EQ(GetUpdateSpotRecordsetFlag(), !c.refreshed);
    EXPECT_EQ(window.autoScrollEnabled(), c.autoScrollAfter);
    // A held back row leaves its refresh pending; clearing the flag keeps that from leaking into
    // the next row.
    SetUpdateSpotRecordsetFlag(false);
    RestoreLastFilter();
  }
}

TEST_F(DisplayRefresh, ARunningRefreshDropsANestedOne) {
  int nested = 0;
  // Formatting happens inside a refresh, so this hook asks for another while the first is running.
  // If the nested request were carried out it would format again and call the hook again, which is
  // why a count of exactly 1 proves it was dropped.
  window.onFormat = [&] {
    ++nested;
    UpdateSpotRecordsets(QStringLiteral("nested"));
  };
  Common::SetDebug(true);
  UpdateSpotRecordsets(QStringLiteral("outer"));
  Common::SetDebug(false);
  EXPECT_EQ(nested, 1);
  EXPECT_FALSE(GetUpdateSpotRecordsetInProgress());
  EXPECT_TRUE(log().contains(QLatin1String("SpotDatabaseModule.UpdateSpotRecordsets: already in progress")));
}

TEST_F(DisplayRefresh, AFailureDoesNotBlockTheNextRefresh) {
  // The exception leaves the grid's formatting in the middle of a refresh. UpdateSpotRecordsets
  // has to catch it, since nothing here does, and must also reset its in-progress mark, or later
  // requests would be dropped as nested ones.
  window.onFormat = [] { throw Common::RuntimeError(Common::kOverflow); };
  UpdateSpotRecordsets(QStringLiteral("failing"));
  EXPECT_FALSE(GetUpdateSpotRecordsetInProgress());
  EXPECT_TRUE(log().contains(QLatin1String("SpotDatabaseModule.UpdateSpotRecordsets, State = 12, RecordCount = 2")));
  // An empty function makes formatSpotGrid skip the hook, so the next refresh can complete.
  window.onFormat = {};
  Insert({Entry(QStringLiteral("JA1QQ"))});
  UpdateSpotRecordsets(QStringLiteral("next"));
  EXPECT_EQ(Shown().size(), 3);
}

TEST_F(DisplayRefresh, AnUnreadableSpotRecordsetReopensTheDatabaseWithTheFilterKept) {
  FilterCall(QStringLiteral("K*"));
  SpotDatabase().Close();  // every recordset of the file now fails
  UpdateSpotRecordsets(QStringLiteral("test"));
  const QString text = log();
  EXPECT_TRUE(text.contains(QLatin1String("SpotDatabaseModule.UpdateSpotRecordsets can't reference SpotRecordset.RecordCount 3420, "
                                          "PruneInProgress = False, Source = test")));
  EXPECT_TRUE(text.contains(QLatin1String("SpotDatabaseModule.UpdateSpotRecordsets Spot Database re-opened")));
  ASSERT_TRUE(SpotDatabaseOpen());
  // DL1XX is in the reopened file too; its absence shows that the K* filter was applied again.
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("K1ABC")}));
}

// The web server's copy is renewed on demand, and a display refresh is what marks it stale. The
// counts run 2, then 2 again despite the new entry, then 3 once a refresh has raised the flag.
TEST_F(DisplayRefresh, TheWebCloneIsRetakenOnlyAfterTheDisplayChanged) {
  UpdateSpotRecordsets(QStringLiteral("test"));
  EXPECT_TRUE(GetUpdateWebServerRecordsetFlag());
  UpdateWebServerRecordset();
  EXPECT_FALSE(GetUpdateWebServerRecordsetFlag());
  EXPECT_EQ(WebServerRecordset().RecordCount(), 2);
  Insert({Entry(QStringLiteral("JA1QQ"))});
  UpdateWebServerRecordset();  // no refresh between: the same clone
  EXPECT_EQ(WebServerRecordset().RecordCount(), 2);
  UpdateSpotRecordsets(QStringLiteral("test"));
  UpdateWebServerRecordset();
  EXPECT_EQ(WebServerRecordset().RecordCount(), 3);
}

TEST_F(DisplayRefresh, TheGridKeepsItsColumnsAndScroll) {
  // Values unlike the window's initial -1 and -9 pairs, so a match can come only from a column
  // selection read before the refresh and written back after it.
  window.columns = {4, 7};
  FilterCall(QStringLiteral("K*"));
  EXPECT_EQ(window.writtenColumns, (std::pair<std::int16_t, std::int16_t>(4, 7)));
  EXPECT_EQ(window.restoredScrolls, 1);
}

TEST_F(DisplayRefresh, TheTimeOrderedRecordsetTakesNewEntries) {
  FilterCall(QStringLiteral("K*"));
  const QString filter = SpotRecordset().Filter();
  // The other entries carry the default time of 1 May 2024, so 1 June sorts this one last. The
  // count of 3 shows that the K* filter does not narrow the time-ordered recordset.
  Insert({Entry(QStringLiteral("LATE"), {{QStringLiteral("LastTime"), Date(2024, 6, 1)}})});
  UpdateSpotSortRecordset();
  EXPECT_EQ(SpotSortRecordset().RecordCount(), 3);
  SpotSortRecordset().MoveLast();
  EXPECT_EQ(SpotSortRecordset().Value(QStringLiteral("Callsign")).toString(), QStringLiteral("LATE"));
  EXPECT_EQ(SpotRecordset().Filter(), filter);
  EXPECT_EQ(SpotRecordset().Sort(), QStringLiteral("Index"));
}

TEST_F(DisplayRefresh, NewlyNeededEntriesTurnAutoscrollOnWhenConfigured) {
  const QStringList& selected = window.selected;
  window.setAutoScrollEnabled(false);
  // Two conditions are tried in turn: first the option is off, then it is on but the need text is
  // empty. Neither may select an entry.
  EnableAutoScrollIfNeeded(QStringLiteral("D"));
  EXPECT_TRUE(selected.isEmpty());
  options.setChecked(QStringLiteral("EnableAutoscrollOnNewNeedCheck"), true);
  EnableAutoScrollIfNeeded(QString());
  EXPECT_TRUE(selected.isEmpty());
  EnableAutoScrollIfNeeded(QStringLiteral("D"));
  // DateSort decides which end is selected: 0, the default, gave "last" above, and 1 gives
  // "first". EnableAutoScrollIfConfigured needs no need text.
  options.select(QStringLiteral("DateSort"), 1);
  EnableAutoScrollIfConfigured();
  EXPECT_EQ(selected, QStringList({QStringLiteral("last"), QStringLiteral("first")}));
  EXPECT_TRUE(window.autoScrollEnabled());
}

// The dequeue's refresh: the display's rows are selected on a worker thread
// and shown when they arrive in the event loop.

TEST_F(DisplayRefresh, ABackgroundRefreshShowsTheRowsWhenTheyArrive) {
  window.columns = {3, 5};
  Record(QStringLiteral("JA1QQ"));
  UpdateSpotRecordsetsInBackground(QStringLiteral("test"));
  EXPECT_EQ(Shown().size(), 2) << "shown before the event loop ran";
  // qWaitFor runs the event loop, which delivers the rows, and returns as soon as the third is
  // shown or after 20 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().size() == 3; }, 20000));
  EXPECT_EQ(reselections, 1);
  EXPECT_EQ(updating, QList<bool>({true, false}));
  EXPECT_EQ(window.formats, 1);
  EXPECT_EQ(window.restoredScrolls, 1);
  EXPECT_EQ(window.writtenColumns, window.columns);
  EXPECT_TRUE(GetUpdateWebServerRecordsetFlag());
  EXPECT_FALSE(GetUpdateSpotRecordsetInProgress());
}

TEST_F(DisplayRefresh, RowsOnTheirWayAreDroppedWhenARefreshReplacedTheDisplayMeanwhile) {
  Record(QStringLiteral("JA1QQ"));
  UpdateSpotRecordsetsInBackground(QStringLiteral("background"));
  Record(QStringLiteral("G4AAA"));
  // This direct refresh shows all four entries while the background rows are still undelivered.
  // Those may have been selected before G4AAA was written, so showing them later could take it
  // away again.
  UpdateSpotRecordsets(QStringLiteral("filter"));
  ASSERT_EQ(Shown().size(), 4);
  ASSERT_EQ(window.formats, 1);
  // Asked again until one is taken: the one on its way has arrived by then.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        UpdateSpotRecordsetsInBackground(QStringLiteral("again"));
        return window.formats >= 2;
      },
      20000));
  // One format belongs to the direct refresh and one to the background request that was finally
  // taken; the dropped rows add none.
  EXPECT_EQ(window.formats, 2);
  EXPECT_EQ(Shown().size(), 4);
}

TEST_F(DisplayRefresh, RowsArrivingDuringAClickColumnMoveOrWithoutAutoscrollLeaveTheRefreshPending) {
  const struct {
    bool clicking, moving, autoScroll;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.clicking).arg(c.moving).arg(c.autoScroll).toStdString());
    window.clicking = window.moving = false;
    window.setAutoScrollEnabled(true);
    // Brings in the entry the previous round left unshown, so the rounds start at 2, 3 and 4 rows
    // and the call built from that number is new each time.
    UpdateSpotRecordsets(QStringLiteral("before"));
    const int shown = int(Shown().size()), formats = window.formats;
    Record(QStringLiteral("NEW%1").arg(shown));
    UpdateSpotRecordsetsInBackground(QStringLiteral("test"));
    SetUpdateSpotRecordsetFlag(false);  // as the dequeue pass does once it asked
    // The obstacle is set after the request, so it is met when the rows arrive and not when they
    // are asked for.
    window.clicking = c.clicking;
    window.moving = c.moving;
    window.setAutoScrollEnabled(c.autoScroll);
    // The flag was cleared above, so seeing it set again means the arriving rows were turned away
    // and the refresh is owed once more.
    ASSERT_TRUE(QTest::qWaitFor([] { return GetUpdateSpotRecordsetFlag(); }, 20000));
    EXPECT_EQ(Shown().size(), shown);
    EXPECT_EQ(window.formats, formats);
  }
}

TEST_F(DisplayRefresh, ABackgroundRefreshWithAFilterTheDatabaseRefusesShowsEveryEntryAtOnce) {
  SpotRecordset().SetFilter(QStringLiteral("Callsign = = 'K1ABC'"));
  Record(QStringLiteral("JA1QQ"));
  UpdateSpotRecordsetsInBackground(QStringLiteral("test"));
  // No event loop has run yet, so the refused filter must have been handled within the call, by
  // showing all three entries unfiltered.
  EXPECT_EQ(Shown().size(), 3);
  ASSERT_EQ(sqlErrors.size(), 1);
  EXPECT_TRUE(sqlErrors[0].contains(QLatin1String("error in SQL expression: Callsign = = 'K1ABC'")));
}

}  // namespace
