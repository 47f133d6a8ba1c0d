/*
 * Tests the band filter window through its setters and event handlers: time expressions, refused
 * checks, key filtering, group buttons, selection history and the sunrise and sunset boxes. Each
 * test starts with an empty spot database, since what counts is the state of the boxes, the
 * warnings, the stored settings and the follow-up work. That work shows up in two places, the ring
 * of band actions and the signal that spot statistics are stale, which the fixture counts. Several
 * tests set the ignore flag around their preparations so that these do not act like clicks of the
 * operator.
 */
#include "FilterTesting.h"

#include "common/Settings.h"
#include "platform/SettingsStore.h"


using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class BandWindow : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({});
    // The signal comes from an object the test does not own, so the connection is tied to
    // context_; without that the lambda could run with a dead this.
    QObject::connect(&SpotDatabaseModule::FilteringEvents(), &FilterEvents::spotStatisticsStale, &context_,
                     [this] { ++recounts; });
  }
  BandFilterUI& w() { return FilterWindows::Band(); }
  QString stored(const QString& key) { return SettingsStore::Read(Common::Program().productName, QStringLiteral("Spot"), key).value_or(QStringLiteral("<none>")); }
  int checkedCount() {
    int n = 0;
    for (int b = 0; b < BandFilterUI::kBands; ++b) n += w().SpotCheck(b) ? 1 : 0;
    return n;
  }
  int recounts = 0;
  QObject context_;  // ends the connection with the test
};

