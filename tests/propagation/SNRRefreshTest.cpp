/*
 * Checks how a stored forecast is brought up to date for a given moment and when a refresh is due
 * at start-up. RefreshForecast takes an entry and the time, discards a forecast from another
 * month, and otherwise reads the current hour's values out of the stored text. The time is passed
 * in, so month and year ends can be tested without a clock.
 */
#include "propagation/SNRRefresh.h"

#include "propagation/SNRForecast.h"

#include <gtest/gtest.h>


using namespace Propagation;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A full forecast whose every hour h has short-path SNR -h, long-path -50-h,
// probabilities h and 50+h.
EntryForecast fullEntry(const QDateTime& stored) {
  SNRForecast f;
  for (int h = 0; h < 24; ++h) {
    f.shortPathSNR[h] = -h;
    f.longPathSNR[h] = -50 - h;
    f.shortPathProbability[h] = h;
    f.longPathProbability[h] = 50 + h;
  }
  EntryForecast e;
  e.snrPred = ForecastText(f);
  e.snrDate = stored;
  e.reqSNR = 15;
  return e;
}

}  // namespace

TEST(SNRRefresh, CurrentHourValuesFromTheText) {
  // The forecast was stored two weeks earlier at another hour, but in the same month, so it is
  // kept and the hour of now, 14, picks the columns.
  const EntryForecast e = RefreshForecast(fullEntry(utc(2026, 12, 1, 3)), utc(2026, 12, 15, 14));
  EXPECT_EQ(e.spSNR, -14);
  EXPECT_EQ(e.lpSNR, -64);
  EXPECT_EQ(e.spProb, 14);
  EXPECT_EQ(e.lpProb, 64);
  EXPECT_EQ(e.reqSNR, 15);

  EntryForecast snrOnly = fullEntry(utc(2026, 12, 1, 3));
  // The first 240 characters are the 48 SNR columns of 5, so the probabilities are cut off
  // entirely.
  snrOnly.snrPred.truncate(240);
  const EntryForecast s = RefreshForecast(snrOnly, utc(2026, 12, 15, 14));
  EXPECT_EQ(s.spSNR, -14);
  EXPECT_EQ(s.spProb, 0);
  EXPECT_EQ(s.lpProb, 0);
}

TEST(SNRRefresh, StaleForecastsAreDiscardedAcrossMonthAndYear) {
  struct Case {
    QDateTime stored, now;
    bool discarded;
  };
  // Age in hours does not decide: one hour across a month's end discards the forecast, while
  // almost 31 days within December keep it.
  const Case cases[] = {
      {utc(2026, 3, 31, 23), utc(2026, 4, 1, 0), true},
      {utc(2025, 12, 10, 5), utc(2026, 12, 10, 6), true},  // same month, earlier year
      {utc(2026, 12, 31, 23), utc(2027, 1, 1, 0), true},
      {utc(2026, 12, 1, 0), utc(2026, 12, 31, 23), false},
  };
  for (const Case& c : cases) {
    EntryForecast entry = fullEntry(c.stored);
    entry.spSNR = entry.lpSNR = kNoSNR;  // current values none: must expire all the same
    const EntryForecast e = RefreshForecast(entry, c.now);
    EXPECT_EQ(e.snrDate == NoForecastDate(), c.discarded) << c.stored.toString().toStdString();
    if (c.discarded) {
      EXPECT_TRUE(e.snrPred.isEmpty());
      EXPECT_EQ(e.reqSNR, kNoSNR);
      EXPECT_EQ(e.spSNR, kNoSNR);
      EXPECT_EQ(e.spProb, 0);
    }
  }
}

TEST(SNRRefresh, StartUpCountsMinuteBoundaries) {
  const QDateTime last = ParseLastSNRUpdate("2026-12-15 10:00:30");
  ASSERT_TRUE(last.isValid());
  // Only 59 minutes 40 seconds have passed, but 60 minute boundaries were crossed. The next line
  // crosses 59 and is not due, although more seconds have passed since its last full minute.
  EXPECT_TRUE(RefreshDueAtStart(last, utc(2026, 12, 15, 11, 0, 10)));
  EXPECT_FALSE(RefreshDueAtStart(last, utc(2026, 12, 15, 10, 59, 59)));
  // An unreadable stored time does not make a refresh due.
  EXPECT_FALSE(RefreshDueAtStart(ParseLastSNRUpdate("not a time"), utc(2026, 12, 15, 11)));
  EXPECT_EQ(FormatLastSNRUpdate(last), "2026-12-15 10:00:30");
}
