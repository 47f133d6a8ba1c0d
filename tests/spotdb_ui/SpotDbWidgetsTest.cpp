/*
 * Drives the size panel and the Special Callsigns tab with simulated keys and clicks and with
 * direct calls on the grid's model. An edit in the grid goes through the model to the shared
 * special callsign list, whose outcome shows in the model again, in the current row, in a signal
 * or in a message to the operator. Messages, log and queued commands are collected by the base
 * fixture. Some results arrive only once the event loop runs, and those are waited for.
 */
#include "spotdb/SpotDbTesting.h"

#include "support/GivenConfigWindow.h"
#include "common/Settings.h"
#include "spotdb/SpecialCallListModel.h"
#include "spotdb/ui/SizeControlPanel.h"
#include "spotdb/ui/SpecialCallTab.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include "support/standins/UnlinkedConfigWindow.h"

using namespace spotdb_testing;

namespace {

class SpotDbWidgets : public SpotDbTest {};

TEST_F(SpotDbWidgets, PanelShowsTheButtonStateRememberedWhileHidden) {
  SizeControlPanel panel(Common::DefaultControls());
  // Ties the window's visibility to that of the panel, so hiding or showing the panel is what the
  // code under test sees as the window being hidden or shown.
  struct Window : UnlinkedConfigWindow {
    const QWidget* panel = nullptr;
    bool visible() const override { return panel->isVisible(); }
  } window;
  window.panel = &panel;
  // Declared after the window and the panel, so it is destroyed before them and the configuration
  // window it provides never outlives what it points to.
  testing_support::GivenConfigWindow given(window);
  suite.keepCommands = true;
  const QStringList& queued = suite.queued;
  QTest::mouseClick(panel.button(0), Qt::LeftButton);
  EXPECT_EQ(queued, QStringList{QStringLiteral("004prune")});
  // The click has already changed the state, but the panel is hidden and the button still looks
  // enabled. The remembered state is applied when the panel is shown.
  EXPECT_TRUE(panel.button(1)->isEnabled());
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(panel.button(i)->isEnabled()) << i;
  // With the panel visible the change reaches the buttons at once.
  ConfigSpotDatabase::EnableSizeLimitButtons(true);
  EXPECT_TRUE(panel.button(2)->isEnabled());
  // The number in brackets selects the figure, here the one with index 3.
  Common::ConfigWindow().setControlProperty(QStringLiteral("PerfParam(3)"), Common::kCaption, QStringLiteral("1234"));
  EXPECT_EQ(panel.figure(3)->text(), QStringLiteral("1234"));
}

TEST_F(SpotDbWidgets, SizeBoxesTakeOnlyTheirKeys) {
  QLineEdit retention, size;
  SizeControlPanel::KeyFilter::Install(&retention, SizeControlPanel::KeyFilter::Box::RetentionDays);
  SizeControlPanel::KeyFilter::Install(&size, SizeControlPanel::KeyFilter::Box::MaxSize);
  QTest::keyClicks(&retention, QStringLiteral("1a.5-"));
  QTest::keyClicks(&size, QStringLiteral("3x0."));
  // The retention box takes digits and a decimal point, so "1a.5-" leaves 1.5. The size box takes
  // digits only, so "3x0." leaves 30.
  EXPECT_EQ(retention.text(), QStringLiteral("1.5"));
  EXPECT_EQ(size.text(), QStringLiteral("30"));
  // Editing keys must still get through the filter.
  QTest::keyClick(&size, Qt::Key_Backspace);
  EXPECT_EQ(size.text(), QStringLiteral("3"));
}

TEST_F(SpotDbWidgets, GridShowsTheListAndKeepsTheWidthTheOperatorGivesIt) {
  OpenSpecialCalls();
  AddSpecial(QStringLiteral("W1AW"), QStringLiteral("NOPRUNE"));
  AddSpecial(QStringLiteral("K1ABC"), QString());
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  SpecialCallTab tab(Common::DefaultControls());
  tab.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  QTableView* grid = tab.grid();
  EXPECT_EQ(grid->model()->rowCount(), 3);  // the two entries and the row for a new one
  EXPECT_TRUE(grid->isColumnHidden(1));
  // Only the display order is changed. The model still knows the tags as column 2, the number to
  // use in index() and headerData().
  EXPECT_EQ(grid->horizontalHeader()->visualIndex(2), 1);  // tags shown second
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tag List"));
  // The width is stored at fifteen units to the pixel: 140 * 15 = 2100.
  grid->horizontalHeader()->resizeSection(0, 140);
  QCoreApplication::processEvents();
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"),
                                     QStringLiteral("SpecialCallCallsignWidth"), {}),
            QStringLiteral("2100"));
  EXPECT_TRUE(grid->isColumnHidden(1));

  // A new row typed at the end goes into order with Enter.
  ASSERT_TRUE(SpotDatabaseModule::SpecialCallList().addEntry(QStringLiteral("A1AA")));
  QTest::keyClick(grid, Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(grid->model()->index(0, 0).data().toString(), QStringLiteral("A1AA"), 2000);  // after the key's own handling
  // The current row follows the entry to its sorted place, ahead of K1ABC and W1AW.
  EXPECT_EQ(SpotDatabaseModule::SpecialCallList().currentRow(), 0);

  // Properties set by control name on the configuration window arrive at the tab's own widgets;
  // the number in brackets is the index of the command button.
  Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallCmd(8)"), Common::kCaption,
                                            QStringLiteral("Make unique to K1ABC"));
  EXPECT_EQ(tab.command(8)->text(), QStringLiteral("Make unique to K1ABC"));
  Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), Common::kVisible, false);
  EXPECT_FALSE(grid->isVisible());
}

