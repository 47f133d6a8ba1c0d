#pragma once

#include <cstdint>
#include <functional>

// The one-second clock's decisions: what each tick runs and at which time
// edges. Hour and minute edges are counted from the last tick handled, so a
// tick that comes late (a suspended machine, a long pass that held the event
// loop) acts on every minute it skipped instead of only on the minute it
// lands in; a clock set back counts as one new minute.
class WorkClock {
 public:
  struct Jobs {
    std::function<void()> firstTick;   // auto-connects the telnet clusters, once
    std::function<void()> everyTick;   // packet auto-connect, captions, statistics
    std::function<void()> reenableAudio;
    std::function<void()> newHour;     // once per tick that crossed one or more hours
    // For each minute crossed, oldest first, with hour * 100 + minute (905 at 09:05).
    std::function<void(std::int16_t hhmm)> minuteCrossed;
    std::function<void()> newMinute;   // once per tick that crossed one or more minutes
  };

  // A full day: every time edge of a day is covered after a longer gap.
  static constexpr int kMaxMinutesReplayed = 24 * 60;

  explicit WorkClock(Jobs jobs) : jobs_(std::move(jobs)) {}

  // Takes `now` (a UTC date value) as handled, so the first tick is no new hour or minute.
  void Start(double now);
  // One tick at `now`.
  void Tick(double now);

  static std::int16_t HourMinute(std::int64_t minuteStamp);
  static std::int64_t MinuteStamp(double dateValue);

 private:
  Jobs jobs_;
  std::int64_t lastMinute_ = 0;
  std::int64_t lastHour_ = 0;
  bool firstTickDone_ = false;
};
