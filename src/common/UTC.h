#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// UTC time: date values (days since 1899-12-30, whole seconds) and the
// millisecond stamp that starts every log line.
namespace UTC {

// One reading of the system clock in UTC.
struct ClockReading {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, milliseconds = 0;
};

struct UTCTimeWithMS {
  double dateValue = 0;
  std::int16_t milliseconds = 0;
};

// Replaces the system clock (for tests); an empty function restores it.
void SetClock(std::function<ClockReading()> clock);
ClockReading ReadClock();
// The fields of an instant given in milliseconds since 1970 UTC, as the
// system clock's are read.
ClockReading ReadingOf(qint64 msecsSinceEpoch);

// Minutes UTC is ahead of local time: the system's, or the one a test fixed
// (nothing restores the system's).
int LocalOffsetMinutes();
void SetLocalOffsetMinutes(std::optional<int> minutes);

// The date value of a clock reading, whole seconds; throws on readings before 2000.
double DateValueOf(const ClockReading& r);

double CurrentTime();
QString MillisecondDateTimeStamp();
UTCTimeWithMS GetCurrentTimeWithMS();
std::int32_t DiffMS(const UTCTimeWithMS& first, const UTCTimeWithMS& second);
std::int16_t MonthDays(std::int16_t month, bool leapYear);

void InitializeMonths();

}  // namespace UTC

namespace Common {
QString MonthName(int month);
// Year "-" month "-" day, the separator, hour ":" minute ":" second.
QString ISODateTime(double dateValue, const QString& separator);
}  // namespace Common
