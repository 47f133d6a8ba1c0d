#include "ServicesFixture.h"

#include "filters/FilterWindows.h"
#include "common/Settings.h"
#include "services/SpotRateStatistics.h"

namespace {

class SpotRateStatisticsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    tickEveryFilterBox();
    stats.InitializeSpotStatistics();
  }
  static double minutesAgo(int minutes) { return UTC::CurrentTime() - minutes / 1440.0; }
  SpotRateStatistics stats;
};

TEST_F(SpotRateStatisticsTest, NewEntriesCountAtOnceAndTheRecountKeepsTheLastHour) {
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("VP8XX"), minutesAgo(61), 5, 1, 5, 3), 1);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("K1ABC"), minutesAgo(60), 5, 1, 1, 1), 2);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("JA1A"), minutesAgo(3), 9, 1, 7, 5), 3);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("60M"), minutesAgo(1), 18, 1, 5, 3), -1);
  EXPECT_EQ(stats.bandTotal(), 3);  // tracking never lowers a count
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandCounts()[4], 1);  // 61 minutes back is out, exactly 60 still in
  EXPECT_EQ(stats.bandCounts()[8], 1);
  EXPECT_EQ(stats.bandTotal(), 2);
  EXPECT_EQ(stats.continentCounts()[0], 1);
  EXPECT_EQ(stats.continentCounts()[4], 1);
}

TEST_F(SpotRateStatisticsTest, ASecondRegionCountsWhenOnlyItsOriginBoxIsTicked) {
  const std::int16_t slot = stats.TrackSpotStatistics(QStringLiteral("VP8XX"), minutesAgo(1), 5, 1, 5, 3);
  FilterWindows::Origin().SetCheck(5, false);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 0);
  stats.AddOrigin(slot, QStringLiteral("VP8YY"), 0, -1, 1);  // another station's slot: nothing
  stats.AddOrigin(-1, QStringLiteral("VP8XX"), 0, -1, 1);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 0);
  stats.AddOrigin(slot, QStringLiteral("VP8XX"), 0, -1, 1);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 1);
}

TEST_F(SpotRateStatisticsTest, TheRingGoesRoundAndTheCountdownFollowsTheInterval) {
  for (int i = 0; i < SpotRateStatistics::kSlots; ++i) stats.TrackSpotStatistics(QStringLiteral("X"), minutesAgo(1), 1, 1, 1, 1);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("Y"), minutesAgo(1), 1, 1, 1, 1), 1);
  EXPECT_EQ(stats.countdown(), 300);
  for (const auto& [interval, seconds] : {std::pair{"0", 0}, {"abc", 300}, {"546", 32760}, {"547", 300}}) {
    stats.setInterval(QString::fromLatin1(interval));
    while (stats.countdown() > 1) stats.CheckSpotStatistics();
    stats.CheckSpotStatistics();
    EXPECT_EQ(stats.countdown(), seconds) << interval;
  }
  // The next initialization writes back what the countdown took.
  Common::SaveSetting(Common::Program().productName, QStringLiteral("Spot"), QStringLiteral("SpotStatsInterval"), QStringLiteral("abc"));
  stats.InitializeSpotStatistics();
  EXPECT_EQ(stats.interval(), QStringLiteral("5"));
}

}  // namespace
