#include "common/NumberBoxValidator.h"

#include "common/LocaleInfo.h"
#include "common/NumberText.h"

namespace Common {

namespace {

bool AllDigits(QStringView text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A decimal the box's keys could have typed: digits and one of the locale's
// decimal separators. The locale's reader also takes signs, grouping, blanks,
// exponents and (in some locales) a point, which would read as another number.
QValidator::State Decimal(const QString& text) {
  const QChar decimal = LocaleInfo::GetLocaleDecimalSeparator();
  if (text == decimal) return QValidator::Intermediate;
  for (QChar c : text)
    if (c != decimal && (c < u'0' || c > u'9')) return QValidator::Invalid;
  return text.count(decimal) <= 1 && LocaleTextToDouble(text) ? QValidator::Acceptable : QValidator::Invalid;
}

}  // namespace

QValidator::State NumberBoxValidator::validate(QString& text, int&) const { return Validate(kind_, text); }

QValidator::State NumberBoxValidator::Validate(Kind kind, const QString& text) {
  if (text.isEmpty()) return Acceptable;
  switch (kind) {
    case Kind::Whole: return AllDigits(text) ? Acceptable : Invalid;
    case Kind::SignedWhole:
      if (text == QLatin1String("-")) return Intermediate;
      return AllDigits(text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text)) ? Acceptable : Invalid;
    case Kind::Decimal: return Decimal(text);
  }
  return Invalid;
}

}  // namespace Common
