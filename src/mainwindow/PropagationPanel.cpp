/*
 * Turns the solar values, which arrive as text, into what the panel shows. The flux becomes an
 * estimated sunspot number through a formula, and the A and K texts become whole numbers that pick
 * a text style. Text that yields no number counts as 0 in both paths, which gives an empty sunspot
 * number and a plain style.
 */
#include "mainwindow/PropagationPanel.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PropagationPanel {
namespace {

// The longest leading decimal number after blanks, rounded half to even; 0 for none or beyond 16 bits.
int leadingNumber(const QString& text) {
  const QString t = text.trimmed();
  int end = 0;
  while (end < t.size() && (t[end].isDigit() || (end == 0 && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))))
    ++end;
  if (end < t.size() && t[end] == QLatin1Char('.')) {
    ++end;
    while (end < t.size() && t[end].isDigit()) ++end;
  }
  bool ok = false;
  // An empty piece or a lone sign fails to convert and so counts as 0.
  const double v = t.left(end).toDouble(&ok);
  if (!ok) return 0;
  const double r = std::nearbyint(v);
  return r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max() ? 0 : int(r);
}

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
// Yellow, amber, orange, red and dark red as &HBBGGRR.
constexpr std::uint32_t kYellow = 0x00FFFF, kAmber = 0x00DDFF, kOrange = 0x0091FF, kRed = 0x0000FF, kDarkRed = 0x000088;

}  // namespace

QString SmoothedSunspotNumber(const QString& sfiText) {
  const float s = Common::StoredTextToSingle(sfiText).value_or(0.0f);
  // Below -85.12 the root is not a number, which the next line turns into 0 before the clamp.
  const double x = 33.52 * std::sqrt(double(s) + 85.12) - 408.99 + 0.5;
  double n = std::isfinite(x) ? std::nearbyint(x) : 0;
  n = std::clamp(n, 0.0, 300.0);
  return n == 0 ? QString() : QString::number(int(n));
}

Style AIndexStyle(const QString& text) {
  const int a = leadingNumber(text);
  if (a >= 0 && a <= 30) return {};
  if (a >= 31 && a <= 47) return {kBlack, kYellow, true};
  if (a >= 48 && a <= 55) return {kBlack, kAmber, true};
  if (a >= 56 && a <= 63) return {kBlack, kOrange, true};
  if (a >= 64 && a <= 71) return {kWhite, kRed, true};
  return {kWhite, kDarkRed, true};
}

Style KIndexStyle(const QString& text) {
  // Rounding half to even matters here: 4.5 becomes 4 and stays plain, while 5.5 becomes 6 and
  // turns amber.
  switch (leadingNumber(text)) {
    case 5: return {kBlack, kYellow, true};
    case 6: return {kBlack, kAmber, true};
    case 7: return {kBlack, kOrange, true};
    case 8: return {kWhite, kRed, true};
    case 9: return {kWhite, kDarkRed, true};
    default: return {};
  }
}

}  // namespace PropagationPanel
