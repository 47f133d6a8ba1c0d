// The engine's functions and operators as SQLite functions, registered on
// every connection of the database layer.

#include "platform/DateValue.h"
#include "platform/JetSql.h"
#include "platform/internal/JetEngine.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace Jet::detail {

namespace {

// A function argument as the engine sees it: Null, a number or a text.
struct Arg {
  // Tells which field below holds the value. The others stay at their defaults, so look at kind
  // before reading i, d or s.
  enum Kind { Null, Int, Real, Text } kind = Null;
  qint64 i = 0;
  double d = 0;
  QString s;

  bool isNull() const { return kind == Null; }
  bool isNumber() const { return kind == Int || kind == Real; }
  // Meaningful for Int and Real only: a Null or a Text would give the default 0 of d, so callers
  // test isNumber() first.
  double number() const { return kind == Int ? double(i) : d; }
};

Arg ReadArg(sqlite3_value* v) {
  Arg a;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
      a.kind = Arg::Int;
      a.i = sqlite3_value_int64(v);
      break;
    case SQLITE_FLOAT:
      a.kind = Arg::Real;
      a.d = sqlite3_value_double(v);
      break;
    default: {
      a.kind = Arg::Text;
      // The text call comes before the byte count: it may convert the value to UTF-8, and
      // sqlite3_value_bytes then gives the length of that form. Blobs take this branch too and are
      // read as UTF-8 text.
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      a.s = QString::fromUtf8(p, sqlite3_value_bytes(v));
      break;
    }
  }
  return a;
}

// Thrown by Fail and caught in Run, which turns it into an SQLite error. A function registered
// without Entry has no such catch and must not reach Fail.
struct JetError {
  int number;
};

[[noreturn]] void Fail(int number) { throw JetError{number}; }

// The runtime's text of a number: whole numbers without a fraction, up to 15
// significant digits, an exponent written "E+20".
QString NumberText(double v) {
  // Catches negative zero as well, which would otherwise print with a minus sign.
  if (v == 0) return QStringLiteral("0");
  // 15 digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3.
  QString t = QString::number(v, 'g', 15);
  // Rebuilds the exponent with an explicit sign and at least two digits, without further leading
  // zeros: 1e20 gives "1E+20", and 1.5e-7 gives "1.5E-07".
  if (t.contains(QLatin1Char('e'))) {
    t = t.toUpper();
    const qsizetype e = t.indexOf(QLatin1Char('E'));
    QString mant = t.left(e), exp = t.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
      sign = exp[0];
      exp = exp.mid(1);
    }
    while (exp.size() > 2 && exp.startsWith(QLatin1Char('0'))) exp = exp.mid(1);
    if (exp.size() < 2) exp.prepend(QLatin1Char('0'));
    t = mant + QLatin1Char('E') + sign + exp;
  }
  return t;
}

// Null becomes the empty text here. Cat relies on that to join a Null with a text; callers for
// which Null means a Null result test for it before calling.
QString ToText(const Arg& a) {
  switch (a.kind) {
    case Arg::Null: return {};
    case Arg::Int: return QString::number(a.i);
    case Arg::Real: return NumberText(a.d);
    case Arg::Text: return a.s;
  }
  return {};
}

// Text that reads as a number, the way the engine converts it; else nothing.
std::optional<double> TextNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Hexadecimal is read as a signed 64-bit value, so "&HFFFF" is 65535. Digits that do not parse
  // or do not fit make the text no number at all.
  if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    bool ok = false;
    const qint64 v = t.mid(2).toLongLong(&ok, 16);
    if (ok) return double(v);
    return std::nullopt;
  }
  bool ok = false;
  // The C locale keeps the decimal point a point whatever the user's regional settings are.
  const double v = QLocale::c().toDouble(t, &ok);
  if (ok) return v;
  return std::nullopt;
}

// A text is tried as a number first and as a date literal second, the reverse of ToDate, so a text
// that could be read either way follows what the caller asks for. Null ends in a type mismatch,
// which is why the functions below test for Null before converting.
double ToNumber(const Arg& a) {
  if (a.isNumber()) return a.number();
  if (a.kind == Arg::Text) {
    if (auto v = TextNumber(a.s)) return *v;
    if (auto d = JetSql::ParseDateLiteral(a.s)) return *d;
  }
  Fail(Common::kTypeMismatch);
}

// Dates come first here, the strict literal form before the looser text form. A plain number in a
// text is the last resort and counts as a day number.
double ToDate(const Arg& a) {
  if (a.isNumber()) return a.number();
  if (a.kind == Arg::Text) {
    if (auto d = JetSql::ParseDateLiteral(a.s)) return *d;
    if (auto d = DateValue::FromText(a.s)) return *d;
    if (auto v = TextNumber(a.s)) return *v;
  }
  Fail(Common::kTypeMismatch);
}

// Rounds half to even, as the runtime's integer conversions do.
double RoundEven(double v) {
  // So 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
  return r;
}

qint64 ToWhole(const Arg& a, qint64 lo, qint64 hi) {
  // Rounding comes before the range test. With the bounds -32768 and 32767, -32768.5 rounds to
  // -32768 and passes, while 32767.5 rounds to 32768 and overflows.
  const double v = RoundEven(ToNumber(a));
  // Written as a negated "inside the range" so that NaN, which fails every comparison, is refused
  // too. The cast below is defined only for a value that fits.
  if (!(v >= double(lo) && v <= double(hi))) Fail(Common::kOverflow);
  return qint64(v);
}

