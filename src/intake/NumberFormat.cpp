#include "intake/NumberFormat.h"

#include "common/LocaleInfo.h"
#include "common/NumberText.h"

#include <cfloat>
#include <cmath>

namespace NumberFormat {

namespace {

// The digits of a scaled whole value, split into whole part and decimals.
QString write(double scaled, bool negative, Pattern pattern) {
  const QString digits = QString::number(qint64(scaled));
  QString whole = digits.left(qMax<qsizetype>(0, digits.size() - pattern.decimals));
  QString fraction = digits.right(qMin<qsizetype>(digits.size(), pattern.decimals));
  while (fraction.size() < pattern.decimals) fraction.prepend(QLatin1Char('0'));
  if (whole == QLatin1String("0") || whole.isEmpty()) whole = pattern.leadingZero ? QStringLiteral("0") : QString();
  if (pattern.grouped && whole.size() > 3) {
    const QChar sep = LocaleInfo::GetLocaleThousandSeparator();
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, sep);
  }
  QString out;
  if (negative && scaled != 0) out += QLatin1Char('-');
  out += whole;
  if (pattern.decimals > 0) {
    out += LocaleInfo::GetLocaleDecimalSeparator();
    out += fraction;
  }
  return out;
}

constexpr double kExactLimit = 1e15;  // whole values below this are exact in a double

}  // namespace

QString Format(double value, Pattern pattern) {
  const double scale = std::pow(10.0, pattern.decimals);
  // A value just below a half in binary (14025.45) counts as the half it was written as.
  const double scaled = std::round(std::fabs(value) * scale * (1.0 + 4 * DBL_EPSILON));
  if (!(scaled < kExactLimit)) return Common::LocaleNumberText(value);
  return write(scaled, value < 0, pattern);
}

QString General(double value) {
  const double magnitude = std::fabs(value);
  // Fifteen significant digits, as the general form: a value that needs no
  // more than a few decimals at that precision is written without the general
  // conversion, the common case by far.
  constexpr int kSignificant = 15;
  int wholeDigits = 1;
  for (double p = 10; magnitude >= p && wholeDigits < 16; p *= 10) ++wholeDigits;
  // Half a unit of the last significant digit, at the scale of the decimals tried.
  double tolerance = 0.5;
  for (int i = wholeDigits; i < kSignificant; ++i) tolerance /= 10;
  double scaled = magnitude;
  for (int decimals = 0; decimals <= 6 && decimals < kSignificant - wholeDigits; ++decimals) {
    const double whole = std::round(scaled);
    if (std::fabs(scaled - whole) < tolerance) return write(whole, value < 0, Pattern{decimals, false, true});
    scaled *= 10;
    tolerance *= 10;
  }
  return Common::LocaleNumberText(value, kSignificant);
}

}  // namespace NumberFormat
