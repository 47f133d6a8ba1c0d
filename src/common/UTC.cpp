/*
 * Reads the clock in UTC and turns a reading into a date value or a text stamp. CurrentTime,
 * MillisecondDateTimeStamp and GetCurrentTimeWithMS share one path: ReadClock takes the reading,
 * dateValue checks and converts it, and a failure is caught, reported with the step reached and
 * answered with a zero or empty result. The clock override, local offset and month names are
 * shared state in function-local statics. Reporting writes log lines that need a stamp themselves,
 * so a flag stops it from recursing.
 */
#include "common/UTC.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"

#include <QDateTime>

#include <array>
#include <chrono>
#include <cmath>

namespace {

std::function<UTC::ClockReading()>& clockOverride() {
  static std::function<UTC::ClockReading()> clock;
  return clock;
}

std::array<QString, 12>& monthNames() {
  static std::array<QString, 12> names;
  return names;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString stampText(const UTC::ClockReading& r) {
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(r.year, 4, 10, QLatin1Char('0'))
      .arg(two(r.month), two(r.day), two(r.hour), two(r.minute), two(r.second));
}

// A broken clock fails every log line's stamp too; the report of such a failure
// must not report itself again.
bool& reportingClockFailure() {
  static bool reporting = false;
  return reporting;
}

void reportClockFailure(const QString& name, const UTC::ClockReading& r, bool withMilliseconds);

void writeClockDetails(const UTC::ClockReading& r, bool withMilliseconds) {
  // Lines up the equals signs: "wMilliseconds" has 13 characters, while the longest of the others,
  // such as "wMinute", have 7.
  const int width = withMilliseconds ? 13 : 7;
  const auto line = [&](const char* field, int value) {
    Common::WriteErrorLog(QStringLiteral("   UTCTime.") + QString::fromLatin1(field).leftJustified(width) +
                          QStringLiteral(" = ") + QString::number(value));
  };
  line("wYear", r.year);
  line("wMonth", r.month);
  line("wDay", r.day);
  line("wHour", r.hour);
  line("wMinute", r.minute);
  line("wSecond", r.second);
  if (withMilliseconds) line("wMilliseconds", r.milliseconds);
}

// Counts the days the way the log and the database expect; `step` tells how
// far it got when it fails.
double dateValue(const UTC::ClockReading& r, int& step) {
  step = 1;
  if (r.year < 2000 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31) Common::Raise(Common::kInvalidProcedureCall);
  // 365 days for each whole year since 2000 and one more for each leap year among them.
  const auto leapYearsTo = [](int y) { return y / 4 - y / 100 + y / 400; };
  // 36525 is the date value of 1999-12-31, so 2000-01-01 gives 36526. For 2024-03-01, 365 * 24 =
  // 8760 days and 490 - 484 = 6 leap days lead to 45291; then 59 + 1 for the months and 1 for the
  // day make 45352.
  double days = 36525 + 365.0 * (r.year - 2000) + (leapYearsTo(r.year - 1) - leapYearsTo(1999));
  step = 2;
  // The days of the months before this one, February's 29th from March on in a leap year.
  static constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The reading's own year is not covered by leapYearsTo(r.year - 1), so its leap day is added
  // here.
  days += kDaysBefore[r.month] + (r.month >= 3 && isLeap(r.year) ? 1 : 0);
  step = 3;
  days += r.day;
  step = 4;
  const int seconds = r.hour * 3600 + r.minute * 60 + r.second;
  step = 5;
  // Noon adds 43200 / 86400 = 0.5. Milliseconds stay out, so readings within one second give equal
  // values, which DiffMS relies on.
  return days + seconds / 86400.0;
}

void reportClockFailure(const QString& name, const UTC::ClockReading& r, bool withMilliseconds) {
  if (reportingClockFailure()) return;
  reportingClockFailure() = true;
  Common::ReportError(Common::CurrentErrorNumber(), name);
  writeClockDetails(r, withMilliseconds);
  reportingClockFailure() = false;
}

}  // namespace

namespace UTC {

void SetClock(std::function<ClockReading()> clock) { clockOverride() = std::move(clock); }

namespace {
std::optional<int>& localOffsetOverride() {
  static std::optional<int> minutes;
  return minutes;
}
}  // namespace

int LocalOffsetMinutes() {
  if (localOffsetOverride()) return *localOffsetOverride();
  // The sign is turned round because offsetFromUtc is positive east of Greenwich: at UTC-5 it is
  // -18000 seconds, which gives 300.
  return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

void SetLocalOffsetMinutes(std::optional<int> minutes) { localOffsetOverride() = minutes; }

ClockReading ReadClock() {
  if (clockOverride()) return clockOverride()();
  return ReadingOf(QDateTime::currentMSecsSinceEpoch());
}

// Split into its fields directly, without a date-time object: the road of a
// spot reads the clock several times for every spot.
ClockReading ReadingOf(qint64 msecsSinceEpoch) {
  using namespace std::chrono;
  const sys_time<milliseconds> now{milliseconds(msecsSinceEpoch)};
  // floor rounds down where a plain cast would cut towards zero: -1 ms must fall on 1969-12-31 at
  // 23:59:59.999, and the time of day must not turn negative.
  const sys_days day = floor<days>(now);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> t{now - day};
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(t.hours().count()),
          int(t.minutes().count()), int(t.seconds().count()), int(t.subseconds().count())};
}

double DateValueOf(const ClockReading& r) {
  int step = 0;
  return dateValue(r, step);
}

double CurrentTime() {
  // Declared outside the try so that the handler can report both. A step still at 0 there means
  // that ReadClock itself failed and r holds its defaults.
  int step = 0;
  ClockReading r;
  try {
    r = ReadClock();
    return dateValue(r, step);
  } catch (...) {
    reportClockFailure(QStringLiteral("UTC.CurrentTime, State = ") + QString::number(step), r, false);
    // 0 cannot be mistaken for a reading, since 2000-01-01 already gives 36526.
    return 0;
  }
}

QString MillisecondDateTimeStamp() {
  int step = 0;
  ClockReading r;
  try {
    r = ReadClock();
    dateValue(r, step);  // validates the reading the same way the date value does
    return stampText(r) + QLatin1Char('.') + QStringLiteral("%1").arg(r.milliseconds, 3, 10, QLatin1Char('0'));
  } catch (...) {
    reportClockFailure(QStringLiteral("UTC.MillisecondDateTimeStamp, State = ") + QString::number(step), r, true);
    return {};
  }
}

UTCTimeWithMS GetCurrentTimeWithMS() {
  int step = 0;
  ClockReading r;
  try {
    r = ReadClock();
    return {dateValue(r, step), std::int16_t(r.milliseconds)};
  } catch (...) {
    reportClockFailure(QStringLiteral("UTC.GetCurrentTimeWithMS, State = ") + QString::number(step), r, true);
    return {};
  }
}

std::int32_t DiffMS(const UTCTimeWithMS& first, const UTCTimeWithMS& second) {
  if (first.dateValue == second.dateValue) return second.milliseconds - first.milliseconds;
  // Fractions of a day are not exact in binary, so the difference is rounded to whole seconds.
  const double s = std::round((second.dateValue - first.dateValue) * 86400.0);
  // From second 10 at 900 ms to second 12 at 100 ms, s is 2 and the sum is 1000 + 100 + 100 =
  // 1200. The result is positive when second is the later time.
  const double result = (s - 1) * 1000.0 + (1000 - first.milliseconds) + second.milliseconds;
  // Tested as a double, because casting a value outside the range is undefined. 32 bits of
  // milliseconds reach just under 25 days either way.
  if (result > 2147483647.0 || result < -2147483648.0) {
    Common::ReportError(Common::kOverflow, QStringLiteral("UTC.DiffMS"));
    return 0;
  }
  return std::int32_t(result);
}

std::int16_t MonthDays(std::int16_t month, bool leapYear) {
  // Each slot holds the length of the month before its index: 3 gives February's 28, or 29 in a
  // leap year. 1 gives 0, as does a month outside 1 to 12.
  static constexpr std::int16_t before[13] = {0, 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
  if (month < 1 || month > 12) return 0;
  if (month == 3 && leapYear) return 29;
  return before[month];
}

void InitializeMonths() {
  static const char* names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i) monthNames()[i] = QString::fromLatin1(names[i]);
}

}  // namespace UTC

namespace Common {

QString MonthName(int month) {
  if (month < 1 || month > 12) {
    ReportError(kSubscriptOutOfRange, QStringLiteral("Common.MonthName"));
    return {};
  }
  // Filled on first use, so callers need not run InitializeMonths beforehand.
  if (monthNames()[0].isEmpty()) UTC::InitializeMonths();
  return monthNames()[month - 1];
}

QString ISODateTime(double value, const QString& separator) {
  return Trap("Common.ISODateTime", QString(), [&] {
    const DateValue::Parts p = DateValue::ToParts(value);
    // The year is written without padding, unlike in stampText, which pads it to four digits.
    return QString::number(p.year) + QLatin1Char('-') + two(p.month) + QLatin1Char('-') + two(p.day) + separator +
           two(p.hour) + QLatin1Char(':') + two(p.minute) + QLatin1Char(':') + two(p.second);
  });
}

}  // namespace Common
