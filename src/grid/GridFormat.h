#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// How the spot grid shows a stored value: the number format of the frequency
// columns, the date/time format of the time columns, and the markers of a
// missing value that show as an empty cell. Pure functions of the stored text
// (as the display model gives it), the field and the locale.
namespace GridFormat {

// The default of the operator's "Date/time format" option.
inline constexpr QLatin1StringView kDefaultDateFormat{"ddddd hhnn"};

// "  #,###,###.0": two blanks, thousands grouped, one decimal digit, in the
// locale's separators; no leading zero before the separator.
QString FormatFrequency(double kHz, const QLocale& locale);

// A date/time format text: ddddd short date, dddddd long date, d dd ddd dddd,
// m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss,
// ttttt the locale's time, "text" and \c as literals; anything else as written.
QString FormatDateTime(const QDateTime& when, const QString& format, const QLocale& locale);

// The text shown for field 0..132 holding the stored text.
QString DisplayText(int field, const QString& stored, const QString& dateFormat, const QLocale& locale);

}  // namespace GridFormat