void ResultNumber(sqlite3_context* ctx, double v) {
  // SQLite would turn a NaN into NULL and hide the failure, so both cases are raised as an
  // overflow.
  if (std::isnan(v) || std::isinf(v)) Fail(Common::kOverflow);
  sqlite3_result_double(ctx, v);
}

void ResultText(sqlite3_context* ctx, const QString& s) {
  const QByteArray u = s.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes; u is gone when this function returns.
  sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Date parts of a date value.
struct DateParts {
  QDate date;
  int hour = 0, minute = 0, second = 0;
  qint64 serial = 0;  // days since the epoch of the date part
};

// Day 0 of the date numbers. 31 December 1899 is day 1 and 1 January 1900 is day 2.
const QDate kEpoch(1899, 12, 30);

// The engine's dates run from 1 January 100 to 31 December 9999, in days from the epoch.
constexpr qint64 kFirstDay = -657434;
constexpr qint64 kLastDay = 2958465;

// A date beyond the range converts to no date: the engine's overflow.
DateParts Split(double value) {
  // The upper bound is one past the last day because a time of day is a fraction added to the day
  // number: 2958465.75 is still on the last day, 2958466 is not. NaN fails the test as well.
  if (!(value >= double(kFirstDay - 1) && value < double(kLastDay + 1))) Fail(Common::kOverflow);
  const DateValue::Parts p = DateValue::ToParts(value);
  DateParts d;
  d.date = QDate(p.year, p.month, p.day);
  d.hour = p.hour;
  d.minute = p.minute;
  d.second = p.second;
  // Counted back from the calendar date, not taken from the value, so that serial and date agree
  // on the day ToParts chose.
  d.serial = kEpoch.daysTo(d.date);
  return d;
}

double Join(const QDate& date, int h, int m, int s) {
  return DateValue::FromParts({date.year(), date.month(), date.day(), h, m, s});
}

// Qt counts Monday as 1 and Sunday as 7: 7 % 7 + 1 gives 1 for Sunday, and Saturday's 6 gives 7.
int VbWeekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }  // Sunday 1

// More intervals than this leave the date range in every unit, seconds too.
constexpr double kMaxIntervals = 1e12;

// Month-based units go through addMonths, day-based ones through atDay, and the time units through
// a count of seconds that atDay turns back into a date. Both helpers refuse a result outside the
// engine's date range.
double DateAdd(const QString& interval, double n, double date) {
  const QString i = interval.toLower();
  // A fraction of an interval is dropped towards zero: 1.9 adds 1 and -1.9 takes away 1.
  const double whole = std::trunc(n);
  // Must stand before the cast, which is undefined for a double that does not fit. It also keeps
  // the later products, such as count * 3600, well inside 64 bits.
  if (!(std::fabs(whole) <= kMaxIntervals)) Fail(Common::kOverflow);
  const qint64 count = qint64(whole);
  DateParts p = Split(date);
  const auto atDay = [](qint64 day, int h, int m, int s) {
    // The day number is tested before it becomes a QDate, so Join sees only dates within the
    // range.
    if (day < kFirstDay || day > kLastDay) Fail(Common::kOverflow);
    return Join(kEpoch.addDays(day), h, m, s);
  };
  const auto addMonths = [&](qint64 months) {
    // Months are counted from year 0, so carrying over years is plain division. 31 January 2024
    // plus one month is 2024 * 12 + 0 + 1 = 24289, which divides into year 2024 and month index 1,
    // February.
    const qint64 index = qint64(p.date.year()) * 12 + (p.date.month() - 1) + months;
    // The test also keeps index positive, which the division and remainder below need to give a
    // real year and month.
    if (index < 100 * 12 || index > 9999 * 12 + 11) Fail(Common::kOverflow);
    const QDate first(int(index / 12), int(index % 12) + 1, 1);
    // A day the target month does not have falls back to its last one: 31 January 2024 plus one
    // month is 29 February.
    const int day = qMin(p.date.day(), first.daysInMonth());
    return Join(QDate(first.year(), first.month(), day), p.hour, p.minute, p.second);
  };
  if (i == QLatin1String("yyyy")) return addMonths(count * 12);
  if (i == QLatin1String("q")) return addMonths(count * 3);
  if (i == QLatin1String("m")) return addMonths(count);
  // All three units add single days; "w" does not skip weekends.
  if (i == QLatin1String("y") || i == QLatin1String("d") || i == QLatin1String("w"))
    return atDay(p.serial + count, p.hour, p.minute, p.second);
  if (i == QLatin1String("ww")) return atDay(p.serial + count * 7, p.hour, p.minute, p.second);
  // Counted from midnight of day 0, and negative for earlier dates.
  qint64 seconds = p.serial * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
  if (i == QLatin1String("h")) seconds += count * 3600;
  else if (i == QLatin1String("n")) seconds += count * 60;
  else if (i == QLatin1String("s")) seconds += count;
  else Fail(Common::kInvalidProcedureCall);
  qint64 days = seconds / 86400, rest = seconds % 86400;
  // C++ division rounds towards zero, so a moment before day 0 leaves a negative rest. At -3600
  // seconds, days is 0 and rest is -3600; the correction makes them -1 and 82800, which is 23:00
  // on the day before.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  return atDay(days, int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
}

