#pragma once

#include <QDateTime>

// Date values: days since 1899-12-30 00:00 as a double, the time of day as the
// fraction (one second is 1/86400). The spot database, the log and every time
// comparison use them; 2000-01-01 00:00:00 is 36526.
namespace DateValue {

struct Parts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

constexpr double kSecondsPerDay = 86400.0;

// Exact for whole seconds.
double FromParts(const Parts& p);

// Rounded to the nearest whole second.
Parts ToParts(double value);

double FromDateTime(const QDateTime& utc);
QDateTime ToDateTime(double value);  // UTC

// "yyyy-mm-dd hh:nn:ss".
QString ToText(double value);

}  // namespace DateValue
