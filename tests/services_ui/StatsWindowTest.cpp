// The statistics window over the spot-rate statistics: its labels carry the
// counts and its frames the totals, Reset zeroes the counts, and the band
// buttons move the transceiver controller or filter the display by the keys held.
#include "ServicesFixture.h"

#include "filters/FilterWindows.h"
#include "filters/SQLFilterMacros.h"
#include "services/SpotRateStatistics.h"
#include "services/TransceiverController.h"
#include "services/ui/StatsWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace {

// Stands in for the transceiver: linked sets what connected() answers, and bands records each
// frequency in MHz that the window sends, so a test can check that a click sent one value, or
// nothing.
struct Controller : TransceiverController {
  bool linked = true;
  std::vector<int> bands;
  bool connected() const override { return linked; }
  void updateSpots(const BandspreadEntry&) override {}
  void clearSpots() override {}
  void bandspreadBand(int mhz) override { bands.push_back(mhz); }
};

class StatsWindowTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    tickEveryFilterBox();
    stats_.InitializeSpotStatistics();
    window_ = std::make_unique<StatsWindow>(stats_, controller_);
  }
  // The base TearDown runs before the members are destroyed, so the window is dropped by hand
  // here, while the fixture it was built in and the statistics and controller it was given are
  // still there.
  void TearDown() override {
    window_.reset();
    ServicesTest::TearDown();
  }
  SpotRateStatistics stats_;
  Controller controller_;
  std::unique_ptr<StatsWindow> window_;
};

}  // namespace

TEST_F(StatsWindowTest, TheLabelsCarryTheCountsAndResetKeepsTheTotalsUntilTheNextEntry) {
  const double now = UTC::CurrentTime();
  // The third argument picks the band label and the last one the continent label: two spots with
  // band 5 and continent 5 give "2" on both labels.
  stats_.TrackSpotStatistics(QStringLiteral("JA1A"), now, 5, 1, 7, 5);   // 20m, Asia
  stats_.TrackSpotStatistics(QStringLiteral("JA2B"), now, 5, 1, 7, 5);
  stats_.TrackSpotStatistics(QStringLiteral("K1AB"), now, 1, 1, 1, 1);   // 160m, North America
  EXPECT_EQ(window_->BandCount(5)->text(), QStringLiteral("2"));
  EXPECT_EQ(window_->BandCount(1)->text(), QStringLiteral("1"));
  EXPECT_EQ(window_->ContinentCount(5)->text(), QStringLiteral("2"));
  // A frame's number is the sum over its labels, here 2 + 1 = 3.
  EXPECT_EQ(window_->BandFrame()->title(), QStringLiteral("By DX Band (3)"));
  EXPECT_EQ(window_->ContinentFrame()->title(), QStringLiteral("By DX Continent (3)"));

  window_->ResetSpotCountCmd_Click();
  EXPECT_EQ(window_->BandCount(5)->text(), QStringLiteral("0"));
  EXPECT_EQ(window_->ContinentCount(5)->text(), QStringLiteral("0"));
  EXPECT_EQ(window_->BandFrame()->title(), QStringLiteral("By DX Band (3)"));
  // This spot makes the window work out the total anew from the zeroed counts, so the title goes
  // from 3 to 1 and not to 4.
  stats_.TrackSpotStatistics(QStringLiteral("VK2C"), now, 9, 1, 5, 6);
  EXPECT_EQ(window_->BandFrame()->title(), QStringLiteral("By DX Band (1)"));
}

TEST_F(StatsWindowTest, ABandButtonMovesTheLinkedTransceiverAndWithCtrlFiltersTheDisplay) {
  window_->BandCmd_Click(14, Qt::NoModifier);
  controller_.linked = false;
  window_->BandCmd_Click(7, Qt::NoModifier);  // nothing goes out while the controller is not linked
  EXPECT_EQ(controller_.bands, std::vector<int>{14});

  // A marker text, so that a click which leaves the filter alone can be told from one that writes
  // it.
  SpotDatabaseModule::SetCurrentSQLFilter(QStringLiteral("before"), QStringLiteral("before"));
  for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
                                     Qt::ControlModifier | Qt::ShiftModifier})
    window_->BandCmd_Click(14, keys);
  EXPECT_EQ(SpotDatabaseModule::GetCurrentSQLFilter(), QStringLiteral("before"));
  // Linked again before the Ctrl click, so an unchanged list shows that Ctrl replaces the move
  // instead of adding to it.
  controller_.linked = true;
  window_->BandCmd_Click(14, Qt::ControlModifier);
  EXPECT_EQ(controller_.bands, std::vector<int>{14});
  EXPECT_TRUE(SpotDatabaseModule::GetCurrentSQLFilter().startsWith(QStringLiteral("(Band = '20m') and <MODEFILTER>")));
  EXPECT_EQ(SpotDatabaseModule::GetCurrentSQLCaption(),
            QStringLiteral("SQL [Band = 20m and <MODEFILTER> and <CONTFILTER> and <ORIGINFILTER>]"));
}

TEST_F(StatsWindowTest, TheBandFilterReachesBackOneHourOfUTCFromLocalTime) {
  // One hour ahead of UTC: local minus 60 minutes is UTC, and an hour before that.
  EXPECT_TRUE(StatsWindow::BandFilterSQL(QStringLiteral("20m"), -60).endsWith(QStringLiteral("(DATEADD(\"n\",-120,NOW())))")));
  // The second argument is the number of minutes that turns local time into UTC. Five hours behind
  // UTC gives 300 - 60 = 240: the limit is one hour ago in UTC although it lies ahead of the local
  // clock.
  EXPECT_TRUE(StatsWindow::BandFilterSQL(QStringLiteral("6m"), 300).endsWith(QStringLiteral("(DATEADD(\"n\",240,NOW())))")));
}
