/*
 * Exercises a 31-day table of solar reports in which entry 1 is the reference date and entry n
 * lies n - 1 days earlier. The tests feed it through NewSolarData or Load and read it back through
 * entry and Save. They cover the slide to a newer day, refused dates and values, several reports
 * for one day, and the text form. The current day is passed in, so no result depends on the real
 * clock.
 */
#include "propagation/SolarHistory.h"

#include <gtest/gtest.h>

using namespace Propagation;

namespace {

const QDate kMay10(2024, 5, 10);

SolarHistory fullTable() {
  SolarHistory h(kMay10);
  // n = 31 is April 10 with flux 131 and n = 1 is May 10 with flux 101; n % 10 keeps K below 10,
  // which the table refuses.
  for (int n = 31; n >= 1; --n) EXPECT_TRUE(h.NewSolarData(kMay10.addDays(1 - n), 12, 100 + n, n, n % 10, kMay10));
  return h;
}

}  // namespace

TEST(SolarHistory, NewerDaySlidesTheTable) {
  SolarHistory h = fullTable();
  EXPECT_EQ(h.entry(31).flux, 131);
  // Two days newer moves each old entry up by two; May 11 had no report, so entry 2 is left
  // invalid.
  ASSERT_TRUE(h.NewSolarData(QDate(2024, 5, 12), 3, 150, 7, 2, QDate(2024, 5, 12)));
  EXPECT_EQ(h.ReferenceDate(), QDate(2024, 5, 12));
  EXPECT_EQ(h.entry(1).flux, 150);
  EXPECT_FALSE(h.entry(2).valid);
  EXPECT_EQ(h.entry(3).flux, 101);  // the old entry 1
  EXPECT_EQ(h.entry(31).flux, 129);  // old 29; 30 and 31 dropped
}

TEST(SolarHistory, DaysOutsideTheTableAndBadValues) {
  SolarHistory h = fullTable();
  EXPECT_FALSE(h.NewSolarData(kMay10.addDays(-31), 1, 150, 5, 2, kMay10));  // index 32
  EXPECT_TRUE(h.NewSolarData(kMay10.addDays(-30), 23, 150, 5, 2, kMay10));  // index 31
  // One value is out of range in each of these three calls; the others are the ones just accepted.
  EXPECT_FALSE(h.NewSolarData(kMay10, 1, 63, 5, 2, kMay10));
  EXPECT_FALSE(h.NewSolarData(kMay10, 1, 150, 401, 2, kMay10));
  EXPECT_FALSE(h.NewSolarData(kMay10, 1, 150, 5, 10, kMay10));
  // A report dated far ahead (a wrong clock) must not wipe the table.
  EXPECT_FALSE(h.NewSolarData(kMay10.addDays(40), 1, 150, 5, 2, kMay10));
  EXPECT_TRUE(h.entry(31).valid);
  // Tomorrow is accepted: the reporter's day may already have turned.
  EXPECT_TRUE(h.NewSolarData(kMay10.addDays(1), 0, 150, 5, 2, kMay10));
}

TEST(SolarHistory, ReportsOfOneDayWidenTheRangeAndKeepTheLatestHour) {
  SolarHistory h(kMay10);
  h.NewSolarData(kMay10, 12, 150, 9, 2, kMay10);
  h.NewSolarData(kMay10, 9, 140, 12, 1, kMay10);
  EXPECT_EQ(h.entry(1).flux, 150);
  EXPECT_EQ(h.entry(1).updateHour, 12);
  EXPECT_EQ(h.entry(1).fluxMin, 140);
  EXPECT_EQ(h.entry(1).fluxMax, 150);
  EXPECT_EQ(h.entry(1).aMax, 12);
  // The same hour counts as the latest, so 145 replaces 150 where the report of hour 9 did not.
  h.NewSolarData(kMay10, 12, 145, 9, 3, kMay10);
  EXPECT_EQ(h.entry(1).flux, 145);
  EXPECT_EQ(h.entry(1).kMax, 3);
}

TEST(SolarHistory, FileRoundTripAcrossMonthAndYearBoundaries) {
  const QDate jan2(2025, 1, 2);
  SolarHistory h(jan2);
  h.NewSolarData(QDate(2024, 12, 31), 21, 152, 7, 1, jan2);  // entry 3, across the year
  h.NewSolarData(QDate(2024, 12, 3), 5, 120, 4, 0, jan2);     // entry 31, across the month
  h.NewSolarData(jan2, 8, 148, 12, 3, jan2);
  const QString text = h.Save();
  EXPECT_TRUE(text.startsWith("2025-01-02, 148 , 148 , 148 , 12 , 12 , 12 , 3 , 3 , 3 , 8 \r\n")) << text.toStdString();

  SolarHistory loaded(jan2);
  loaded.Load(text, jan2);
  EXPECT_EQ(loaded.Save(), text);
  EXPECT_EQ(loaded.entry(3).flux, 152);
  EXPECT_EQ(loaded.entry(31).date, QDate(2024, 12, 3));

  // A day later the oldest day falls out of the table.
  SolarHistory nextDay(jan2);
  nextDay.Load(text, jan2.addDays(1));
  EXPECT_FALSE(nextDay.entry(31).valid);
  EXPECT_EQ(nextDay.entry(4).flux, 152);
}

TEST(SolarHistory, LoadSkipsFutureAndBadLines) {
  SolarHistory h(kMay10);
  // Each group of three holds maximum, minimum and latest, so the third number, 155, becomes the
  // flux.
  h.Load("2024-05-11,1,1,1,1,1,1,1,1,1,1\r\nnot-a-date,1\r\n2024-05-10\r\n2024-05-09,160,150,155,9,3,5,4,1,2,18\r\n", kMay10);
  EXPECT_TRUE(h.entry(1).valid);  // a date alone: all zero
  EXPECT_EQ(h.entry(1).flux, 0);
  EXPECT_EQ(h.entry(2).flux, 155);
  EXPECT_EQ(h.entry(2).updateHour, 18);
  EXPECT_EQ(h.entry(2).kMin, 1);
}
