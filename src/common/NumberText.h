#pragma once

#include <QString>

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

// A number as the runtime writes it: no grouping, the locale's decimal separator.
QString LocaleNumberText(double value, int significantDigits = 15);

}  // namespace Common