// Division rounded down, where C++ rounds towards zero: -1 by 7 gives -1, not 0. DateDiff needs it
// so that the boundaries before day 0 are spaced like those after it.
qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Apart from "w", the units count the boundaries passed between the two dates, not the time
// elapsed: "yyyy" from 31 December 2023 to 1 January 2024 is 1. The result is negative when d2 is
// the earlier one.
double DateDiff(const QString& interval, double d1, double d2) {
  const QString i = interval.toLower();
  const DateParts a = Split(d1), b = Split(d2);
  const auto secondsOf = [](const DateParts& p) { return p.serial * 86400 + p.hour * 3600 + p.minute * 60 + p.second; };
  if (i == QLatin1String("yyyy")) return b.date.year() - a.date.year();
  if (i == QLatin1String("q"))
    return (b.date.year() * 4 + (b.date.month() - 1) / 3) - (a.date.year() * 4 + (a.date.month() - 1) / 3);
  if (i == QLatin1String("m")) return (b.date.year() * 12 + b.date.month()) - (a.date.year() * 12 + a.date.month());
  if (i == QLatin1String("y") || i == QLatin1String("d")) return double(b.serial - a.serial);
  // Full seven-day spans, cut towards zero: 13 days give 1, and -13 give -1.
  if (i == QLatin1String("w")) return double((b.serial - a.serial) / 7);
  // Counts the Sundays passed. Day 1 was a Sunday, so serial - 1 is a multiple of 7 on each
  // Sunday. From Saturday, day 7, to Sunday, day 8, the quotients are 0 and 1, and the difference
  // is 1.
  if (i == QLatin1String("ww")) return double(FloorDiv(b.serial - 1, 7) - FloorDiv(a.serial - 1, 7));
  // Each side is cut down to its whole hour before subtracting, so 10:59 to 11:00 counts as 1.
  // Minutes below work the same way.
  if (i == QLatin1String("h")) return double(FloorDiv(secondsOf(b), 3600) - FloorDiv(secondsOf(a), 3600));
  if (i == QLatin1String("n")) return double(FloorDiv(secondsOf(b), 60) - FloorDiv(secondsOf(a), 60));
  if (i == QLatin1String("s")) return double(secondsOf(b) - secondsOf(a));
  Fail(Common::kInvalidProcedureCall);
}

double DatePart(const QString& interval, double date) {
  const QString i = interval.toLower();
  const DateParts p = Split(date);
  if (i == QLatin1String("yyyy")) return p.date.year();
  if (i == QLatin1String("q")) return (p.date.month() - 1) / 3 + 1;
  if (i == QLatin1String("m")) return p.date.month();
  if (i == QLatin1String("y")) return p.date.dayOfYear();
  if (i == QLatin1String("d")) return p.date.day();
  if (i == QLatin1String("w")) return VbWeekday(p.date);
  if (i == QLatin1String("ww")) {
    const QDate jan1(p.date.year(), 1, 1);
    // Week 1 is the one holding 1 January, and weeks start on Sunday. 1 January 2024 was a Monday,
    // weekday 2: day 6 gives 6 / 7 + 1 = 1, and day 7, the first Sunday, gives 7 / 7 + 1 = 2.
    return (p.date.dayOfYear() + VbWeekday(jan1) - 2) / 7 + 1;
  }
  if (i == QLatin1String("h")) return p.hour;
  if (i == QLatin1String("n")) return p.minute;
  if (i == QLatin1String("s")) return p.second;
  Fail(Common::kInvalidProcedureCall);
}

// ---- FORMAT

