/*
 * Checks the counts of recent spots by band and continent, kept in a ring of numbered slots.
 * Entries come in one by one through TrackSpotStatistics() or together from the database through
 * PreloadSpotStatistics(); UpdateSpotStatistics() then recounts them by age and by the ticked
 * filter boxes. The fixture's clock stands still, so ages are exact to the minute. Boxes are
 * ticked before the statistics are initialized, and tests untick one to make entries drop out.
 */
#include "SpotDatabaseFixture.h"

#include "filters/FilterWindows.h"
#include "common/Settings.h"
#include "services/SpotRateStatistics.h"

#include <QSignalSpy>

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
  // Slots are numbered from 1, and even an entry 61 minutes old is counted until the recount.
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("VP8XX"), minutesAgo(61), 5, 1, 5, 3), 1);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("K1ABC"), minutesAgo(60), 5, 1, 1, 1), 2);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("JA1A"), minutesAgo(3), 9, 1, 7, 5), 3);
  // Band 18 has no count, so the entry gets -1 and takes no slot.
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("60M"), minutesAgo(1), 18, 1, 5, 3), -1);
  EXPECT_EQ(stats.bandTotal(), 3);  // tracking never lowers a count
  stats.UpdateSpotStatistics();
  // Bands count from 1 but the array from 0: band 5 is at [4], band 9 at [8].
  EXPECT_EQ(stats.bandCounts()[4], 1);  // 61 minutes back is out, exactly 60 still in
  EXPECT_EQ(stats.bandCounts()[8], 1);
  EXPECT_EQ(stats.bandTotal(), 2);
  EXPECT_EQ(stats.continentCounts()[0], 1);
  EXPECT_EQ(stats.continentCounts()[4], 1);
}

TEST_F(SpotRateStatisticsTest, ASecondRegionCountsWhenOnlyItsOriginBoxIsTicked) {
  const std::int16_t slot = stats.TrackSpotStatistics(QStringLiteral("VP8XX"), minutesAgo(1), 5, 1, 5, 3);
  // Origin 5 is the only one the entry has so far, so the recount drops it.
  FilterWindows::Origin().SetCheck(5, false);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 0);
  stats.AddOrigin(slot, QStringLiteral("VP8YY"), 0, -1, 1);  // another station's slot: nothing
  // -1 is what an entry without a slot carries, so it must be harmless here too.
  stats.AddOrigin(-1, QStringLiteral("VP8XX"), 0, -1, 1);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 0);
  stats.AddOrigin(slot, QStringLiteral("VP8XX"), 0, -1, 1);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 1);
}

TEST_F(SpotRateStatisticsTest, TheRingGoesRoundAndTheCountdownFollowsTheInterval) {
  // Once every slot is filled, the next entry overwrites slot 1, the oldest.
  for (int i = 0; i < SpotRateStatistics::kSlots; ++i) stats.TrackSpotStatistics(QStringLiteral("X"), minutesAgo(1), 1, 1, 1, 1);
  EXPECT_EQ(stats.TrackSpotStatistics(QStringLiteral("Y"), minutesAgo(1), 1, 1, 1, 1), 1);
  EXPECT_EQ(stats.countdown(), 300);
  // Minutes become seconds: 546 gives 32760, while 547 would give 32820, beyond the 16-bit limit
  // of 32767, and falls back to 300 as unreadable text does.
  for (const auto& [interval, seconds] : {std::pair{"0", 0}, {"abc", 300}, {"546", 32760}, {"547", 300}}) {
    stats.setInterval(QString::fromLatin1(interval));
    while (stats.countdown() > 1) stats.CheckSpotStatistics();
    // The loop above stops at 1, leaving this call to run out the countdown and load the new
    // interval.
    stats.CheckSpotStatistics();
    EXPECT_EQ(stats.countdown(), seconds) << interval;
  }
  // The next initialization writes back what the countdown took.
  Common::SaveSetting(Common::Program().productName, QStringLiteral("Spot"), QStringLiteral("SpotStatsInterval"), QStringLiteral("abc"));
  stats.InitializeSpotStatistics();
  EXPECT_EQ(stats.interval(), QStringLiteral("5"));
}

class SpotRatePreloadTest : public SpotDatabaseTest {
 protected:
  void SetUp() override {
    SpotDatabaseTest::SetUp();
    tickEveryFilterBox();
    stats.InitializeSpotStatistics();
  }
  // Mode, origin and continent are the same throughout, so entries differ only in call, band and
  // age.
  int spotted(const char* call, const char* band, int minutesAgo) {
    return entry({{"Callsign", call}, {"Band", band}, {"Mode", "CW"}, {"Origin", "EU"}, {"Cont", "NA"}}, minutesAgo);
  }
  SpotRateStatistics stats;
};

TEST_F(SpotRatePreloadTest, TheLastHoursEntriesFillTheRingOldestFirstAndKeepTheirSlots) {
  const int old = spotted("VP8XX", "20m", 75);
  // Inserted before the older K1A, so slots 1 and 2 below show that age decides and not the order
  // of insertion.
  const int k1b = spotted("K1B", "15m", 2);
  const int k1a = spotted("K1A", "20m", 59);
  const int odd = spotted("Z1Z", "2200m", 10);  // no band of the counts: no slot
  QSignalSpy told(&stats, &SpotRateStatistics::countsChanged);
  stats.PreloadSpotStatistics();
  EXPECT_EQ(told.count(), 1);  // the counts are shown once, not once an entry
  EXPECT_EQ(stats.bandCounts()[4], 1);
  EXPECT_EQ(stats.bandCounts()[6], 1);
  EXPECT_EQ(stats.bandTotal(), 2);
  EXPECT_EQ(stats.continentCounts()[0], 2);
  // Older than the hour, so the preload leaves its field unset; the 2200m entry, by contrast, is
  // marked -1.
  EXPECT_TRUE(field(old, "SpotRateArrayIndex").isNull());
  EXPECT_EQ(field(k1a, "SpotRateArrayIndex").toInt(), 1);
  EXPECT_EQ(field(k1b, "SpotRateArrayIndex").toInt(), 2);
  EXPECT_EQ(field(odd, "SpotRateArrayIndex").toInt(), -1);
  // A further region reaches the preloaded slot of the entry it belongs to.
  FilterWindows::Origin().SetCheck(5, false);
  // With the EU box unticked both entries would drop out; the added region brings back K1B alone,
  // on 15m at [6].
  stats.AddOrigin(2, QStringLiteral("K1B"), 0, -1, 1);
  stats.UpdateSpotStatistics();
  EXPECT_EQ(stats.bandTotal(), 1);
  EXPECT_EQ(stats.bandCounts()[6], 1);
}

}  // namespace
