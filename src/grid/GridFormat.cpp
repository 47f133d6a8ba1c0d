/*
 * Turns a field's stored text into the text a grid cell shows. DisplayText picks the treatment by
 * field name: marker values become empty, frequencies get one decimal, and dates go through
 * StoredDate and then FormatDateTime, which walks the format and hands runs of format letters to
 * Token. Text that can't be parsed is shown as stored, so odd data stays visible.
 */
#include "grid/GridFormat.h"

#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "spotdb/SpotFields.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace GridFormat {

namespace {

// Fields whose stored marker value means "no value" and shows empty.
const QHash<QString, double>& EmptyMarkers() {
  static const QHash<QString, double> markers = {
      {QStringLiteral("ODX"), -1},        {QStringLiteral("OMDX"), 0},          {QStringLiteral("Azimuth"), -1},
      {QStringLiteral("Distance"), -1},   {QStringLiteral("SPSNR"), -9999},     {QStringLiteral("LPSNR"), -9999},
      {QStringLiteral("ReqSNR"), -9999},  {QStringLiteral("SPProb"), 0},        {QStringLiteral("LPProb"), 0},
      {QStringLiteral("ActualSNR"), -9999}, {QStringLiteral("ActualSNRMax"), -9999},
      {QStringLiteral("ActualSNRMin"), -9999}};
  return markers;
}

bool IsDateField(const QString& name) {
  static const QStringList dates = {QStringLiteral("FirstTime"), QStringLiteral("LastTime"),
                                    QStringLiteral("SpotTime"), QStringLiteral("FirstOpLocationTime"),
                                    QStringLiteral("LastOpLocationTime"), QStringLiteral("SNRDate")};
  return dates.contains(name);
}

// The digits of text[from, from + n), or -1 when any is not a digit.
int Digits(QStringView text, qsizetype from, qsizetype n) {
  // The caller must make sure that the range lies inside the text, as no bounds are checked here.
  int v = 0;
  for (qsizetype i = from; i < from + n; ++i) {
    if (!text[i].isDigit()) return -1;
    v = v * 10 + text[i].digitValue();
  }
  return v;
}

// Stored dates are "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd". They are read as
// wall-clock values (no time zone): a local-time QDateTime consults the zone
// database for every cell painted, which was most of a page's cost.
std::optional<QDateTime> StoredDate(const QString& stored) {
  const QStringView s = QStringView(stored).trimmed();
  // The length test comes first because the separator tests below index fixed positions, up to 16
  // in the long form.
  if (s.size() != 10 && s.size() != 19) return std::nullopt;
  if (s[4] != u'-' || s[7] != u'-') return std::nullopt;
  const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
  const QDate date(y, mo, d);
  // The sign tests matter for the year: QDate accepts negative years, so a failed year of -1 could
  // otherwise pass as a valid date.
  if (y < 0 || mo < 0 || d < 0 || !date.isValid()) return std::nullopt;
  if (s.size() == 10) return QDateTime(date, QTime(0, 0), Qt::UTC);
  if (s[10] != u' ' || s[13] != u':' || s[16] != u':') return std::nullopt;
  const int h = Digits(s, 11, 2), m = Digits(s, 14, 2), sec = Digits(s, 17, 2);
  const QTime time(h, m, sec);
  if (h < 0 || m < 0 || sec < 0 || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// One token of the date/time format starting at i; i moves past it.
QString Token(const QDateTime& when, const QString& f, qsizetype& i, bool& afterHour, const QLocale& locale) {
  // Case is ignored, so "MM" and "mm" are the same token; whether it means month or minute depends
  // on afterHour. In "yyyy-mm-dd hh:mm" the first mm follows the year and gives the month, the
  // second follows hh and gives the minutes.
  const QChar c = f[i].toLower();
  qsizetype n = 1;
  while (i + n < f.size() && f[i + n].toLower() == c) ++n;
  const QDate d = when.date();
  const QTime t = when.time();
  QString out;
  bool hour = false;
  if (c == u'd') {
    static const char* const forms[] = {"", "d", "dd", "ddd", "dddd"};
    if (n >= 6) out = locale.toString(d, QLocale::LongFormat);
    else if (n == 5) out = locale.toString(d, QLocale::ShortFormat);
    else out = locale.toString(d, QString::fromLatin1(forms[n]));
  } else if (c == u'm' && afterHour && n <= 2) {
    out = n == 2 ? Two(t.minute()) : QString::number(t.minute());
  } else if (c == u'm' && n == 3) {
    out = LocaleInfo::MonthAbbreviation(d.month(), locale);
  } else if (c == u'm') {
    static const char* const forms[] = {"", "M", "MM", "MMM", "MMMM"};
    out = locale.toString(d, QString::fromLatin1(forms[std::min<qsizetype>(n, 4)]));
  } else if (c == u'y') {
    // One or two letters give two digits, so 2005 shows as "05"; three or more give the full year.
    out = n >= 3 ? QString::number(d.year()) : Two(d.year() % 100);
  } else if (c == u'h' || c == u'n' || c == u's') {
    const int v = c == u'h' ? t.hour() : c == u'n' ? t.minute() : t.second();
    out = n >= 2 ? Two(v) : QString::number(v);
    hour = c == u'h';
  } else if (c == u't' && n == 5) {
    out = locale.toString(t, QLocale::ShortFormat);
  } else {
    // A run of t of a length other than five has no meaning here and is copied as it stands.
    out = f.mid(i, n);
  }
  // Cleared by each token that isn't an hour. Separators don't pass through Token, so the colon in
  // "hh:mm" leaves it set.
  afterHour = hour;
  i += n;
  return out;
}

}  // namespace

// Formats the absolute value and puts the sign in front afterwards, so that the leading zero can
// be cut first: with a decimal point, 0.5 becomes ".5" and -0.5 becomes "-.5", each after two
// blanks.
QString FormatFrequency(double kHz, const QLocale& locale) {
  QString digits = locale.toString(std::abs(kHz), 'f', 1);
  if (std::abs(kHz) < 0.95) digits = digits.mid(digits.indexOf(locale.decimalPoint()));
  // The minus sign is dropped when the value rounds to zero: -0.04 * 10 rounds to 0, so it shows
  // as ".0", not "-.0".
  const bool negative = kHz < 0 && std::lround(std::abs(kHz) * 10) != 0;
  return QStringLiteral("  ") + (negative ? locale.negativeSign() : QString()) + digits;
}

QString FormatDateTime(const QDateTime& when, const QString& format, const QLocale& locale) {
  QString out;
  bool afterHour = false;
  // The loop header has no increment because each branch moves i past what it consumed, Token by
  // the length of its run.
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == u'"') {
      // Quoted text is copied without its quotes; if the closing quote is missing, the rest of the
      // format counts as quoted.
      const qsizetype end = format.indexOf(u'"', i + 1);
      out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
      i = end < 0 ? format.size() : end + 1;
    } else if (c == u'\\' && i + 1 < format.size()) {
      out += format[i + 1];
      i += 2;
    } else if (QStringLiteral("dmyhnst").contains(c.toLower())) {
      out += Token(when, format, i, afterHour, locale);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString DisplayText(int field, const QString& stored, const QString& dateFormat, const QLocale& locale) {
  const QString name = SpotDatabaseModule::SpotFieldName(field);
  if (const auto marker = EmptyMarkers().constFind(name); marker != EmptyMarkers().constEnd()) {
    // Compared as numbers, not text, so "-1" and "-1.0" both match a marker of -1. An Azimuth of
    // -1 shows empty, while 45 is returned as stored.
    const auto v = Common::StoredTextToDouble(stored);
    if (!v || *v != *marker) {
      // A band's maximum spotter distance in the locale's form, as the operator types it.
      if (v && name == QLatin1StringView("OMDX")) return QString(stored).replace(QLatin1Char('.'), locale.decimalPoint());
      return stored;
    }
    return QString();
  }
  if (name == QLatin1StringView("Frequency") || name == QLatin1StringView("QSX")) {
    const auto v = Common::StoredTextToDouble(stored);
    return v ? FormatFrequency(*v, locale) : stored;
  }
  if (IsDateField(name)) {
    const auto when = StoredDate(stored);
    if (!when) return stored;
    // 1 January 4000 stands for "no date" in this field and shows empty.
    if (name == QLatin1StringView("SNRDate") && when->date() == QDate(4000, 1, 1)) return {};
    return FormatDateTime(*when, dateFormat, locale);
  }
  return stored;
}

}  // namespace GridFormat
