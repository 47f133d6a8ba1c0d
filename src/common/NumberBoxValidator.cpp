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

// A decimal in the locale's form with nothing the box's keys do not type:
// the locale's reader also takes signs, grouping, blanks and exponents.
QValidator::State Decimal(const QString& text) {
  const QChar decimal = LocaleInfo::GetLocaleDecimalSeparator();
  if (text == decimal) return QValidator::Intermediate;
  const QChar group = LocaleInfo::GetLocaleThousandSeparator();
  for (QChar c : text)
    if (c != u'.' && c != decimal && (c < u'0' || c > u'9')) return QValidator::Invalid;
  if (group == u'.' && text.contains(u'.')) return QValidator::Invalid;
  return LocaleTextToDouble(text) ? QValidator::Acceptable : QValidator::Invalid;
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
