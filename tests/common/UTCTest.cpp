/*
 * Checks the UTC clock by giving it known instants and comparing the results with worked numbers
 * or with Qt's calendar. SetClock replaces the running clock with a fixed reading, and ReadingOf
 * turns a count of milliseconds into the same kind of reading, so those results do not depend on
 * the moment of the run. Tests that set no clock can check only bounds and shape. Failures come
 * back as zero or empty values, with the details in the log read through TempHome.
 */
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
    // Whole seconds only: 23:59:59.999 adds 86399/86400 to the day, and the 999 appears just in
    // the stamp and the milliseconds field. 2001-01-01 is 36526 + 366 = 36892.
    double value;
    const char* stamp;
  } cases[] = {
      {{2000, 1, 1, 0, 0, 0, 0}, 36526.0, "2000-01-01 00:00:00.000"},
      {{2024, 2, 29, 23, 59, 59, 999}, 45351.0 + 86399.0 / 86400.0, "2024-02-29 23:59:59.999"},
      {{2001, 1, 1, 0, 0, 0, 7}, 36892.0, "2001-01-01 00:00:00.007"},  // 2000 counted as a leap year
      {{2101, 3, 1, 12, 0, 0, 0}, 73475.5, "2101-03-01 12:00:00.000"},  // 2100 is not one
  };
  for (const auto& c : cases) {
    // The clock stands still, so the three calls below see one instant and can be compared
    // exactly.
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
  // Ten characters of date, a blank, eight of time, a dot and three digits make 23. This must hold
  // before index 19 is read.
  ASSERT_EQ(stamp.size(), 23);
  EXPECT_EQ(stamp[19], QLatin1Char('.'));
  EXPECT_GT(UTC::CurrentTime(), 45000.0);
}

QDateTime Instant(const UTC::ClockReading& r) {
  return QDateTime(QDate(r.year, r.month, r.day), QTime(r.hour, r.minute, r.second, r.milliseconds), Qt::UTC);
}

// The clock's fields name the instant Qt's clock gives around the reading.
TEST(UTC, TheRealClockReadsAsQtReadsIt) {
  TempHome home;
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QDateTime read = Instant(UTC::ReadClock());
  const QDateTime after = QDateTime::currentDateTimeUtc();
  ASSERT_TRUE(read.isValid());
  // Both bounds are inclusive, because all three readings can fall in the same millisecond.
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

// The clock's direct date arithmetic, at the last and first millisecond of
// days, months, years and leap days, against Qt's calendar: the fields of the
// instant, and its date value (days since 1899-12-30, whole seconds).
TEST(UTC, ClockReadingsAcrossDayMonthYearAndLeapDaysAreQtsCalendar) {
  TempHome home;
  const QDate epoch(1899, 12, 30);
  for (const char* text : {"1969-12-31T23:59:59.999", "1970-01-01T00:00:00.000", "1999-12-31T23:59:59.999",
                           "2000-01-01T00:00:00.000", "2000-02-28T23:59:59.999", "2000-02-29T00:00:00.000",
                           "2000-02-29T23:59:59.999", "2000-03-01T00:00:00.000", "2000-12-31T23:59:59.999",
                           "2001-01-01T00:00:00.001", "2023-02-28T23:59:59.999", "2023-03-01T00:00:00.000",
                           "2024-01-31T23:59:59.999", "2024-02-01T00:00:00.000", "2024-02-29T12:34:56.789",
                           "2024-03-01T00:00:00.000", "2024-12-31T23:59:59.999", "2025-01-01T00:00:00.000",
                           "2026-06-30T23:59:59.999", "2026-07-01T00:00:00.000", "2026-12-17T06:00:00.500",
                           "2038-01-19T03:14:08.000", "2100-02-28T23:59:59.999", "2100-03-01T00:00:00.000",
                           "2400-02-29T00:00:00.000"}) {
    SCOPED_TRACE(text);
    // The "Z" makes Qt read the text as UTC. Without it the text would be local time, and the
    // milliseconds would depend on the machine's time zone.
    const QDateTime qtUtc = QDateTime::fromString(QLatin1String(text) + QLatin1Char('Z'), Qt::ISODateWithMs);
    ASSERT_TRUE(qtUtc.isValid() && qtUtc.timeSpec() == Qt::UTC);
    // The first text is -1 ms, so the division into days must round down: rounding toward zero
    // would put it on 1970-01-01.
    const UTC::ClockReading r = UTC::ReadingOf(qtUtc.toMSecsSinceEpoch());
    EXPECT_EQ(Instant(r), qtUtc) << r.year << '-' << r.month << '-' << r.day << ' ' << r.hour << ':' << r.minute << ':'
                                 << r.second << '.' << r.milliseconds;
    if (r.year < 2000) continue;  // the date values begin in 2000
    const QTime t = qtUtc.time();
    const double expected = double(epoch.daysTo(qtUtc.date())) + (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
    EXPECT_DOUBLE_EQ(UTC::DateValueOf(r), expected);
  }
}

TEST(UTC, DiffMSAcrossSecondsAndDays) {
  TempHome home;
  const double day = 45000.0;
  const double lastSecond = day + 86399.0 / 86400.0;
  // Second minus first: one whole second from the date values plus 100 - 900 milliseconds gives
  // 200.
  EXPECT_EQ(UTC::DiffMS({lastSecond, 900}, {day + 1, 100}), 200);
  EXPECT_EQ(UTC::DiffMS({day, 250}, {day, 100}), -150);
  EXPECT_EQ(UTC::DiffMS({day, 0}, {day + 10.0 / 86400.0, 0}), 10000);
  // Thirty days are 2,592,000,000 ms, above the limit of 2,147,483,647, so the result is 0 and the
  // error is logged.
  EXPECT_EQ(UTC::DiffMS({day, 0}, {day + 30, 0}), 0);  // beyond 32 bits
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("program error 6 in module UTC.DiffMS")));
}

TEST(UTC, MonthDaysGivesTheLengthOfTheMonthBefore) {
  // Entry m is the length of month m - 1, so adding entries 1 to m gives the days before month m:
  // 0 + 31 + 28 = 59 for March. January has no month before it in the year, and numbers outside 1
  // to 12 give 0.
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
  // The line end is part of the searched text, so the value must end there.
  EXPECT_TRUE(log.contains(QStringLiteral(" >    UTCTime.wYear   = 1999\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" >    UTCTime.wSecond = 0\r\n")));
}

}  // namespace
