#include "FilterTesting.h"

#include "filters/QuickFilters.h"
#include "platform/RuntimeError.h"

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class DisplayRefresh : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({Entry(QStringLiteral("K1ABC")), Entry(QStringLiteral("DL1XX"))});
    SpotDatabaseHooks::Main().showCurrentRecord = [this] { ++reselections; };
    SpotDatabaseHooks::Main().spotDatabaseUpdateInProgress = [this](bool on) { updating << on; };
  }
  // Spot recording's part: an entry written, the refresh marked pending.
  void Record(const QString& call) {
    Insert({Entry(call)});
    SetUpdateSpotRecordsetFlag(true);
  }
  int reselections = 0;
  QList<bool> updating;
};

TEST_F(DisplayRefresh, ARecordedSpotWaitsForTheEndOfTheClick) {
  bool clicking = true;
  FilterHooks::Main().clickOrDoubleClickInProgress = [&] { return clicking; };
  Record(QStringLiteral("JA1QQ"));
  RefreshAtEndOfDequeuePass();
  EXPECT_EQ(Shown().size(), 2);
  EXPECT_TRUE(GetUpdateSpotRecordsetFlag());
  EXPECT_TRUE(SpotDatabaseHooks::Main().getAutoScrollEnabled());
  CheckSpotRecordsetUpdate(true);  // the click is still being handled
  EXPECT_EQ(Shown().size(), 2);
  clicking = false;
  CheckSpotRecordsetUpdate(true);
  EXPECT_EQ(Shown().size(), 3);
  EXPECT_FALSE(GetUpdateSpotRecordsetFlag());
  EXPECT_EQ(reselections, 1);
  EXPECT_EQ(updating, QList<bool>({true, false, true, false}));
}

TEST_F(DisplayRefresh, WithAutoscrollOffTheRefreshStaysPending) {
  SpotDatabaseHooks::Main().setAutoScrollEnabled(false);
  Record(QStringLiteral("JA1QQ"));
  RefreshAtEndOfDequeuePass();
  CheckSpotRecordsetUpdate(true);
  CheckSpotRecordsetUpdate(false);
  EXPECT_EQ(Shown().size(), 2);
  EXPECT_TRUE(GetUpdateSpotRecordsetFlag());
  EXPECT_FALSE(SpotDatabaseHooks::Main().getAutoScrollEnabled());
  // The navigation turns autoscroll on and asks again.
  SpotDatabaseHooks::Main().setAutoScrollEnabled(true);
  CheckSpotRecordsetUpdate(true);
  EXPECT_EQ(Shown().size(), 3);
}

TEST_F(DisplayRefresh, TheEndOfAPassDecidesByColumnMoveAutoscrollAndClick) {
  struct Case {
    bool moving, autoScroll, clicking;
    bool refreshed, autoScrollAfter;
  };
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
    FilterHooks::Main().colMoveInProgress = [&] { return c.moving; };
    FilterHooks::Main().clickOrDoubleClickInProgress = [&] { return c.clicking; };
    SpotDatabaseHooks::Main().setAutoScrollEnabled(c.autoScroll);
    const int before = Shown().size();
    Record(QStringLiteral("NEW") + QString::number(++n));
    RefreshAtEndOfDequeuePass();
    EXPECT_EQ(Shown().size() > before, c.refreshed);
    EXPECT_EQ(GetUpdateSpotRecordsetFlag(), !c.refreshed);
    EXPECT_EQ(SpotDatabaseHooks::Main().getAutoScrollEnabled(), c.autoScrollAfter);
    SetUpdateSpotRecordsetFlag(false);
    RestoreLastFilter();
  }
}

TEST_F(DisplayRefresh, ARunningRefreshDropsANestedOne) {
  int nested = 0;
  SpotDatabaseHooks::Main().formatSpotGrid = [&] {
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
  SpotDatabaseHooks::Main().formatSpotGrid = [] { throw Common::RuntimeError(Common::kOverflow); };
  UpdateSpotRecordsets(QStringLiteral("failing"));
  EXPECT_FALSE(GetUpdateSpotRecordsetInProgress());
  EXPECT_TRUE(log().contains(QLatin1String("SpotDatabaseModule.UpdateSpotRecordsets, State = 12, RecordCount = 2")));
  SpotDatabaseHooks::Main().formatSpotGrid = [] {};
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
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("K1ABC")}));
}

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
  std::pair<std::int16_t, std::int16_t> written{-9, -9};
  int restored = 0;
  FilterHooks::Main().selectedColumns = [] { return std::pair<std::int16_t, std::int16_t>(4, 7); };
  FilterHooks::Main().setSelectedColumns = [&](std::int16_t a, std::int16_t b) { written = {a, b}; };
  SpotDatabaseHooks::Main().restoreHorizontalScroll = [&] { ++restored; };
  FilterCall(QStringLiteral("K*"));
  EXPECT_EQ(written, (std::pair<std::int16_t, std::int16_t>(4, 7)));
  EXPECT_EQ(restored, 1);
}

TEST_F(DisplayRefresh, TheTimeOrderedRecordsetTakesNewEntries) {
  FilterCall(QStringLiteral("K*"));
  const QString filter = SpotRecordset().Filter();
  Insert({Entry(QStringLiteral("LATE"), {{QStringLiteral("LastTime"), Date(2024, 6, 1)}})});
  UpdateSpotSortRecordset();
  EXPECT_EQ(SpotSortRecordset().RecordCount(), 3);
  SpotSortRecordset().MoveLast();
  EXPECT_EQ(SpotSortRecordset().Value(QStringLiteral("Callsign")).toString(), QStringLiteral("LATE"));
  EXPECT_EQ(SpotRecordset().Filter(), filter);
  EXPECT_EQ(SpotRecordset().Sort(), QStringLiteral("Index"));
}

TEST_F(DisplayRefresh, NewlyNeededEntriesTurnAutoscrollOnWhenConfigured) {
  QStringList selected;
  SpotDatabaseHooks::Main().selectLastEntry = [&] { selected << QStringLiteral("last"); };
  SpotDatabaseHooks::Main().selectFirstEntry = [&] { selected << QStringLiteral("first"); };
  SpotDatabaseHooks::Main().setAutoScrollEnabled(false);
  EnableAutoScrollIfNeeded(QStringLiteral("D"));
  EXPECT_TRUE(selected.isEmpty());
  options.setChecked(QStringLiteral("EnableAutoscrollOnNewNeedCheck"), true);
  EnableAutoScrollIfNeeded(QString());
  EXPECT_TRUE(selected.isEmpty());
  EnableAutoScrollIfNeeded(QStringLiteral("D"));
  options.select(QStringLiteral("DateSort"), 1);
  EnableAutoScrollIfConfigured();
  EXPECT_EQ(selected, QStringList({QStringLiteral("last"), QStringLiteral("first")}));
  EXPECT_TRUE(SpotDatabaseHooks::Main().getAutoScrollEnabled());
}

}  // namespace