// The grid of the Special Callsigns tab over a list of three.
class SpecialCallGrid : public SpotDbTest {
 protected:
  void SetUp() override {
    SpotDbTest::SetUp();
    OpenSpecialCalls();
    AddSpecial(QStringLiteral("W1AW"), QStringLiteral("NOPRUNE"));
    AddSpecial(QStringLiteral("K1ABC"), QStringLiteral("LEADERBOARD"));
    AddSpecial(QStringLiteral("O'NE1"), QStringLiteral("BADSOURCE"));
    SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
    tab = std::make_unique<SpecialCallTab>(Common::DefaultControls());
  }
  void TearDown() override {
    // The tab shows the shared list, so it goes before the base fixture takes down what lies
    // behind it.
    tab.reset();
    SpotDbTest::TearDown();
  }
  QAbstractItemModel& grid() { return *tab->grid()->model(); }
  // Finds a row by its exact callsign, or gives -1. Rows are looked up like this because their
  // places depend on the order of the list.
  int row(const char* call) {
    for (int r = 0; r < grid().rowCount(); ++r)
      if (grid().index(r, 0).data().toString() == QLatin1String(call)) return r;
    return -1;
  }
  std::unique_ptr<SpecialCallTab> tab;
};

TEST_F(SpecialCallGrid, AListedCallsignIsRefusedAndNamedAsTypedHalfASecondLater) {
  const int k1abc = row("K1ABC");
  ASSERT_GE(k1abc, 0);
  // The comparison ignores case, so w1aw collides with W1AW. The edit returns false and the cell
  // keeps its old text.
  EXPECT_FALSE(grid().setData(grid().index(k1abc, 0), QStringLiteral("w1aw")));
  EXPECT_EQ(grid().index(k1abc, 0).data().toString(), QStringLiteral("K1ABC"));
  EXPECT_TRUE(messages.empty());  // not inside the edit
  // Waiting runs the event loop, which the delayed message needs. The limit is far above the
  // expected half second to allow for a slow machine.
  QTRY_COMPARE_WITH_TIMEOUT(int(messages.size()), 1, 10000);
  EXPECT_EQ(messages[0], QStringLiteral("an entry for w1aw is already present in the Special Callsign List"));
  // Typed with blanks around it, the new callsign is stored trimmed and in capitals.
  EXPECT_TRUE(grid().setData(grid().index(k1abc, 0), QStringLiteral("  k2xyz ")));
  EXPECT_EQ(grid().index(k1abc, 0).data().toString(), QStringLiteral("K2XYZ"));
  // A row keeps its own callsign in another case.
  EXPECT_TRUE(grid().setData(grid().index(row("W1AW"), 0), QStringLiteral("w1aw")));
  // A new entry for a listed callsign is refused the same way.
  EXPECT_FALSE(SpotDatabaseModule::SpecialCallList().addEntry(QStringLiteral("o'ne1")));
  QTRY_COMPARE_WITH_TIMEOUT(int(messages.size()), 2, 10000);
  EXPECT_EQ(messages[1], QStringLiteral("an entry for o'ne1 is already present in the Special Callsign List"));
  EXPECT_EQ(grid().rowCount(), 4);  // the three entries and the row for a new one
}

