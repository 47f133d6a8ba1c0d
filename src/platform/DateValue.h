#pragma once

#include <QDateTime>

#include <optional>

class QLocale;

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

// A date as the programs and their peers write it, optionally followed by a
// blank and "hh:nn" or "hh:nn:ss": "yyyy-m-d" (spot dates from the bridge, the
// solar history, ToText), "d-Mon-yyyy" with an English month abbreviation in
// any case (cluster listings), or, when a picture is given, the locale's short
// date (Qt picture letters; a two-digit year falls in 1930..2029). No value
// for any other text or a day that does not exist.
std::optional<double> FromText(const QString& text, const QString& shortDateFormat = {});
// As above with the locale's short date, and then every other form the
// locale writes a date in (LocaleDate): for what the operator types, and for
// what this program's earlier versions kept as it was typed.
std::optional<double> FromText(const QString& text, const QLocale& locale);

}  // namespace DateValue
