#include "intake/NumberFormat.h"

#include "common/LocaleInfo.h"
#include "common/NumberText.h"

#include <cmath>

namespace NumberFormat {

QString Format(double value, Pattern pattern) {
  const double scale = std::pow(10.0, pattern.decimals);
  // Rounded on the value's shortest decimal form, so 14025.45 gives 14025.5.
  const double shortest = QString::number(std::fabs(value), 'g', 15).toDouble();
  const double scaled = std::round(shortest * scale);
  const QString digits = QString::number(scaled, 'f', 0);
  QString whole = digits.left(qMax<qsizetype>(0, digits.size() - pattern.decimals));
  QString fraction = digits.right(pattern.decimals);
  while (fraction.size() < pattern.decimals) fraction.prepend(QLatin1Char('0'));
  if (whole == QLatin1String("0") || whole.isEmpty()) whole = pattern.leadingZero ? QStringLiteral("0") : QString();
  if (pattern.grouped && whole.size() > 3) {
    const QChar sep = LocaleInfo::GetLocaleThousandSeparator();
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, sep);
  }
  QString out;
  if (value < 0 && scaled != 0) out += QLatin1Char('-');
  out += whole;
  if (pattern.decimals > 0) {
    out += LocaleInfo::GetLocaleDecimalSeparator();
    out += fraction;
  }
  return out;
}

QString General(double value) { return Common::LocaleNumberText(value, 15); }

}  // namespace NumberFormat