TEST_F(BandWindow, TimeExpressions) {
  struct Case {
    const char *sunrise, *sunset, *expression;
    int value;
  };
  // Offsets are minutes on the clock: 0630 less 30 is 600, and plus 90 it is 800. Results wrap at
  // midnight: 2330 plus 60 gives 30, and 0200 less 400 gives 1920. An empty sunrise counts as 0,
  // an incomplete expression gives -1, and plain numbers such as 75 or 2400 come back unchecked.
  const std::vector<Case> cases = {
      {"0630", "", "SR", 630},       {"0630", "", "SR-30", 600},   {"0630", "", "sr+90", 800},
      {"", "2330", "SS+60", 30},     {"", "2330", "SS+30", 0},     {"", "2330", "SS-1410", 0},
      {"0200", "", "SR-400", 1920},  {"", "", "SR+30", 30},        {"0630", "", "SR+", -1},
      {"0630", "", "SR 30", -1},     {"0630", "", "S", -1},        {"0630", "", "RR", -1},
      {"0630", "", "", -1},          {"0630", "", "   ", -1},      {"0630", "", "-30", -30},
      {"0010", "", "SR+-30", -20},   {"", "", "0630", 630},        {"", "", "2400", 2400},
      {"", "", "75", 75},            {"-1", "", "SR+10", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    w().SetIgnoreSpotCheck(true);
    w().SetIgnoreStartEndCheck(true);  // no refresh timer while the times change
    w().SetSunrise(QString::fromLatin1(c.sunrise));
    w().SetSunset(QString::fromLatin1(c.sunset));
    EXPECT_EQ(w().BandFilterTime(QString::fromLatin1(c.expression)), c.value);
  }
  struct Valid {
    int time;
    bool valid;
  };
  // Range checking is a separate step from evaluation. 2360 and 75 fail because their last two
  // digits exceed 59, 2400 because the day ends at 2359; negative values, among them the -1 for no
  // time, pass.
  for (const Valid& v : std::vector<Valid>{{0, true}, {2359, true}, {-1, true}, {-30, true}, {2400, false}, {2360, false}, {75, false}}) {
    SCOPED_TRACE(v.time);
    EXPECT_EQ(BandFilterUI::Valid4DigitTime(std::int16_t(v.time)), v.valid);
  }
}

TEST_F(BandWindow, CheckingABandWithAnInvalidTimeIsRefused) {
  w().SetAdvancedEnableCheck(true);
  w().SetSpotCheck(5, false);
  // Both counts are taken after the box was unchecked, so whatever that click caused does not
  // enter the comparison.
  const int drainsBefore = BandAgeFilterActionsPending();
  const int recountsBefore = recounts;
  w().SetBandFilterEnd(5, QStringLiteral("2400"));
  w().SetSpotCheck(5, true);
  EXPECT_FALSE(w().SpotCheck(5));
  EXPECT_TRUE(w().EndRed(5));
  EXPECT_EQ(w().WarningLine1(), QStringLiteral("specified stop time is invalid"));
  EXPECT_EQ(w().WarningLine2(), QStringLiteral("specify a time between 0 and 2359"));
  // A refused check must have no side effects: no recount and no queued action.
  EXPECT_EQ(recounts, recountsBefore);
  EXPECT_EQ(BandAgeFilterActionsPending(), drainsBefore);
  // Without advanced filtering the same box checks without a test, and its band is queued.
  w().SetAdvancedEnableCheck(false);
  w().SetSpotCheck(5, true);
  EXPECT_TRUE(w().SpotCheck(5));
  EXPECT_EQ(BandAgeFilterActionsPending(), drainsBefore + 1);
  EXPECT_EQ(stored(QStringLiteral("BandFilter5")), QStringLiteral("1"));
}

TEST_F(BandWindow, KeysInARowAreFilteredAndStored) {
  // The handlers take the key by reference and set it to 0 to swallow it.
  int key = 'x';
  w().BandFilterStart_KeyPress(5, key);  // 20m is checked: no editing
  EXPECT_EQ(key, 0);
  EXPECT_EQ(w().WarningLine1(), QStringLiteral("to modify this setting, first uncheck the 20m Enable box"));
  EXPECT_EQ(w().WarningLine2(), QStringLiteral("after modifying settings, check the 20m Enable box"));
  w().SetSpotCheck(5, false);
  struct Case {
    int in, out;
  };
  // Letters come out in upper case, 8 is the backspace and passes, and characters that cannot
  // occur in a time expression are swallowed.
  for (const Case& c : std::vector<Case>{{'s', 'S'}, {'r', 'R'}, {'+', '+'}, {'7', '7'}, {8, 8}, {'x', 0}, {' ', 0}}) {
    int k = c.in;
    w().BandFilterStart_KeyPress(5, k);
    EXPECT_EQ(k, c.out) << c.in;
  }
  int distance = '+';
  w().MaxSpotterDist_KeyPress(5, distance);
  EXPECT_EQ(distance, 0);
  // The key-up handlers store the text as it stands, even a half-typed one such as SR-3.
  w().SetBandFilterStart(5, QStringLiteral("SR-3"));
  w().BandFilterStart_KeyUp(5);
  w().SetMaxSpotterDist(5, QStringLiteral("3000"));
  w().MaxSpotterDist_KeyUp(5);
  EXPECT_EQ(stored(QStringLiteral("BandFilterStart5")), QStringLiteral("SR-3"));
  EXPECT_EQ(stored(QStringLiteral("MaxSpotterDist5")), QStringLiteral("3000"));
  // The sunrise box takes digits only, and only while start and end times are ignored.
  int sun = '5';
  w().Sunrise_KeyPress(sun);
  EXPECT_EQ(sun, 0);
  EXPECT_EQ(w().WarningLine1(), QStringLiteral("to modify this setting, first check the 'Ignore Start && End times' box"));
  w().SetIgnoreStartEndCheck(true);
  sun = '5';
  w().Sunrise_KeyPress(sun);
  EXPECT_EQ(sun, '5');
}

TEST_F(BandWindow, GroupButtonsToggleTheirBandsAndUpdateOnce) {
  w().NoBandCmd_Click();
  EXPECT_EQ(checkedCount(), 0);
  // The ignore flag lets one HF band, 6m and the ? row be checked quietly, together with the
  // transceiver switch that the group button is expected to clear.
  w().SetIgnoreSpotCheck(true);
  w().SetSpotCheck(19, true);  // 630m
  w().SetSpotCheck(10, true);  // 6m
  w().SetSpotCheck(0, true);   // ?
  w().SetXCVRBandOnlyCheck(true);
  w().SetIgnoreSpotCheck(false);
  w().HFBandCmd_Click();  // one of them checked: all unchecked
  for (int b : {19, 1, 2, 18, 3, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(w().SpotCheck(b)) << b;
  EXPECT_TRUE(w().SpotCheck(10));
  EXPECT_TRUE(w().SpotCheck(0));
  EXPECT_FALSE(w().XCVRBandOnlyCheck());
  w().HFBandCmd_Click();  // none checked: all checked
  for (int b : {19, 1, 2, 18, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(w().SpotCheck(b)) << b;
  // The HF click before this checked all its bands, so this button finds its three checked and
  // turns them off; 160M is not among them and stays in the clause.
  w().LowBandCmd_Click();
  for (int b : {2, 18, 3}) EXPECT_FALSE(w().SpotCheck(b)) << b;
  w().VHFBandCmd_Click();  // 6m checked among them: all six off
  for (int b : {20, 10, 21, 17, 11, 12}) EXPECT_FALSE(w().SpotCheck(b)) << b;
  EXPECT_TRUE(GetBandFilter().contains(QLatin1String("(BAND='160M')")));
  EXPECT_FALSE(GetBandFilter().contains(QLatin1String("(BAND='80M')")));
  // Group buttons queue no band actions.
  EXPECT_EQ(BandAgeFilterActionsPending(), 0);
  w().AllBandCmd_Click();
  EXPECT_EQ(checkedCount(), BandFilterUI::kBands);
}

TEST_F(BandWindow, HistoryStepsBackAndForth) {
  EXPECT_FALSE(w().PrevBandFilterCmdEnabled());
  w().SpotCheck_MouseDown(5);  // records all bands checked
  w().SetSpotCheck(5, false);
  w().SpotCheck_MouseDown(3);  // records 20m off
  w().SetSpotCheck(3, false);
  // Each mouse-down saves the selection as it was before the click and moves one slot on, so two
  // clicks lead to position 2.
  EXPECT_EQ(w().HistoryPosition(), 2);
  EXPECT_TRUE(w().PrevBandFilterCmdEnabled());
  w().PrevBandFilterCmd_Click();
  EXPECT_FALSE(w().SpotCheck(5));
  EXPECT_TRUE(w().SpotCheck(3));
  w().PrevBandFilterCmd_Click();
  EXPECT_TRUE(w().SpotCheck(5));
  EXPECT_TRUE(w().SpotCheck(3));
  EXPECT_FALSE(w().PrevBandFilterCmdEnabled());
  w().PrevBandFilterCmd_Click();  // at position 0 nothing happens
  EXPECT_EQ(w().HistoryPosition(), 0);
  // A click after stepping back: Next leads on to the selection before the first step.
  w().SpotCheck_MouseDown(7);
  w().SetSpotCheck(7, false);
  // The selection with 20m and 40m off and row 7 on was on screen just before the first step back
  // and no click had saved it, so that step must have done so.
  w().NextBandFilterCmd_Click();
  EXPECT_FALSE(w().SpotCheck(5));
  EXPECT_FALSE(w().SpotCheck(3));
  EXPECT_TRUE(w().SpotCheck(7));
  // Sixteen slots: the oldest goes when the last is reached.
  for (int i = 0; i < 20; ++i) w().SaveHistory();
  EXPECT_EQ(w().HistoryPosition(), 15);
  EXPECT_FALSE(w().NextBandFilterCmdEnabled());
}

TEST_F(BandWindow, SunriseChangesRefreshTheFilterLater) {
  w().SetSunrise(QStringLiteral("0600"));
  EXPECT_EQ(stored(QStringLiteral("BandFilterSunrise")), QStringLiteral("0600"));
  EXPECT_TRUE(w().SunriseSunsetTimer().isActive());
  EXPECT_EQ(w().SunriseSunsetTimer().interval(), 2000);
  const int before = recounts;
  // Calling the handler directly spares the test the two seconds; the refresh announces a recount
  // once.
  w().SunriseSunsetTimer_Timer();
  EXPECT_EQ(recounts, before + 1);
  // With start and end times ignored, a change is only stored.
  w().SetIgnoreStartEndCheck(true);
  w().SetSunset(QStringLiteral("1900"));
  EXPECT_FALSE(w().SunriseSunsetTimer().isActive());
  // Unchecking the ignore box with an invalid sunrise checks it again.
  w().SetIgnoreSpotCheck(true);
  // The ignore flag lets the invalid 2500 in without a reaction, so that the test reaches the
  // check made when the box is unchecked.
  w().SetSunrise(QStringLiteral("2500"));
  w().SetIgnoreSpotCheck(false);
  w().SetIgnoreStartEndCheck(false);
  EXPECT_TRUE(w().IgnoreStartEndCheck());
  EXPECT_EQ(w().WarningLine1(), QStringLiteral("specified sunrise time 2500 is invalid"));
  EXPECT_EQ(w().WarningLine2(), QStringLiteral("specify a sunrise time between 0 and 2359"));
}

TEST_F(BandWindow, OrliskTimesAreTakenOnDoubleClick) {
  suite.connected = {3};
  suite.rise = QStringLiteral("0512");
  w().Sunrise_DblClick();  // start and end times in force: refused
  EXPECT_EQ(w().Sunrise(), QString());
  w().SetIgnoreStartEndCheck(true);
  w().Sunrise_DblClick();
  EXPECT_EQ(w().Sunrise(), QStringLiteral("0512"));
}

TEST_F(BandWindow, TransceiverBandOnlyAsksForTheTransceiversBand) {
  // A reference to the window's counter, so each comparison sees the current number of requests.
  const int& asked = window.xcvrFreqs;
  w().SetXCVRBandOnlyCheck(true);
  EXPECT_EQ(asked, 1);
  w().SetSpotCheck(5, false);
  w().SetSpotCheck(5, true);  // a band checked by hand ends the transceiver's choice
  EXPECT_FALSE(w().XCVRBandOnlyCheck());
  EXPECT_EQ(asked, 1);
}

TEST_F(BandWindow, TheCloseBoxOnlyHides) {
  w().SetVisible(true);
  int cancel = 0;
  // Mode 0 is the close box: setting cancel to 1 keeps the window loaded, merely hidden. With mode
  // 1 cancel stays 0 and the unloading goes on.
  w().Form_QueryUnload(cancel, 0);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(w().Visible());
  cancel = 0;
  w().Form_QueryUnload(cancel, 1);
  EXPECT_EQ(cancel, 0);
}

}  // namespace