QString FormatDate(double value, const QString& fmt) {
  // Fixed English names, so the output does not vary with the system's language.
  static const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  static const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const DateParts p = Split(value);
  // Looked up over the whole format before the loop, since the AM/PM mark usually follows the hour
  // it changes.
  const bool twelveHour = fmt.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                          fmt.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
  QString out;
  // True while the last letter token was an hour. Separators and quoted or escaped text leave it
  // as it is, so the "mm" of "hh:mm" is still recognised as minutes.
  bool lastWasHour = false;
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  for (qsizetype i = 0; i < fmt.size();) {
    const QStringView rest = QStringView(fmt).mid(i);
    const auto starts = [&](const char* t) { return rest.startsWith(QLatin1String(t), Qt::CaseInsensitive); };
    const QChar c = fmt[i];
    if (c == QLatin1Char('"')) {
      const qsizetype close = fmt.indexOf(QLatin1Char('"'), i + 1);
      // A quote left open takes the rest of the format as literal text; i then passes the end and
      // the loop stops.
      const qsizetype end = close < 0 ? fmt.size() : close;
      out += fmt.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == QLatin1Char('\\') && i + 1 < fmt.size()) {
      out += fmt[i + 1];
      i += 2;
      continue;
    }
    int hour12 = p.hour % 12;
    // Midnight and noon both show as 12 on the twelve-hour clock.
    if (hour12 == 0) hour12 = 12;
    const int hour = twelveHour ? hour12 : p.hour;
    // "m" right after an hour, or before seconds, means minutes.
    const auto minuteContext = [&](qsizetype len) {
      if (lastWasHour) return true;
      // Skips separators to the next letter: in "mm:ss" the "mm" is minutes, in "mm/dd" it is the
      // month.
      QStringView after = QStringView(fmt).mid(i + len);
      while (!after.isEmpty() && !after[0].isLetter()) after = after.mid(1);
      return after.startsWith(QLatin1Char('s'), Qt::CaseInsensitive);
    };
    bool hourToken = false;
    // The order of the tests matters: of tokens sharing a first letter the longest comes first, or
    // "yyyy" would be taken as "yy" twice. Each branch must move i on by exactly the length of its
    // token.
    if (starts("yyyy")) out += QString::number(p.date.year()), i += 4;
    else if (starts("yy")) out += two(p.date.year() % 100), i += 2;
    else if (starts("y")) out += QString::number(p.date.dayOfYear()), i += 1;
    else if (starts("q")) out += QString::number((p.date.month() - 1) / 3 + 1), i += 1;
    else if (starts("mmmm")) out += QLatin1String(kMonthNames[p.date.month() - 1]), i += 4;
    else if (starts("mmm")) out += QLatin1String(kMonthNames[p.date.month() - 1]).left(3), i += 3;
    else if (starts("mm")) out += minuteContext(2) ? two(p.minute) : two(p.date.month()), i += 2;
    else if (starts("m")) out += QString::number(minuteContext(1) ? p.minute : p.date.month()), i += 1;
    else if (starts("dddd")) out += QLatin1String(kDayNames[VbWeekday(p.date) - 1]), i += 4;
    else if (starts("ddd")) out += QLatin1String(kDayNames[VbWeekday(p.date) - 1]).left(3), i += 3;
    else if (starts("dd")) out += two(p.date.day()), i += 2;
    else if (starts("d")) out += QString::number(p.date.day()), i += 1;
    else if (starts("ww")) out += QString::number(int(DatePart(QStringLiteral("ww"), value))), i += 2;
    else if (starts("w")) out += QString::number(VbWeekday(p.date)), i += 1;
    else if (starts("hh")) out += two(hour), i += 2, hourToken = true;
    else if (starts("h")) out += QString::number(hour), i += 1, hourToken = true;
    else if (starts("nn")) out += two(p.minute), i += 2;
    else if (starts("n")) out += QString::number(p.minute), i += 1;
    else if (starts("ss")) out += two(p.second), i += 2;
    else if (starts("s")) out += QString::number(p.second), i += 1;
    else if (starts("AM/PM")) {
      // The first letter of the mark sets its case: "am/pm" writes "am" or "pm".
      const bool upper = fmt[i].isUpper();
      out += p.hour < 12 ? (upper ? QStringLiteral("AM") : QStringLiteral("am"))
                         : (upper ? QStringLiteral("PM") : QStringLiteral("pm"));
      i += 5;
    } else if (starts("A/P")) {
      const bool upper = fmt[i].isUpper();
      out += p.hour < 12 ? (upper ? QStringLiteral("A") : QStringLiteral("a"))
                         : (upper ? QStringLiteral("P") : QStringLiteral("p"));
      i += 3;
    } else {
      // Other characters are copied as they stand. A letter among them ends the hour's influence:
      // in "hhTmm" the "mm" is the month, since neither an hour directly before it nor seconds
      // after it say otherwise.
      out += c;
      i += 1;
      if (c.isLetter()) lastWasHour = false;
      continue;
    }
    // Separators left the loop through the continue above, so only tokens get here; any but "h"
    // and "hh" clear the flag.
    if (c.isLetter()) lastWasHour = hourToken;
  }
  return out;
}

// Everything from the first to the last placeholder forms the digit block; what stands before and
// after it is literal text. The sign is left out of the digits and put in front of the whole at
// the end.
QString FormatNumber(double value, QString section) {
  // Literal text around the digits stays; the digit block sets decimals and grouping.
  const QString digits = QStringLiteral("0#.,");
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < section.size(); ++i)
    if (digits.contains(section[i])) {
      if (first < 0) first = i;
      last = i;
    }
  const auto literal = [](QString t) { return t.remove(QLatin1Char('"')).remove(QLatin1Char('\\')); };
  // Without a placeholder the section is pure text, and neither the value nor its sign is shown.
  if (first < 0) return literal(section);
  const QString prefix = literal(section.left(first)), suffix = literal(section.mid(last + 1));
  const QString block = section.mid(first, last - first + 1);
  // Scaled before the rounding below, so the decimals apply to the percentage: 0.256 under "0.00%"
  // gives "25.60%".
  if (prefix.contains(QLatin1Char('%')) || suffix.contains(QLatin1Char('%'))) value *= 100;
  const qsizetype dot = block.indexOf(QLatin1Char('.'));
  const QString intPart = dot < 0 ? block : block.left(dot);
  const QString fracPart = dot < 0 ? QString() : block.mid(dot + 1);
  const int required = int(fracPart.count(QLatin1Char('0')));
  const int optional = int(fracPart.count(QLatin1Char('#')));
  // Both placeholders count for rounding; they differ only in whether a trailing zero stays.
  const int decimals = required + optional;
  const int minInt = int(intPart.count(QLatin1Char('0')));
  const bool group = intPart.contains(QLatin1Char(','));
  QString t = QString::number(std::fabs(value), 'f', decimals);
  QString ip = t, fp;
  if (decimals > 0) {
    const qsizetype d = t.indexOf(QLatin1Char('.'));
    ip = t.left(d);
    // Trailing zeros go only as far as the '0' placeholders allow: 1.5 under "0.0#" is first
    // "1.50" and then "1.5".
    fp = t.mid(d + 1);
    while (fp.size() > required && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
  }
  // With no '0' before the point a lone zero is left out: 0.5 under "#.00" gives ".50".
  if (ip == QLatin1String("0") && minInt == 0) ip.clear();
  while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
  // Runs after the padding, so filled-in zeros are grouped too: 7 under "0,000" becomes "0007" and
  // then "0,007". Working from the right keeps the positions still to come valid.
  if (group)
    for (qsizetype k = ip.size() - 3; k > 0; k -= 3) ip.insert(k, QLatin1Char(','));
  QString number = ip;
  // The point stays even if no fraction digit is left, provided the format has placeholders after
  // it: 5 under "0.##" gives "5.", while "0." gives "5".
  if (dot >= 0 && (!fp.isEmpty() || required > 0)) number += QLatin1Char('.') + fp;
  else if (dot >= 0 && optional > 0 && fp.isEmpty()) number += QLatin1Char('.');
  // A value that rounds to nothing but zeros gets no minus: -0.001 under "0.00" is "0.00".
  const bool negative = value < 0 && (number.contains(QRegularExpression(QStringLiteral("[1-9]"))));
  return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// Two passes, because a digit placeholder anywhere outside quotes decides for a number, even after
// a date letter. Only without one does a date letter make it a date format.
bool LooksLikeDateFormat(const QString& fmt) {
  bool quoted = false;
  for (QChar c : fmt) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (quoted) continue;
    if (c == QLatin1Char('0') || c == QLatin1Char('#')) return false;
  }
  quoted = false;
  for (QChar c : fmt) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (quoted) continue;
    if (QStringLiteral("dmyhnsqwDMYHNSQW").contains(c)) return true;
  }
  return false;
}

