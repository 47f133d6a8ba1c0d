#include "common/NumberText.h"

#include "common/LocaleInfo.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Common {

namespace {

// Digits with at most one point between two of them, after an optional
// minus. from_chars reads such a text to the nearest double, as Qt's
// conversion does; anything else is left to Qt.
template <class Char>
bool ReadPlainDecimal(const Char* text, qsizetype size, double& value) {
  constexpr qsizetype kLongest = 32;
  if (size <= 0 || size > kLongest) return false;
  char plain[kLongest];
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  bool point = false;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = char16_t(text[i]);
    const bool ok = digit(c) || (c == u'-' && i == 0) ||
                    (c == u'.' && !point && i > 0 && digit(char16_t(text[i - 1])) && i + 1 < size);
    if (!ok) return false;
    point = point || c == u'.';
    plain[i] = char(c);
  }
  if (!digit(char16_t(text[size - 1]))) return false;
  const auto [end, error] = std::from_chars(plain, plain + size, value);
  return error == std::errc() && end == plain + size;
}

}  // namespace

double ToDouble(QStringView text, bool* ok) {
  double value = 0;
  if (ReadPlainDecimal(text.utf16(), text.size(), value)) {
    if (ok) *ok = true;
    return value;
  }
  return text.toDouble(ok);
}

namespace {

// The blanks a locale groups digits with (fr_FR: U+202F in Qt and glibc, U+00A0
// in older data); where the locale's separator is one of them, an operator's
// plain blank or either of the others groups as well.
bool GroupingBlank(QChar c) { return c == u' ' || c == u'\u00A0' || c == u'\u202F'; }

}  // namespace

std::optional<double> LocaleTextToDouble(const QString& text) {
  const QChar dec = LocaleInfo::GetLocaleDecimalSeparator();
  const QChar thou = LocaleInfo::GetLocaleThousandSeparator();
  const bool blankGrouping = GroupingBlank(thou);
  const QStringView t = QStringView(text).trimmed();
  if (t.isEmpty()) return std::nullopt;
  // The number in the C locale's form, on the stack for a text of any sensible length.
  QVarLengthArray<char, 64> plain;
  bool digitSeen = false, fraction = false, exponent = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.isDigit() && c.unicode() < 128) {
      plain.append(char(c.unicode()));
      digitSeen = true;
    } else if (c == dec && !fraction && !exponent) {
      plain.append('.');
      fraction = true;
    } else if ((c == thou || (blankGrouping && GroupingBlank(c))) && thou != dec && !fraction && !exponent &&
               digitSeen) {
      // grouping inside the whole part is accepted and dropped
    } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
               (i == 0 || (exponent && (plain.back() == 'e')))) {
      plain.append(char(c.unicode()));
    } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digitSeen && !exponent) {
      plain.append('e');
      exponent = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digitSeen || plain.back() == 'e' || plain.back() == '+' || plain.back() == '-') return std::nullopt;
  double v = 0;
  bool ok = ReadPlainDecimal(plain.constData(), plain.size(), v);
  if (!ok) v = QByteArray(plain.constData(), plain.size()).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {

std::optional<float> single(std::optional<double> v) {
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return float(*v);
}

template <class T>
std::optional<T> wholeNumber(std::optional<double> v) {
  if (!v) return std::nullopt;
  const double r = std::nearbyint(*v);  // the default rounding mode: halves to even
  if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) return std::nullopt;
  return T(r);
}

std::optional<bool> boolean(const QString& text, std::optional<double> (*read)(const QString&)) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const auto v = read(t);
  if (!v) return std::nullopt;
  return *v != 0.0;
}

}  // namespace

std::optional<float> LocaleTextToSingle(const QString& text) { return single(LocaleTextToDouble(text)); }
std::optional<std::int16_t> LocaleTextToInteger(const QString& text) {
  return wholeNumber<std::int16_t>(LocaleTextToDouble(text));
}
std::optional<std::int32_t> LocaleTextToLong(const QString& text) {
  return wholeNumber<std::int32_t>(LocaleTextToDouble(text));
}
std::optional<bool> LocaleTextToBoolean(const QString& text) { return boolean(text, LocaleTextToDouble); }

std::optional<double> PlainDecimal(QStringView text) {
  double v = 0;
  if (ReadPlainDecimal(text.utf16(), text.size(), v)) return v;
  return std::nullopt;
}

std::optional<double> StoredTextToDouble(const QString& text) {
  if (const auto v = PlainDecimal(QStringView(text).trimmed())) return v;
  return LocaleTextToDouble(text);
}
std::optional<float> StoredTextToSingle(const QString& text) { return single(StoredTextToDouble(text)); }
std::optional<std::int16_t> StoredTextToInteger(const QString& text) {
  return wholeNumber<std::int16_t>(StoredTextToDouble(text));
}
std::optional<std::int32_t> StoredTextToLong(const QString& text) {
  return wholeNumber<std::int32_t>(StoredTextToDouble(text));
}
std::optional<bool> StoredTextToBoolean(const QString& text) { return boolean(text, StoredTextToDouble); }

QString StoredNumberText(double value, int significantDigits) { return QString::number(value, 'g', significantDigits); }

QString LocaleNumberText(double value, int significantDigits) {
  QString s = QString::number(value, 'g', significantDigits);
  const QChar dec = LocaleInfo::GetLocaleDecimalSeparator();
  if (dec != QLatin1Char('.')) s.replace(QLatin1Char('.'), dec);
  return s;
}

}  // namespace Common
