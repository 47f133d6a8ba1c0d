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

// The blanks a locale groups digits with (fr_FR: U+202F in Qt and glibc, U+00A0
// in older data); where the locale's separator is one of them, an operator's
// plain blank or either of the others groups as well.
bool GroupingBlank(QChar c) { return c == u' ' || c == u'\u00A0' || c == u'\u202F'; }

bool AsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The separators a text in the locale's form is read with.
struct LocaleForm {
  QChar decimal, group;
  bool blankGroup = false;
  // "." where the locale gives it no meaning of its own (fr_FR) marks the fraction as well.
  bool pointDecimal = false;

  static LocaleForm OfLocale() {
    LocaleForm f;
    f.decimal = LocaleInfo::GetLocaleDecimalSeparator();
    f.group = LocaleInfo::GetLocaleThousandSeparator();
    if (f.group == f.decimal) f.group = QChar();  // a locale that cannot tell them apart groups nothing
    f.blankGroup = GroupingBlank(f.group);
    f.pointDecimal = f.decimal != u'.' && f.group != u'.';
    return f;
  }
  bool isGroup(QChar c) const { return !group.isNull() && (c == group || (blankGroup && GroupingBlank(c))); }
  bool isDecimal(QChar c) const { return c == decimal || (pointDecimal && c == u'.'); }
};

// The text in the locale's form, written into `plain` in the C form: an
// optional sign, the whole part grouped in threes as the locale writes it or
// not grouped at all, the fraction after the decimal separator, an optional
// exponent. False for anything else, a separator out of place included.
bool ToPlainForm(QStringView t, const LocaleForm& form, QVarLengthArray<char, 64>& plain) {
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) plain.append(char(t[i++].unicode()));
  int run = 0, groups = 0, digits = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (AsciiDigit(c)) {
      plain.append(char(c.unicode()));
      ++run;
      ++digits;
    } else if (form.isGroup(c) && run > 0 && (groups == 0 ? run <= 3 : run == 3)) {
      ++groups;
      run = 0;
    } else {
      break;
    }
  }
  if (groups > 0 && run != 3) return false;
  if (i < t.size() && form.isDecimal(t[i])) {
    plain.append('.');
    for (++i; i < t.size() && AsciiDigit(t[i]); ++i, ++digits) plain.append(char(t[i].unicode()));
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    plain.append('e');
    ++i;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) plain.append(char(t[i++].unicode()));
    const qsizetype from = i;
    for (; i < t.size() && AsciiDigit(t[i]); ++i) plain.append(char(t[i].unicode()));
    if (i == from) return false;
  }
  return i == t.size();
}

std::optional<double> ReadPlainForm(const QVarLengthArray<char, 64>& plain) {
  double v = 0;
  bool ok = ReadPlainDecimal(plain.constData(), plain.size(), v);
  if (!ok) v = QByteArray(plain.constData(), plain.size()).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> ReadInForm(QStringView t, const LocaleForm& form) {
  QVarLengthArray<char, 64> plain;
  if (t.isEmpty() || !ToPlainForm(t, form, plain)) return std::nullopt;
  return ReadPlainForm(plain);
}

// The form numbers are stored in: "." before the fraction, no grouping.
const LocaleForm kStoredForm{QLatin1Char('.'), QChar(), false, false};

}  // namespace

std::optional<double> LocaleTextToDouble(const QString& text) {
  return ReadInForm(QStringView(text).trimmed(), LocaleForm::OfLocale());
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
  const QStringView t = QStringView(text).trimmed();
  if (const auto v = ReadInForm(t, kStoredForm)) return v;
  // The locale's own form, as earlier versions wrote it, where it cannot be
  // taken for the stored one: under a locale grouping with "." only a text
  // with its decimal separator, where a "." cannot be the point.
  const LocaleForm form = LocaleForm::OfLocale();
  if (form.group == u'.' && !t.contains(form.decimal)) return std::nullopt;
  return ReadInForm(t, form);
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

std::optional<QString> StoredFormOfTyped(const QString& typed) {
  if (typed.trimmed().isEmpty()) return typed;
  if (const std::optional<double> v = LocaleTextToDouble(typed)) return StoredNumberText(*v);
  return std::nullopt;
}

QString TypedFormOfStored(const QString& stored) {
  if (const std::optional<double> v = StoredTextToDouble(stored)) return LocaleNumberText(*v);
  return stored;
}

QString LocaleNumberText(double value, int significantDigits) {
  QString s = QString::number(value, 'g', significantDigits);
  const QChar dec = LocaleInfo::GetLocaleDecimalSeparator();
  if (dec != QLatin1Char('.')) s.replace(QLatin1Char('.'), dec);
  return s;
}

QString FieldNumberText(const QVariant& field) { return field.isNull() ? QString() : LocaleNumberText(field.toDouble()); }

}  // namespace Common
