#include "platform/DateValue.h"

#include "platform/LocaleDate.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Reads up to `most` ASCII digits at `at` (at least one); -1 when there is none.
int digitsAt(QStringView text, qsizetype& at, int most) {
  int value = 0, n = 0;
  for (; n < most && at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++n, ++at)
    value = value * 10 + (text[at].unicode() - u'0');
  return n == 0 ? -1 : value;
}

// "yyyy-M-d" with one or two digits for month and day; read by hand, as
// every spot's date passes here.
QDate isoDate(QStringView text) {
  qsizetype at = 0;
  const int year = digitsAt(text, at, 4);
  if (at != 4 || at >= text.size() || text[at++] != u'-') return {};
  const int month = digitsAt(text, at, 2);
  if (month < 0 || at >= text.size() || text[at++] != u'-') return {};
  const int day = digitsAt(text, at, 2);
  if (day < 0 || at != text.size()) return {};
  return QDate(year, month, day);
}

bool hasBlank(QStringView text) {
  for (QChar c : text)
    if (c.isSpace()) return true;
  return false;
}

// Printable ASCII, where the space is the only blank.
bool plainAscii(QStringView text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

struct SplitTime {
  bool found = false;
  QStringView date;
  int hour = 0, minute = 0, second = 0;
};

// A trimmed plain ASCII text split as "<date> h:mm[:ss]": the time is the
// last word, after one or more spaces; read by hand, as time stamps of
// entries are read for every spot.
SplitTime splitTime(QStringView text) {
  SplitTime t;
  const qsizetype blank = text.lastIndexOf(u' ');
  if (blank < 0) return t;
  const QStringView word = text.mid(blank + 1);
  qsizetype at = 0;
  t.hour = digitsAt(word, at, 2);
  if (t.hour < 0 || at >= word.size() || word[at++] != u':') return t;
  const qsizetype minuteAt = at;
  t.minute = digitsAt(word, at, 2);
  if (at - minuteAt != 2) return t;
  if (at < word.size()) {
    if (word[at++] != u':') return t;
    const qsizetype secondAt = at;
    t.second = digitsAt(word, at, 2);
    if (at - secondAt != 2 || at != word.size()) return t;
  }
  t.date = text.left(blank).trimmed();
  t.found = true;
  return t;
}

QDate clusterDate(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{1,2})-([A-Za-z]{3})-([0-9]{4})$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return {};
  const QString month = m.captured(2).toUpper();
  for (int i = 0; i < 12; ++i)
    if (month == QLatin1String(kMonths[i])) return QDate(m.captured(3).toInt(), i + 1, m.captured(1).toInt());
  return {};
}

QDate localeDate(const QString& text, const QString& format) {
  if (format.isEmpty()) return {};
  QDate d = QDate::fromString(text, format);
  if (d.isValid() && !format.contains(QLatin1String("yyyy")) && d.year() < 1930) d = d.addYears(100);
  return d;
}

}  // namespace

namespace DateValue {

double FromParts(const Parts& p) {
  const qint64 days = kEpoch.daysTo(QDate(p.year, p.month, p.day));
  return double(days) + (p.hour * 3600 + p.minute * 60 + p.second) / kSecondsPerDay;
}

Parts ToParts(double value) {
  // Negative values count days before the epoch but their fraction still runs
  // forward within the day, as the database engine stores them.
  qint64 totalSeconds = std::llround(value * kSecondsPerDay);
  qint64 days = totalSeconds / 86400;
  qint64 secs = totalSeconds % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  const QDate d = kEpoch.addDays(days);
  Parts p;
  // One conversion of the day for all three fields; 0 for each of a day out of range.
  if (d.isValid())
    d.getDate(&p.year, &p.month, &p.day);
  else
    p.year = p.month = p.day = 0;
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  return p;
}

double FromDateTime(const QDateTime& utc) {
  const QDateTime u = utc.toUTC();
  const QDate d = u.date();
  const QTime t = u.time();
  return FromParts({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}) +
         t.msec() / (kSecondsPerDay * 1000.0);
}

QDateTime ToDateTime(double value) {
  const Parts p = ToParts(value);
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
}

QString ToText(double value) {
  const Parts p = ToParts(value);
  if (p.year >= 0 && p.year <= 9999) {
    // "yyyy-mm-dd hh:nn:ss" written in place: the road of a spot writes one for every spot.
    char16_t text[19];
    const auto put = [&text](int at, int v, int width) {
      for (int i = width - 1; i >= 0; --i, v /= 10) text[at + i] = char16_t(u'0' + v % 10);
    };
    put(0, p.year, 4);
    put(5, p.month, 2);
    put(8, p.day, 2);
    put(11, p.hour, 2);
    put(14, p.minute, 2);
    put(17, p.second, 2);
    text[4] = text[7] = u'-';
    text[10] = u' ';
    text[13] = text[16] = u':';
    return QString(reinterpret_cast<const QChar*>(text), 19);
  }
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'))
      .arg(p.hour, 2, 10, QLatin1Char('0'))
      .arg(p.minute, 2, 10, QLatin1Char('0'))
      .arg(p.second, 2, 10, QLatin1Char('0'));
}

namespace {

// The text as a date with an optional time after it; the date part is read by `date`.
template <class DateReader>
std::optional<double> dateAndTime(const QString& text, DateReader date) {
  static const QRegularExpression timePart(QStringLiteral("^(.*\\S)\\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$"));
  QString datePart = text.trimmed();
  int hour = 0, minute = 0, second = 0;
  // A time needs a blank before it: a date alone skips the expression, and
  // plain ASCII text is split by hand.
  const bool blank = hasBlank(datePart);
  if (blank && plainAscii(datePart)) {
    const SplitTime t = splitTime(datePart);
    if (t.found) {
      if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
      hour = t.hour;
      minute = t.minute;
      second = t.second;
      datePart = t.date.toString();
    }
  } else if (blank) {
    const QRegularExpressionMatch m = timePart.match(datePart);
    if (m.hasMatch()) {
      hour = m.captured(2).toInt();
      minute = m.captured(3).toInt();
      second = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
      if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
      datePart = m.captured(1);
    }
  }
  const QDate d = date(datePart);
  if (!d.isValid()) return std::nullopt;
  return FromParts({d.year(), d.month(), d.day(), hour, minute, second});
}

QDate peerDate(const QString& text, const QString& shortDateFormat) {
  QDate d = isoDate(text);
  if (!d.isValid()) d = clusterDate(text);
  if (!d.isValid()) d = localeDate(text, shortDateFormat);
  return d;
}

}  // namespace

std::optional<double> FromText(const QString& text, const QString& shortDateFormat) {
  return dateAndTime(text, [&](const QString& date) { return peerDate(date, shortDateFormat); });
}

std::optional<double> FromText(const QString& text, const QLocale& locale) {
  return dateAndTime(text, [&](const QString& date) {
    const QDate d = peerDate(date, locale.dateFormat(QLocale::ShortFormat));
    return d.isValid() ? d : LocaleDate(date, locale);
  });
}

}  // namespace DateValue