TEST_F(SpecialCallGrid, TheRowBelowTheListTakesANewCallsign) {
  // Worked out anew at each use, because a successful entry moves the blank row down by one.
  const auto newRow = [this] { return grid().rowCount() - 1; };
  EXPECT_EQ(grid().headerData(newRow(), Qt::Vertical).toString(), QStringLiteral("*"));
  EXPECT_TRUE(grid().index(newRow(), 0).data().toString().isEmpty());
  EXPECT_TRUE(grid().flags(grid().index(newRow(), 0)) & Qt::ItemIsEditable);
  // Tags can be typed only once there is an entry to hold them, so the blank row accepts nothing
  // but a callsign.
  EXPECT_FALSE(grid().flags(grid().index(newRow(), 2)) & Qt::ItemIsEditable);
  EXPECT_TRUE(grid().setData(grid().index(newRow(), 0), QStringLiteral(" n0call ")));
  EXPECT_GE(row("N0CALL"), 0);
  // Three entries and the blank row made 4; the new entry takes the old blank row's place and
  // another blank row follows it.
  EXPECT_EQ(grid().rowCount(), 5);
  EXPECT_TRUE(grid().index(newRow(), 0).data().toString().isEmpty());
  // A listed callsign typed there in lower case is refused and named as typed.
  EXPECT_FALSE(grid().setData(grid().index(newRow(), 0), QStringLiteral("w1aw")));
  QTRY_COMPARE_WITH_TIMEOUT(int(messages.size()), 1, 10000);
  EXPECT_EQ(messages[0], QStringLiteral("an entry for w1aw is already present in the Special Callsign List"));
  EXPECT_EQ(grid().rowCount(), 5);
}

