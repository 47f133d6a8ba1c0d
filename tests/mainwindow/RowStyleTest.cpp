/*
 * Checks the colours of a spot row: the text colour follows the need category, the background
 * follows the LotW and eQSL membership. Entries are stored through the fixture, read back through
 * a grid over the display model and handed to FetchRowStyle. The same colours are then asked for
 * from a database record and from the display model itself. A last test takes a column away to see
 * what a failed judgement looks like.
 */
#include "NeedTesting.h"

#include "common/Settings.h"
#include "filters/DisplayRefresh.h"
#include "mainwindow/RowStyle.h"
#include "mainwindow/SpotGridAccess.h"

using namespace need_testing;
using namespace SpotDatabaseUI;
using filter_testing::Entry;

namespace {

class RowStyleTest : public NeedTest {};

// The comparison is exact in case: "y" with "A" gives 8, the slot of eQSL alone, and "a" counts as
// no membership. Neither gives 3, LotW alone 4, both 9.
TEST_F(RowStyleTest, BackgroundSlotByMembership) {
  struct Case {
    const char *lotw, *eqsl;
    int slot;
  };
  for (const Case& c : std::vector<Case>{{"Y", "A", 9}, {"Y", "N", 4}, {"y", "A", 8}, {"N", "N", 3}, {"", "", 3}, {"Y", "", 4}, {"N", "a", 3}}) {
    SCOPED_TRACE(std::string(c.lotw) + "/" + c.eqsl);
    EXPECT_EQ(BackgroundSlot(QString::fromLatin1(c.lotw), QString::fromLatin1(c.eqsl)), c.slot);
  }
}

TEST_F(RowStyleTest, RowsTakeTheirNeedColourAndMembershipBackground) {
  OpenWith({Entry(QStringLiteral("K1ABC"), {{QStringLiteral("CountryProgress"), QStringLiteral("U")}, {QStringLiteral("LotW"), QStringLiteral("Y")},
                                            {QStringLiteral("eQSL"), QStringLiteral("A")}}),
            Entry(QStringLiteral("LEAD"), {{QStringLiteral("Tags"), QStringLiteral("<LEADERBOARD>")}, {QStringLiteral("Needed"), QStringLiteral("DJ")},
                                           {QStringLiteral("CountryProgress"), QStringLiteral("U")}, {QStringLiteral("eQSL"), QVariant()}}),
            Entry(QStringLiteral("DXPED"), {{QStringLiteral("Tags"), QStringLiteral("<DXPED>")}})});
  // SetUp has already loaded the colours of an empty store, so the saved value takes effect only
  // through the second load below. Row 0 must then show 123 instead of the default.
  Common::SaveSetting(Common::Program().productName, QStringLiteral("Spot"), QStringLiteral("PaneColor5"), QStringLiteral("123"));
  DisplaySettings::Instance().LoadDisplaySettings();
  // A reference, not a copy: the check after the loop sees the stops made meanwhile, one for each
  // of the three styles fetched.
  const int& stops = window.gridTimerStops;
  DisplayModelGrid grid(DisplayModel());
  struct Case {
    int row;
    std::uint32_t fore, back;
  };
  // Row 1 has a null eQSL, which counts as no membership and gives background slot 3. Its unworked
  // entity does not show, since the leaderboard letter decides first in the grid.
  const std::vector<Case> cases = {
      {0, 123, DisplaySettings::DefaultPaneColor(9)},                             // unworked counter, both memberships
      {1, DisplaySettings::DefaultPaneColor(2), DisplaySettings::DefaultPaneColor(3)},  // the grid ends a leaderboard need at 0
      {2, DisplaySettings::DefaultPaneColor(7), DisplaySettings::DefaultPaneColor(3)},  // special callsign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    RowColours style;
    FetchRowStyle(0, grid, grid.RowBookmark(c.row), style);
    EXPECT_EQ(style.fore, c.fore);
    EXPECT_EQ(style.back, c.back);
  }
  EXPECT_EQ(stops, 3);
  // The record form for the web page: a Null LotW with an eQSL AG member.
  Jet::Recordset r = SpotDatabaseModule::SpotRecordset().OpenRecordset();
  // Moves to the second entry, LEAD, the one the UPDATE below changes while this recordset is
  // open.
  r.MoveFirst();
  r.MoveNext();
  SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET LotW = Null, eQSL = 'A' WHERE Callsign = 'LEAD'"));
  EXPECT_EQ(SpotBackgroundColor(r), DisplaySettings::DefaultPaneColor(8));
  // The display model asks the need display for its colours.
  InstallGridRowStyles();
  EXPECT_EQ(DisplayModel().data(DisplayModel().index(0, 0), Qt::ForegroundRole).value<QColor>(), ToQColor(123));
  EXPECT_EQ(DisplayModel().data(DisplayModel().index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(215, 255, 255));
  // Takes the need colours off the display model again, so they do not stay installed after the
  // test.
  DisplayModel().setStyleProvider({});
}

// With all columns present an unworked entity would be category -1. The missing ModeSought makes
// the need judgement fail and answer 2, whose colour is slot 0. The background does not depend on
// that column and is still found.
TEST_F(RowStyleTest, AGridWithoutANeededColumnColoursEveryRowUnneeded) {
  OpenWith({Entry(QStringLiteral("K1ABC"), {{QStringLiteral("CountryProgress"), QStringLiteral("U")}})});
  DisplayModelGrid grid(DisplayModel());
  grid.setMissingColumns({QStringLiteral("ModeSought")});
  RowColours style;
  FetchRowStyle(0, grid, grid.RowBookmark(0), style);
  EXPECT_EQ(style.fore, DisplaySettings::DefaultPaneColor(0));
  EXPECT_EQ(style.back, DisplaySettings::DefaultPaneColor(3));
  EXPECT_TRUE(log().contains(QLatin1String("in module SpotDatabaseUI.SpotGridNeed with State = -1")));
  EXPECT_TRUE(log().contains(QLatin1String("Callsign: K1ABC")));
}

}  // namespace
