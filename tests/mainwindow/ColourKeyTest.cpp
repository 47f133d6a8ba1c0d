/*
 * Checks the colour key's swatches and tooltip texts, and what clicks on the key do. The click
 * test calls the SpotDatabaseUI handlers directly and compares what the fixture's config and
 * perfFrame recorded, through the two references below.
 */
#include "NeedTesting.h"

#include "mainwindow/ColourKey.h"

using namespace need_testing;

namespace {

class ColourKeyTest : public NeedTest {
 protected:
  QStringList& calls = config.calls;
  QList<bool>& perf = perfFrame.shown;
};

TEST_F(ColourKeyTest, SwatchesAndTheirTooltips) {
  const auto& swatches = ColourKey::Swatches();
  ASSERT_EQ(swatches.size(), 10u);
  EXPECT_EQ(swatches[3].column, 0);  // the plain background is not shown
  EXPECT_EQ(swatches[9].caption, QStringLiteral("LotW && eQSL AG"));
  // Qt label text shows a doubled ampersand as a single one.
  EXPECT_EQ(swatches[6].column * 10 + swatches[6].row, 11);
  Track({"WAZ", "WPX"});
  EXPECT_EQ(ColourKey::UnworkedCounterToolTip(),
            QStringLiteral("font color of spot database entries with unworked DXCC entities, WAZ zns, WPX prefixes"));
  EXPECT_EQ(ColourKey::UnworkedBandModeToolTip(), QStringLiteral("font color of spot database entries with unworked DXCC entity-bnds, "
                                                                 "DXCC entity-mds, WAZ zn-bnds, WAZ zn-mds, WPX prefix-bnds, WPX prefix-mds"));
}

TEST_F(ColourKeyTest, ClicksOpenTheColourPageAndCtrlDoubleClickTheFigures) {
  SpotDatabaseUI::KeySwatch_Click(4);
  EXPECT_EQ(calls, QStringList({QStringLiteral("show"), QStringLiteral("focus"), QStringLiteral("tab 2")}));
  calls.clear();
  // The double-click handler takes no arguments, so the modifier state comes from the last
  // mouse-down. It stays in force for both double-clicks, which switch the figures on and then
  // off.
  SpotDatabaseUI::ColorCodeFrame_MouseDown(1, 2, 0, 0);
  SpotDatabaseUI::ColorCodeFrame_DblClick();
  SpotDatabaseUI::ColorCodeFrame_DblClick();
  EXPECT_EQ(perf, QList<bool>({true, false}));
  EXPECT_FALSE(ColourKey::PerfDisplayEnabled());
  EXPECT_TRUE(calls.isEmpty());
  SpotDatabaseUI::ColorCodeFrame_MouseDown(1, 3, 0, 0);  // Ctrl with Shift
  SpotDatabaseUI::ColorCodeFrame_DblClick();
  EXPECT_EQ(calls, QStringList({QStringLiteral("show"), QStringLiteral("focus"), QStringLiteral("tab 2")}));
  // Still two entries: with Shift also held, the double-click opens the colour page instead of
  // switching the figures.
  EXPECT_EQ(perf.size(), 2);
  // A failing step of the double-click does not stop the ones after it.
  calls.clear();
  config.failShow = true;
  SpotDatabaseUI::ColorCodeFrame_DblClick();
  EXPECT_EQ(calls, QStringList({QStringLiteral("focus"), QStringLiteral("tab 2")}));
}

}  // namespace
