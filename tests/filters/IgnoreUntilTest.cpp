/*
 * Tests the dialog that ignores a callsign until a given date: the dates its buttons propose, the
 * check and storage of a typed date, and the ways it closes. The fixture opens the special
 * callsign database first, because accepting a date adds the callsign there and the test then
 * queries it. A test loads the form, sets the callsign and activates it before it reads the texts
 * that name the callsign. The form asks to be hidden or unloaded through signals, which the tests
 * count.
 */
#include "FilterTesting.h"

#include "filters/IgnoreUntilUI.h"
#include "spotdb/SpecialCallLists.h"

using namespace filter_testing;

namespace {

class IgnoreUntil : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
    SpotDatabaseModule::OpenSpecialCallDatabase();
    window.ignoreCaption = QStringLiteral("Ignore future spots of 3Y0X until ...");
  }
  // Gets one element each time the menu item's state is set, so its length shows how often that
  // happened as well as the value.
  const QList<bool>& menuEnabled = window.ignoreMenuEnabled;
};

// Button 0 adds a day, 1 a week, 2 a month and 3 a year. Where the target month is too short the
// date falls back to its last day: 31 January plus a month is 28 February in 2025 and 29 February
// in 2024, and 29 February plus a year is 28 February.
TEST_F(IgnoreUntil, ExpiryButtonsCountCalendarMonthsAndYears) {
  struct Case {
    int y, m, d, button;
    const char* expiry;
  };
  const std::vector<Case> cases = {
      {2024, 12, 28, 1, "2025-01-04"}, {2025, 1, 31, 2, "2025-02-28"}, {2024, 2, 29, 3, "2025-02-28"},
      {2024, 12, 31, 0, "2025-01-01"}, {2024, 1, 31, 2, "2024-02-29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expiry);
    // The time is 23:30, so a calculation that slipped over midnight would show as a date one day
    // late.
    EXPECT_EQ(IgnoreUntilUI::ExpiryFrom(Date(c.y, c.m, c.d, 23, 30), c.button), QString::fromLatin1(c.expiry));
  }
}

TEST_F(IgnoreUntil, TheDateIsCheckedAndStoredAsTyped) {
  IgnoreUntilUI w;
  int unloads = 0;
  QObject::connect(&w, &IgnoreUntilUI::unloadRequested, [&] { ++unloads; });
  w.Form_Load();
  w.SetCallsign(QStringLiteral("3Y0X"));
  w.Form_Activate();
  EXPECT_EQ(w.Title(), QStringLiteral("Ignore future spots of 3Y0X until ..."));
  EXPECT_EQ(w.AddCmdCaption(), QStringLiteral("Ignore 3Y0X"));
  EXPECT_EQ(w.ExpirationDateToolTip(), QStringLiteral("Date on which 3Y0X will no longer be ignored, in YYYY-MM-DD format"));
  struct Case {
    const char* date;
    const char* message;
  };
  // Blanks count as no date at all. The other two have the right shape but a month 13 and a day
  // 40, so checking the pattern alone would let them through.
  for (const Case& c : std::vector<Case>{{"", "Expiration Date not specified"},
                                         {"   ", "Expiration Date not specified"},
                                         {"2025-13-01", "Expiration Date is invalid; use YYYY-MM-DD format"},
                                         {"2025-01-40", "Expiration Date is invalid; use YYYY-MM-DD format"}}) {
    SCOPED_TRACE(c.date);
    // Cleared for each case, so the count below shows that a refusal gives exactly one message.
    messages.clear();
    w.SetExpirationDate(QString::fromLatin1(c.date));
    w.AddCmd_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Ignore future spots of 3Y0X until ...: ") + QString::fromLatin1(c.message));
  }
  // The refused dates left the dialog open and the callsign out of the list.
  EXPECT_EQ(unloads, 0);
  EXPECT_FALSE(SpotDatabaseModule::SpecialCallPresent(QStringLiteral("3Y0X")));
  // Month and day without leading zeros are accepted, and the text is stored as typed and not
  // rewritten as 2099-06-01, as the query below shows.
  w.SetExpirationDate(QStringLiteral("2099-6-1"));
  EXPECT_EQ(w.AddCmdToolTip(),
            QStringLiteral("click to add 3Y0X to the Special Callsign List with an expiration date of 2099-6-1"));
  w.AddCmd_Click();
  EXPECT_EQ(unloads, 1);
  // A single element: the four refused clicks above did not touch the menu item.
  EXPECT_EQ(menuEnabled, QList<bool>({true}));
  EXPECT_TRUE(SpotDatabaseModule::SpecialCallPresent(QStringLiteral("3Y0X")));
  Jet::Recordset r = SpotDatabaseModule::SpecialCallDatabase().OpenRecordset(
      QStringLiteral("SELECT Expires, Tags FROM Callsigns WHERE Callsign = '3Y0X'"), Jet::RecordsetType::Snapshot);
  // Stops the test if the callsign has no record, as there would be no current row for Value to
  // read.
  ASSERT_FALSE(r.Eof());
  EXPECT_EQ(r.Value(0).toString(), QStringLiteral("2099-6-1"));
  EXPECT_EQ(r.Value(1).toString(), QString());
}

// Closing the window and pressing Cancel must each enable the menu item, or the user could not
// open the dialog again. Closing sets cancel to 1 and asks to be hidden, so the form object stays.
TEST_F(IgnoreUntil, EveryWayOutEnablesTheMenuItemAgain) {
  IgnoreUntilUI w;
  int hides = 0;
  QObject::connect(&w, &IgnoreUntilUI::hideRequested, [&] { ++hides; });
  int cancel = 0;
  w.Form_QueryUnload(cancel, 0);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(hides, 1);
  w.CancelCmd_Click();
  EXPECT_EQ(menuEnabled, QList<bool>({true, true}));
}

}  // namespace
