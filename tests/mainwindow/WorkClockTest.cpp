/*
 * Checks the clock that turns irregular ticks into jobs for each tick, new hour and minute
 * crossed. A recorder supplies the jobs, counts them and notes the order of hour and minute jobs.
 * Times are passed in, so no test waits. Start comes before the first Tick, as it sets the minute
 * that tick is compared with.
 */
#include "platform/DateValue.h"
#include "mainwindow/WorkClock.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

double at(int day, int hour, int minute, int second = 0) {
  return DateValue::FromParts({2025, 6, day, hour, minute, second});
}

// The jobs capture this recorder by pointer, so it must outlive the clock and stay where it is.
// Each test declares it before the clock for that reason.
struct Recorder {
  std::vector<std::int16_t> minutes;
  int hours = 0, newMinutes = 0, ticks = 0, first = 0;
  QString order;

  WorkClock clock() {
    WorkClock::Jobs j;
    j.firstTick = [this] { ++first; };
    j.everyTick = [this] { ++ticks; };
    j.newHour = [this] {
      ++hours;
      order += QLatin1Char('H');
    };
    // The minute arrives as hour times 100 plus minute: 9:05 is 905 and one past midnight is 1.
    j.minuteCrossed = [this](std::int16_t hhmm) {
      minutes.push_back(hhmm);
      order += QLatin1Char('m');
    };
    j.newMinute = [this] { ++newMinutes; };
    return WorkClock(j);
  }
};

}  // namespace

TEST(WorkClock, FirstTickInTheStartMinuteIsNoNewMinuteOrHour) {
  Recorder r;
  WorkClock c = r.clock();
  c.Start(at(15, 9, 5, 10));
  c.Tick(at(15, 9, 5, 11));
  c.Tick(at(15, 9, 5, 12));
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.ticks, 2);
  EXPECT_EQ(r.hours, 0);
  EXPECT_TRUE(r.minutes.empty());
  EXPECT_EQ(r.newMinutes, 0);
}

// The letters give the order: "Hm" means the hourly job ran before the minute job for 12:00.
TEST(WorkClock, FullHourRunsTheHourlyJobsBeforeTheMinute) {
  Recorder r;
  WorkClock c = r.clock();
  c.Start(at(15, 11, 59, 59));
  c.Tick(at(15, 12, 0, 0));
  EXPECT_EQ(r.order, QStringLiteral("Hm"));
  EXPECT_EQ(r.minutes, (std::vector<std::int16_t>{1200}));
}

// The fault this clock mends: a late tick used to see only the minute it
// landed in, so time windows whose edge fell in the gap stayed stale.
TEST(WorkClock, ALateTickActsOnEveryMinuteItSkipped) {
  struct Case {
    const char* name;
    double start, tick;
    std::vector<std::int16_t> minutes;
    int hours;
  };
  // However many minutes or hours a tick skips, newMinute and the hourly job run at most once for
  // it. The minute job gets each one, through midnight as 2359, 0, 1.
  const std::vector<Case> cases = {
      {"next minute", at(15, 9, 4, 59), at(15, 9, 5, 0), {905}, 0},
      {"three skipped", at(15, 9, 4, 30), at(15, 9, 8, 1), {905, 906, 907, 908}, 0},
      {"across midnight", at(15, 23, 58, 0), at(16, 0, 1, 0), {2359, 0, 1}, 1},
      {"across two hours", at(15, 10, 59, 0), at(15, 12, 1, 0), {}, 1},
  };
  for (const Case& k : cases) {
    Recorder r;
    WorkClock c = r.clock();
    c.Start(k.start);
    c.Tick(k.tick);
    // An empty list means the minutes are not compared; the next test checks that gap.
    if (!k.minutes.empty()) {
      EXPECT_EQ(r.minutes, k.minutes) << k.name;
    }
    EXPECT_EQ(r.hours, k.hours) << k.name;
    EXPECT_EQ(r.newMinutes, 1) << k.name;
  }
}

// From 11:00 to 12:01 are 62 minutes: indexes 0 to 59 fill the hour from 11:00, so 12:00 is at
// index 60.
TEST(WorkClock, HoursCrossedRunTheHourlyJobsOnceAndEveryMinuteInBetween) {
  Recorder r;
  WorkClock c = r.clock();
  c.Start(at(15, 10, 59, 0));
  c.Tick(at(15, 12, 1, 0));
  EXPECT_EQ(r.hours, 1);
  ASSERT_EQ(r.minutes.size(), 62u);
  EXPECT_EQ(r.minutes.front(), 1100);
  EXPECT_EQ(r.minutes[60], 1200);
  EXPECT_EQ(r.minutes.back(), 1201);
}

// Five days would be thousands of minutes. The replay is capped and keeps the latest ones, from
// 9:31 on the day before to 9:30 now.
TEST(WorkClock, AGapOfDaysReplaysOneFullDayEndingNow) {
  Recorder r;
  WorkClock c = r.clock();
  c.Start(at(10, 8, 0, 0));
  c.Tick(at(15, 9, 30, 0));
  ASSERT_EQ(r.minutes.size(), size_t(WorkClock::kMaxMinutesReplayed));
  EXPECT_EQ(r.minutes.front(), 931);
  EXPECT_EQ(r.minutes.back(), 930);
}

// Going back ten minutes is not taken for a gap of nearly a day. The clock carries on from the
// earlier time, so 9:21 is the next new minute.
TEST(WorkClock, AClockSetBackIsOneNewMinute) {
  Recorder r;
  WorkClock c = r.clock();
  c.Start(at(15, 9, 30, 0));
  c.Tick(at(15, 9, 20, 0));
  EXPECT_EQ(r.minutes, (std::vector<std::int16_t>{920}));
  c.Tick(at(15, 9, 21, 0));
  EXPECT_EQ(r.minutes, (std::vector<std::int16_t>{920, 921}));
}