// The order of the tests decides: no format, then case marks, then named formats, then date
// patterns, and number patterns last. FnFormat has already dealt with Null.
QString Format(const Arg& v, const QString& format) {
  const QString named = format.trimmed().toLower();
  if (named.isEmpty()) return ToText(v);
  if (v.kind == Arg::Text && !v.s.isEmpty()) {
    if (format == QLatin1String(">")) return v.s.toUpper();
    if (format == QLatin1String("<")) return v.s.toLower();
  }
  if (named == QLatin1String("general date")) {
    const double d = ToDate(v);
    const double whole = std::floor(d);
    // A whole value has no time to show. A fraction on day 0 is a time alone, so 0.5 gives
    // "12:00:00", while 0 itself gives "1899-12-30".
    if (d == whole) return FormatDate(d, QStringLiteral("yyyy-mm-dd"));
    if (whole == 0) return FormatDate(d, QStringLiteral("hh:nn:ss"));
    return FormatDate(d, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
  }
  // Names stand for fixed patterns that go through the same formatter as a pattern written by the
  // caller.
  static const QList<QPair<QString, QString>> dateNames = {
      {QStringLiteral("long date"), QStringLiteral("dddd, mmmm d, yyyy")},
      {QStringLiteral("medium date"), QStringLiteral("dd-mmm-yy")},
      {QStringLiteral("short date"), QStringLiteral("yyyy-mm-dd")},
      {QStringLiteral("long time"), QStringLiteral("hh:nn:ss")},
      {QStringLiteral("medium time"), QStringLiteral("hh:nn AM/PM")},
      {QStringLiteral("short time"), QStringLiteral("hh:nn")}};
  for (const auto& n : dateNames)
    if (named == n.first) return FormatDate(ToDate(v), n.second);
  static const QList<QPair<QString, QString>> numberNames = {
      {QStringLiteral("fixed"), QStringLiteral("0.00")},
      {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
      {QStringLiteral("percent"), QStringLiteral("0.00%")}};
  for (const auto& n : numberNames)
    if (named == n.first) return FormatNumber(ToNumber(v), n.second);
  if (named == QLatin1String("general number")) return NumberText(ToNumber(v));
  if (named == QLatin1String("yes/no")) return ToNumber(v) != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
  if (named == QLatin1String("true/false")) return ToNumber(v) != 0 ? QStringLiteral("True") : QStringLiteral("False");
  if (named == QLatin1String("on/off")) return ToNumber(v) != 0 ? QStringLiteral("On") : QStringLiteral("Off");
  // Must follow the named formats: "fixed" and "standard" both contain a 'd' and would pass for
  // date patterns.
  if (LooksLikeDateFormat(format)) return FormatDate(ToDate(v), format);
  // Text that is no number comes back unchanged under a number format instead of failing as a type
  // mismatch; a date in text form does too.
  if (v.kind == Arg::Text && !TextNumber(v.s)) return v.s;
  const double n = ToNumber(v);
  const QStringList sections = format.split(QLatin1Char(';'));
  // Sections are for positive, negative and zero values, and an absent or empty one falls back to
  // the first. The negative section gets the value without its sign and shows it in its own way:
  // -5 under "0;(0)" gives "(5)".
  if (n < 0 && sections.size() > 1 && !sections[1].isEmpty()) return FormatNumber(-n, sections[1]);
  if (n == 0 && sections.size() > 2 && !sections[2].isEmpty()) return FormatNumber(n, sections[2]);
  return FormatNumber(n, sections[0]);
}

// ---- the registered functions

using Impl = void (*)(sqlite3_context*, const QList<Arg>&);

// The one place where SQLite's calling form meets the functions taking a list of Arg. No exception
// may leave it, because the caller is C code.
void Run(sqlite3_context* ctx, int argc, sqlite3_value** argv, Impl impl) {
  QList<Arg> args;
  args.reserve(argc);
  for (int k = 0; k < argc; ++k) args.append(ReadArg(argv[k]));
  try {
    impl(ctx, args);
  } catch (const JetError& e) {
    // The error number stands at a fixed place, right after "jet:", with the readable text behind
    // it.
    const QByteArray msg = "jet:" + QByteArray::number(e.number) + " " + Common::ErrorText(e.number).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
  } catch (...) {
    sqlite3_result_error(ctx, "jet:50000 internal error", -1);
  }
}

// Each Impl yields its own function with the plain signature SQLite wants, so no user data has to
// carry the choice.
template <Impl F>
void Entry(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Run(ctx, argc, argv, F);
}

bool AnyNull(const QList<Arg>& a, int n) {
  for (int k = 0; k < n && k < a.size(); ++k)
    if (a[k].isNull()) return true;
  return false;
}

// An integer argument gives an integer result, so the absolute value of -5 is 5 and not 5.0. The
// bound keeps the cast within 64 bits; beyond it the result is returned as a real.
void ResultWhole(sqlite3_context* ctx, const Arg& like, double v) {
  if (like.kind == Arg::Int && std::fabs(v) < 9.0e18) sqlite3_result_int64(ctx, qint64(v));
  else ResultNumber(ctx, v);
}

// ---- the operators, each a left fold over its operands: the translator
// writes a chain of one operator as one call, which SQLite's parser takes
// however long the chain.

Arg TextArg(const QString& s) { return Arg{Arg::Text, 0, 0, s}; }
Arg WholeArg(qint64 i) { return Arg{Arg::Int, i, 0, {}}; }
Arg RealArg(double d) {
  // Checked at every step, so a fold stops at the operand that overflows and does not carry an
  // infinity on.
  if (std::isnan(d) || std::isinf(d)) Fail(Common::kOverflow);
  return Arg{Arg::Real, 0, d, {}};
}

Arg Cat(const Arg& x, const Arg& y) {
  // Unlike the other operators, one Null counts as empty text: "a" with Null gives "a". Only two
  // Nulls give Null.
  if (x.isNull() && y.isNull()) return {};
  return TextArg(ToText(x) + ToText(y));
}

Arg Add(const Arg& x, const Arg& y) {
  if (x.isNull() || y.isNull()) return {};
  // Two texts are joined, while a text beside a number is added: "1" and "2" give "12", but "1"
  // and 2 give 3. In a chain, "1", "2" and 3 give "12" first and then 15.
  if (x.kind == Arg::Text && y.kind == Arg::Text) return TextArg(x.s + y.s);
  if (x.kind == Arg::Int && y.kind == Arg::Int) {
    qint64 r;
    // A sum that does not fit 64 bits falls through to the addition in doubles.
    if (!__builtin_add_overflow(x.i, y.i, &r)) return WholeArg(r);
  }
  return RealArg(ToNumber(x) + ToNumber(y));
}

Arg Div(const Arg& x, const Arg& y) {
  // Null is tested before the divisor, so Null divided by zero is Null and not an error.
  if (x.isNull() || y.isNull()) return {};
  const double d = ToNumber(y);
  if (d == 0) Fail(Common::kDivisionByZero);
  return RealArg(ToNumber(x) / d);
}

// The whole-number operators work on 32-bit values.
qint64 Long(const Arg& x) {
  // Operands are rounded half to even, and one outside 32 bits raises an overflow. Holding the
  // result in 64 bits lets IntDiv divide -2147483648 by -1 without overflowing.
  return ToWhole(x, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

Arg IntDiv(const Arg& x, const Arg& y) {
  if (x.isNull() || y.isNull()) return {};
  const qint64 a = Long(x), b = Long(y);
  // Tested after rounding, so a divisor of 0.4 counts as zero. Likewise 7.5 by 2 is computed as 8
  // by 2 and gives 4.
  if (b == 0) Fail(Common::kDivisionByZero);
  return WholeArg(a / b);
}

Arg Mod(const Arg& x, const Arg& y) {
  if (x.isNull() || y.isNull()) return {};
  const qint64 a = Long(x), b = Long(y);
  if (b == 0) Fail(Common::kDivisionByZero);
  // The remainder takes the sign of the left operand: -7 and 3 give -1.
  return WholeArg(a % b);
}

Arg Pow(const Arg& x, const Arg& y) {
  if (x.isNull() || y.isNull()) return {};
  const double a = ToNumber(x), b = ToNumber(y);
  // Such a power has no real result. Caught here it is reported as an invalid call; otherwise the
  // NaN from std::pow would surface as an overflow in RealArg.
  if (a < 0 && b != std::trunc(b)) Fail(Common::kInvalidProcedureCall);
  return RealArg(std::pow(a, b));
}

void Result(sqlite3_context* ctx, const Arg& v) {
  switch (v.kind) {
    case Arg::Null: return sqlite3_result_null(ctx);
    case Arg::Int: return sqlite3_result_int64(ctx, v.i);
    case Arg::Real: return sqlite3_result_double(ctx, v.d);
    case Arg::Text: return ResultText(ctx, v.s);
  }
}

// Applies Op from left to right, so 8, 2 and 2 under Div give (8 / 2) / 2 = 2. A single operand is
// returned as it came, without conversion.
template <Arg (*Op)(const Arg&, const Arg&)>
void FnFold(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a.isEmpty()) return sqlite3_result_null(ctx);
  Arg acc = a[0];
  for (qsizetype k = 1; k < a.size(); ++k) acc = Op(acc, a[k]);
  Result(ctx, acc);
}

void FnDateAdd(sqlite3_context* ctx, const QList<Arg>& a) {
  // Any Null makes the result Null; this comes first because converting a Null would raise a type
  // mismatch.
  if (AnyNull(a, 3)) return sqlite3_result_null(ctx);
  ResultNumber(ctx, DateAdd(ToText(a[0]), ToNumber(a[1]), ToDate(a[2])));
}

void FnDateDiff(sqlite3_context* ctx, const QList<Arg>& a) {
  if (AnyNull(a, 3)) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, qint64(DateDiff(ToText(a[0]), ToDate(a[1]), ToDate(a[2]))));
}

void FnDatePart(sqlite3_context* ctx, const QList<Arg>& a) {
  if (AnyNull(a, 2)) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, qint64(DatePart(ToText(a[0]), ToDate(a[1]))));
}

void FnDateValue(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  // Rounding down removes the time of day: 45000.75 gives 45000.
  ResultNumber(ctx, std::floor(ToDate(a[0])));
}

void FnFormat(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  // A Null format turns into empty text and so acts like a missing one.
  ResultText(ctx, Format(a[0], a.size() > 1 ? ToText(a[1]) : QString()));
}

void FnNz(sqlite3_context* ctx, const QList<Arg>& a) {
  // Without a second argument Null becomes empty text, not zero. Other values pass through with
  // their type unchanged.
  Result(ctx, a[0].isNull() ? (a.size() > 1 ? a[1] : TextArg(QString())) : a[0]);
}

void FnLen(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  // Counts UTF-16 units of the value's text form, so a character outside the basic plane counts as
  // 2.
  sqlite3_result_int64(ctx, ToText(a[0]).size());
}

qsizetype Count(const Arg& a) {
  const double n = RoundEven(ToNumber(a));
  if (n < 0) Fail(Common::kInvalidProcedureCall);
  return n > 1e9 ? qsizetype(1e9) : qsizetype(n);
}

void FnLeft(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultText(ctx, ToText(a[0]).left(Count(a[1])));
}

void FnRight(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultText(ctx, ToText(a[0]).right(Count(a[1])));
}

void FnMid(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  const qsizetype start = Count(a[1]);
  // Positions count from 1, hence the refusal of 0 and the start - 1 below. A start past the end
  // gives empty text.
  if (start < 1) Fail(Common::kInvalidProcedureCall);
  const QString s = ToText(a[0]);
  ResultText(ctx, a.size() > 2 ? s.mid(start - 1, Count(a[2])) : s.mid(start - 1));
}

void FnInstr(sqlite3_context* ctx, const QList<Arg>& a) {
  // Arguments are the start, the text searched, the text sought and the compare mode. A Null start
  // is not covered here and ends as a type mismatch in Count.
  if (a[1].isNull() || a[2].isNull()) return sqlite3_result_null(ctx);
  const qsizetype start = Count(a[0]);
  if (start < 1) Fail(Common::kInvalidProcedureCall);
  // Only a mode of 0 compares case; a Null or any other number ignores it.
  const bool binary = !a[3].isNull() && ToNumber(a[3]) == 0;
  const QString hay = ToText(a[1]), needle = ToText(a[2]);
  // Stands before the test for an empty needle, so searching an empty text gives 0 even when
  // nothing is sought.
  if (start > hay.size()) return sqlite3_result_int64(ctx, 0);
  if (needle.isEmpty()) return sqlite3_result_int64(ctx, start);
  // indexOf gives -1 when nothing is found, and the + 1 turns that into 0 as well as making
  // positions count from 1.
  sqlite3_result_int64(ctx, hay.indexOf(needle, start - 1, binary ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1);
}

template <QString (*Op)(const QString&)>
void FnText(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultText(ctx, Op(ToText(a[0])));
}

QString Upper(const QString& s) { return s.toUpper(); }
QString Lower(const QString& s) { return s.toLower(); }
// Strips spaces only; tabs and line ends stay, which QString::trimmed() would remove.
QString TrimLeft(const QString& s) {
  qsizetype k = 0;
  while (k < s.size() && s[k] == QLatin1Char(' ')) ++k;
  return s.mid(k);
}
QString TrimRight(const QString& s) {
  qsizetype k = s.size();
  while (k > 0 && s[k - 1] == QLatin1Char(' ')) --k;
  return s.left(k);
}
QString TrimBoth(const QString& s) { return TrimLeft(TrimRight(s)); }

void FnVal(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  if (a[0].isNumber()) return ResultWhole(ctx, a[0], a[0].number());
  // The leading number of the text; blanks inside it are skipped.
  QString s = a[0].s;
  s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
  if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    qsizetype k = 2;
    while (k < s.size() && isxdigit(s[k].toLatin1())) ++k;
    // With no digits, or more than a signed 64-bit value holds, toLongLong gives 0.
    return sqlite3_result_double(ctx, double(s.mid(2, k - 2).toLongLong(nullptr, 16)));
  }
  qsizetype k = 0;
  if (k < s.size() && (s[k] == QLatin1Char('-') || s[k] == QLatin1Char('+'))) ++k;
  while (k < s.size() && s[k].isDigit()) ++k;
  if (k < s.size() && s[k] == QLatin1Char('.')) {
    ++k;
    while (k < s.size() && s[k].isDigit()) ++k;
  }
  if (k < s.size() && (s[k] == QLatin1Char('e') || s[k] == QLatin1Char('E'))) {
    qsizetype e = k + 1;
    if (e < s.size() && (s[e] == QLatin1Char('-') || s[e] == QLatin1Char('+'))) ++e;
    // The exponent is taken only if a digit follows. In "5 euros", which is "5euros" by now, the
    // 'e' is left out and the result is 5.
    if (e < s.size() && s[e].isDigit()) {
      while (e < s.size() && s[e].isDigit()) ++e;
      k = e;
    }
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(s.left(k), &ok);
  // Text with no leading number gives 0 and not an error, unlike ToNumber.
  sqlite3_result_double(ctx, ok ? v : 0.0);
}

void FnCStr(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultText(ctx, ToText(a[0]));
}

void FnCInt(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, ToWhole(a[0], -32768, 32767));
}

void FnCLng(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, ToWhole(a[0], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

void FnCDbl(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultNumber(ctx, ToNumber(a[0]));
}

void FnInt(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  // Rounds down where FnFix below cuts towards zero: -2.5 gives -3 here and -2 there.
  ResultWhole(ctx, a[0], std::floor(ToNumber(a[0])));
}

void FnFix(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultWhole(ctx, a[0], std::trunc(ToNumber(a[0])));
}

void FnAbs(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  ResultWhole(ctx, a[0], std::fabs(ToNumber(a[0])));
}

void FnSgn(sqlite3_context* ctx, const QList<Arg>& a) {
  if (a[0].isNull()) return sqlite3_result_null(ctx);
  const double v = ToNumber(a[0]);
  sqlite3_result_int64(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

// The compiled form of one pattern. An empty pattern member records that the text did not compile,
// so the failure is remembered as well.
struct CachedPattern {
  QString text;
  std::optional<JetSql::LikePattern> pattern;
};

void FreePattern(void* p) { delete static_cast<CachedPattern*>(p); }

// LIKE, in place of SQLite's: the engine's wildcards, without regard to case.
// A constant pattern is read once per statement.
void FnLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // SQLite passes the pattern first and the text second: x LIKE y arrives as like(y, x).
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  auto* cached = static_cast<CachedPattern*>(sqlite3_get_auxdata(ctx, 0));
  if (!cached) {
    const QString text = ToText(ReadArg(argv[0]));
    cached = new CachedPattern{text, JetSql::LikePattern::Compile(text)};
    sqlite3_set_auxdata(ctx, 0, cached, FreePattern);
    // sqlite3_set_auxdata takes ownership and may free the data at once, so the pointer is fetched
    // again and the old one not used. The fallback below works from text for the same reason.
    cached = static_cast<CachedPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!cached) {
      // SQLite keeps no data for a pattern that varies by row.
      const auto result = JetSql::MatchLike(ToText(ReadArg(argv[1])), text);
      if (!result) return sqlite3_result_error(ctx, "jet:93 Invalid pattern string", -1);
      return sqlite3_result_int(ctx, *result ? 1 : 0);
    }
  }
  if (!cached->pattern) return sqlite3_result_error(ctx, "jet:93 Invalid pattern string", -1);
  sqlite3_result_int(ctx, cached->pattern->matches(ToText(ReadArg(argv[1]))) ? 1 : 0);
}

struct Registration {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// An argument count of -1 accepts any number, which the folds need. A name listed with two counts
// is two functions to SQLite. Registering "like" also replaces what the LIKE operator calls.
const Registration kRegistrations[] = {
    {"jet_cat", -1, Entry<FnFold<Cat>>},
    {"jet_add", -1, Entry<FnFold<Add>>},
    {"jet_div", -1, Entry<FnFold<Div>>},
    {"jet_idiv", -1, Entry<FnFold<IntDiv>>},
    {"jet_mod", -1, Entry<FnFold<Mod>>},
    {"jet_pow", -1, Entry<FnFold<Pow>>},
    {"jet_dateadd", 3, Entry<FnDateAdd>},
    {"jet_datediff", 3, Entry<FnDateDiff>},
    {"jet_datepart", 2, Entry<FnDatePart>},
    {"jet_datevalue", 1, Entry<FnDateValue>},
    {"jet_format", 1, Entry<FnFormat>},
    {"jet_format", 2, Entry<FnFormat>},
    {"jet_nz", 1, Entry<FnNz>},
    {"jet_nz", 2, Entry<FnNz>},
    {"jet_len", 1, Entry<FnLen>},
    {"jet_left", 2, Entry<FnLeft>},
    {"jet_right", 2, Entry<FnRight>},
    {"jet_mid", 2, Entry<FnMid>},
    {"jet_mid", 3, Entry<FnMid>},
    {"jet_instr", 4, Entry<FnInstr>},
    {"jet_ucase", 1, Entry<FnText<Upper>>},
    {"jet_lcase", 1, Entry<FnText<Lower>>},
    {"jet_trim", 1, Entry<FnText<TrimBoth>>},
    {"jet_ltrim", 1, Entry<FnText<TrimLeft>>},
    {"jet_rtrim", 1, Entry<FnText<TrimRight>>},
    {"jet_val", 1, Entry<FnVal>},
    {"jet_cstr", 1, Entry<FnCStr>},
    {"jet_cint", 1, Entry<FnCInt>},
    {"jet_clng", 1, Entry<FnCLng>},
    {"jet_cdbl", 1, Entry<FnCDbl>},
    {"jet_int", 1, Entry<FnInt>},
    {"jet_fix", 1, Entry<FnFix>},
    {"jet_abs", 1, Entry<FnAbs>},
    {"jet_sgn", 1, Entry<FnSgn>},
    {"like", 2, FnLike},
    {"like", 3, FnLike},
};

}  // namespace

void RegisterFunctions(sqlite3* db) {
  // Deterministic promises the same result for the same arguments, which lets SQLite compute a
  // constant call once; a function reading the clock could not be registered with it. Innocuous
  // allows use in views and triggers even where the schema is not trusted.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const Registration& r : kRegistrations) {
    const int rc = sqlite3_create_function_v2(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSqlite(db, rc, QStringLiteral("registering %1").arg(QLatin1String(r.name)));
  }
}

// Searches the table that RegisterFunctions uses, so a new entry is known here at once. The
// comparison ignores case, as SQLite does for function names, and "like" counts too.
bool IsLayerFunction(const char* name) {
  if (!name) return false;
  for (const Registration& r : kRegistrations)
    if (sqlite3_stricmp(r.name, name) == 0) return true;
  return false;
}

double LocalNow() {
  // The clock is read once for both date and time; two readings could fall on either side of
  // midnight. Milliseconds are dropped.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return DateValue::FromParts({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

}  // namespace Jet::detail