TEST_F(SpecialCallGrid, OnlyGainingOrLosingLeaderboardAsksForTheCallsignsEntries) {
  QSignalSpy changed(&SpotDatabaseModule::SpecialCallList(), &SpecialCallListModel::leaderboardChanged);
  const struct {
    const char* call;
    int column;
    const char* value;
    bool asks;
  } cases[] = {
      {"W1AW", 2, "LEADERBOARD,NOPRUNE", true}, {"K1ABC", 2, "leaderboard", false}, {"K1ABC", 3, "2030-01-01", false},
      {"K1ABC", 2, "NOPRUNE", true},            {"W1AW", 2, "NOPRUNE", true},         {"O'NE1", 2, "BADSOURCE,NOPRUNE", false},
  };
  // The order of the cases matters, as a case starts from the tags left by earlier ones. W1AW
  // gains the tag and asks; K1ABC has it already, and another case of letters is no change; column
  // 3 holds no tags. Then K1ABC and W1AW lose it and ask, while O'NE1 never had it.
  for (const auto& c : cases) {
    ASSERT_TRUE(grid().setData(grid().index(row(c.call), c.column), QString::fromLatin1(c.value))) << c.value;
    EXPECT_EQ(changed.size(), c.asks ? 1 : 0) << c.call << " " << c.value;
    if (c.asks) {
      EXPECT_EQ(changed.takeFirst().at(0).toString(), QLatin1String(c.call));
    }
    // A surplus signal must not be counted for the next case.
    changed.clear();
  }
  // Deleting a row asks only when its tags held LEADERBOARD.
  SpotDatabaseModule::SpecialCallList().setCurrentRow(row("W1AW"));
  ASSERT_TRUE(SpotDatabaseModule::SpecialCallList().deleteCurrentRow());
  // W1AW was left with NOPRUNE alone by the cases above.
  EXPECT_EQ(changed.size(), 0);
  ASSERT_TRUE(grid().setData(grid().index(row("K1ABC"), 2), QStringLiteral("LEADERBOARD")));
  // Giving K1ABC the tag has asked once already; clearing leaves only the signal of the deletion
  // to be counted.
  changed.clear();
  SpotDatabaseModule::SpecialCallList().setCurrentRow(row("K1ABC"));
  ASSERT_TRUE(SpotDatabaseModule::SpecialCallList().deleteCurrentRow());
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.takeFirst().at(0).toString(), QStringLiteral("K1ABC"));
}

TEST_F(SpecialCallGrid, RowsWhoseSpotsAreDroppedAreRed) {
  const struct {
    const char* tags;
    bool red;
  } cases[] = {{"BADSOURCE", true}, {"badsource", true}, {"", true}, {" ", true}, {"BADSOURCE,NOPRUNE", false}, {"NOPRUNE", false}};
  // The same row goes through all tag lists. It is red with no tags, with a blank, or with
  // BADSOURCE alone in either case of letters; NOPRUNE beside BADSOURCE turns it black again.
  const int r = row("W1AW");
  for (const auto& c : cases) {
    ASSERT_TRUE(grid().setData(grid().index(r, 2), QString::fromLatin1(c.tags)));
    EXPECT_EQ(grid().index(r, 0).data(Qt::ForegroundRole).value<QColor>(), c.red ? QColor(Qt::red) : QColor(Qt::black))
        << c.tags;
  }
}

TEST_F(SpecialCallGrid, TheFindBoxFindsACallsignWithAnApostrophe) {
  // Typed letters show in capitals; Enter searches as the Search button does.
  const struct {
    const char* typed;
    bool enter;
    const char* found;  // nullptr: the current row stays
  } cases[] = {{"o'ne1", true, "O'NE1"}, {"O'NE1", false, "O'NE1"}, {"w1aw", true, "W1AW"},
               {"  ", true, nullptr},    {"Z9ZZ", false, nullptr},   {"K1'", true, nullptr}};
  for (const auto& c : cases) {
    // Starting from K1ABC, which no case searches for, makes a hit visible as a move and a miss as
    // staying in place.
    const int start = row("K1ABC");
    SpotDatabaseModule::SpecialCallList().setCurrentRow(start);
    tab->searchBox()->clear();
    QTest::keyClicks(tab->searchBox(), QString::fromLatin1(c.typed));
    EXPECT_EQ(tab->searchBox()->text(), QString::fromLatin1(c.typed).toUpper());
    if (c.enter)
      QTest::keyClick(tab->searchBox(), Qt::Key_Return);
    else
      tab->command(4)->click();
    // Blank input, an unknown callsign and an unmatched text with an apostrophe all leave the row
    // alone. As checked after the loop, they bring up no message and log nothing about the search
    // either.
    EXPECT_EQ(SpotDatabaseModule::SpecialCallList().currentRow(), c.found ? row(c.found) : start) << c.typed;
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(log().contains(QStringLiteral("Search"))) << log().toStdString();
}

}  // namespace
