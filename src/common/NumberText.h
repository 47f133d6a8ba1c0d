#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Conversions of text to numbers in the user's locale, as the settings
// getters and the value tests need them: blanks around the number allowed,
// the locale's thousand separator accepted, its decimal separator marking the
// fraction; whole numbers are rounded half to even.
namespace Common {

std::optional<double> LocaleTextToDouble(const QString& text);
std::optional<float> LocaleTextToSingle(const QString& text);
std::optional<std::int16_t> LocaleTextToInteger(const QString& text);
std::optional<std::int32_t> LocaleTextToLong(const QString& text);
// "True"/"False" in any case, or a number: 0 is false, any other true.
std::optional<bool> LocaleTextToBoolean(const QString& text);

// A number in the C locale, as QStringView::toDouble reads it (blanks around
// it ignored); a plain decimal such as "14025.5" or "-3" is read directly,
// without the copies Qt's conversion makes.
double ToDouble(QStringView text, bool* ok);

// A number as the runtime writes it: no grouping, the locale's decimal separator.
QString LocaleNumberText(double value, int significantDigits = 15);

}  // namespace Common
