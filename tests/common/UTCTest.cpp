#include "common/UTC.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

using testing_support::TempHome;

TEST(UTC, DateValueAndStampOfOneClockReading) {
  TempHome home;
  const struct {
    UTC::ClockReading reading;
    double value;
    const char* stamp;
  } cases[] = {
      {{2000, 1, 1, 0, 0, 0, 0}, 36526.0, "2000-01-01 00:00:00.000"},
      {{2024, 2, 29, 23, 59, 59, 999}, 45351.0 + 86399.0 / 86400.0, "2024-02-29 23:59:59.999"},
      {{2001, 1, 1, 0, 0, 0, 7}, 36892.0, "2001-01-01 00:00:00.007"},  // 2000 counted as a leap year
      {{2101, 3, 1, 12, 0, 0, 0}, 73475.5, "2101-03-01 12:00:00.000"},  // 2100 is not one
  };
  for (const auto& c : cases) {
    UTC::SetClock([&] { return c.reading; });
    EXPECT_DOUBLE_EQ(UTC::CurrentTime(), c.value) << c.stamp;
    EXPECT_EQ(UTC::MillisecondDateTimeStamp(), QString::fromLatin1(c.stamp));
    const UTC::UTCTimeWithMS t = UTC::GetCurrentTimeWithMS();
    EXPECT_DOUBLE_EQ(t.dateValue, c.value);
    EXPECT_EQ(t.milliseconds, c.reading.milliseconds);
  }
}

TEST(UTC, RealClockGivesAPlausibleStamp) {
  TempHome home;
  const QString stamp = UTC::MillisecondDateTimeStamp();
  ASSERT_EQ(stamp.size(), 23);
  EXPECT_EQ(stamp[19], QLatin1Char('.'));
  EXPECT_GT(UTC::CurrentTime(), 45000.0);
}

// The clock's fields name the instant Qt's clock gives around the reading.
TEST(UTC, TheRealClockReadsAsQtReadsIt) {
  TempHome home;
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const UTC::ClockReading r = UTC::ReadClock();
  const QDateTime after = QDateTime::currentDateTimeUtc();
  const QDateTime read(QDate(r.year, r.month, r.day), QTime(r.hour, r.minute, r.second, r.milliseconds), Qt::UTC);
  ASSERT_TRUE(read.isValid());
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

TEST(UTC, DiffMSAcrossSecondsAndDays) {
  TempHome home;
  const double day = 45000.0;
  const double lastSecond = day + 86399.0 / 86400.0;
  EXPECT_EQ(UTC::DiffMS({lastSecond, 900}, {day + 1, 100}), 200);
  EXPECT_EQ(UTC::DiffMS({day, 250}, {day, 100}), -150);
  EXPECT_EQ(UTC::DiffMS({day, 0}, {day + 10.0 / 86400.0, 0}), 10000);
  EXPECT_EQ(UTC::DiffMS({day, 0}, {day + 30, 0}), 0);  // beyond 32 bits
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("program error 6 in module UTC.DiffMS")));
}

TEST(UTC, MonthDaysGivesTheLengthOfTheMonthBefore) {
  const int expected[14] = {0, 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 0};
  for (int m = 0; m <= 13; ++m) EXPECT_EQ(UTC::MonthDays(std::int16_t(m), false), expected[m]) << m;
  EXPECT_EQ(UTC::MonthDays(3, true), 29);
  EXPECT_EQ(UTC::MonthDays(1, true), 0);
}

TEST(UTC, MonthNamesAndISODateTime) {
  TempHome home;
  EXPECT_EQ(Common::MonthName(12), QStringLiteral("Dec"));
  EXPECT_EQ(Common::MonthName(1), QStringLiteral("Jan"));
  EXPECT_EQ(Common::MonthName(0), QString());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("program error 9 in module Common.MonthName")));
  const double value = UTC::DateValueOf({2024, 3, 5, 7, 8, 9, 0});
  EXPECT_EQ(Common::ISODateTime(value, QStringLiteral(" ")), QStringLiteral("2024-03-05 07:08:09"));
  EXPECT_EQ(Common::ISODateTime(value, QStringLiteral("T")), QStringLiteral("2024-03-05T07:08:09"));
}

TEST(UTC, AClockBefore2000IsReportedWithItsFields) {
  TempHome home;
  UTC::SetClock([] { return UTC::ClockReading{1999, 12, 31, 23, 0, 0, 0}; });
  EXPECT_EQ(UTC::CurrentTime(), 0.0);
  UTC::SetClock({});
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("in module UTC.CurrentTime, State = 1: ")));
  EXPECT_TRUE(log.contains(QStringLiteral(" >    UTCTime.wYear   = 1999\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" >    UTCTime.wSecond = 0\r\n")));
}

}  // namespace
