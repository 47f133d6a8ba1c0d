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

// A number kept in a settings file or written by another program: a plain
// decimal with "." ("2.5", "-3", the form this program stores whatever the
// locale) is read as such; any other text in the user's locale, as an earlier
// version stored it under a locale with a decimal comma ("2,5"). A text
// written under one locale so reads the same under any other; only a
// grouped whole number without a fraction ("1.000" under a locale grouping
// with ".") reads as the plain decimal it also is.
std::optional<double> StoredTextToDouble(const QString& text);
std::optional<float> StoredTextToSingle(const QString& text);
std::optional<std::int16_t> StoredTextToInteger(const QString& text);
std::optional<std::int32_t> StoredTextToLong(const QString& text);
std::optional<bool> StoredTextToBoolean(const QString& text);

// A plain decimal with "." (digits, at most one point between two of them,
// an optional minus), the form numbers are stored in; nothing for any other text.
std::optional<double> PlainDecimal(QStringView text);

// A number as this program stores it: no grouping, "." as the decimal point.
QString StoredNumberText(double value, int significantDigits = 15);

// A number in the C locale, as QStringView::toDouble reads it (blanks around
// it ignored); a plain decimal such as "14025.5" or "-3" is read directly,
// without the copies Qt's conversion makes.
double ToDouble(QStringView text, bool* ok);

// A number as the runtime writes it: no grouping, the locale's decimal separator.
QString LocaleNumberText(double value, int significantDigits = 15);

}  // namespace Common
