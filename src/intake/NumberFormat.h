#pragma once

#include <QString>

// Numbers written the way spot texts need them, in the user's locale: the
// patterns "#,###,###.0" (grouped, one decimal), "#.0", "###,##0" and the like.
// Halves round away from zero; a "#" integer part drops a lone zero (0.5 is
// written ".5"), a "0" integer part keeps it.
namespace NumberFormat {

struct Pattern {
  int decimals = 0;
  bool grouped = false;
  bool leadingZero = false;
};

inline constexpr Pattern kGroupedThreeDecimals{3, true, false};  // "#,###,###.000"
inline constexpr Pattern kGroupedOneDecimal{1, true, false};     // "#,###,###.0"
inline constexpr Pattern kOneDecimal{1, false, false};           // "#.0", "#########.0"
inline constexpr Pattern kGroupedWhole{0, true, true};           // "###,###,###,##0"
inline constexpr Pattern kGroupedOneDecimalZero{1, true, true};  // "#,###0.0"
inline constexpr Pattern kFourDecimals{4, false, false};          // "####.0000", megahertz for the log

QString Format(double value, Pattern pattern);

// No pattern: no grouping and only the decimals needed (14025, 14025.5).
QString General(double value);

}  // namespace NumberFormat
