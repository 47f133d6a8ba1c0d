/*
 * Start sets a baseline minute and hour; each Tick compares its own time with them, runs the jobs
 * whose edge was crossed and moves the baseline on. Times are first turned into whole minute
 * counts, so edges are found by comparing integers.
 */
#include "mainwindow/WorkClock.h"

#include "common/ErrorLog.h"

#include <algorithm>
#include <cmath>

namespace {
// Date values are whole seconds; the half second absorbs their rounding.
constexpr double kHalfSecond = 0.5 / 86400.0;

void call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

// A value stored a hair below 09:05:00 would floor to minute 544 of its day; with the half second
// added it gives 545.
std::int64_t WorkClock::MinuteStamp(double dateValue) {
  return static_cast<std::int64_t>(std::floor((dateValue + kHalfSecond) * 1440.0));
}

std::int16_t WorkClock::HourMinute(std::int64_t minuteStamp) {
  const std::int64_t ofDay = ((minuteStamp % 1440) + 1440) % 1440;
  return static_cast<std::int16_t>((ofDay / 60) * 100 + ofDay % 60);
}

void WorkClock::Start(double now) {
  lastMinute_ = MinuteStamp(now);
  lastHour_ = lastMinute_ / 60;
  firstTickDone_ = false;
}

void WorkClock::Tick(double now) {
  if (!firstTickDone_) {
    firstTickDone_ = true;
    call(jobs_.firstTick);
  }
  call(jobs_.everyTick);
  call(jobs_.reenableAudio);

  const std::int64_t minute = MinuteStamp(now);
  const std::int64_t hour = minute / 60;
  if (hour != lastHour_) {
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.ClockTimer_Timer: new hour"));
    lastHour_ = hour;
    call(jobs_.newHour);
  }
  if (minute == lastMinute_) return;
  // Forwards: every minute after the last one handled; backwards: this one only.
  std::int64_t first = minute > lastMinute_ ? lastMinute_ + 1 : minute;
  // With the last minute at 100 and now at 2000, first becomes 561, so 1440 minutes run.
  first = std::max(first, minute - kMaxMinutesReplayed + 1);
  lastMinute_ = minute;
  if (jobs_.minuteCrossed) {
    for (std::int64_t m = first; m <= minute; ++m) jobs_.minuteCrossed(HourMinute(m));
  }
  call(jobs_.newMinute);
}
