#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <optional>

// The two readers of numbers. What the operator types is read in the user's
// locale: blanks around the number allowed, its decimal separator marking the
// fraction, the whole part grouped in threes with its thousands separator as
// the locale writes it, or not grouped; a separator out of place is no number,
// and "." marks the fraction as well where the locale gives it no other
// meaning (fr_FR). Whole numbers are rounded half to even.
namespace Common {

std::optional<double> LocaleTextToDouble(const QString& text);
std::optional<float> LocaleTextToSingle(const QString& text);
std::optional<std::int16_t> LocaleTextToInteger(const QString& text);
std::optional<std::int32_t> LocaleTextToLong(const QString& text);
// "True"/"False" in any case, or a number: 0 is false, any other true.
std::optional<bool> LocaleTextToBoolean(const QString& text);

// A number kept in a settings file or a database, or written by another
// program: "." before the fraction and no grouping ("2.5", "-3", "1e-05", the
// form this program stores whatever the locale), so "1.500" is 1.5 under every
// locale. Earlier versions wrote the locale's form, which is read as the
// operator's text where it cannot be taken for the stored form: "2,5" and
// "1.500,5" under de_DE, "1,500" under en_US; "1.500.000" under de_DE is none.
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

// A box's number as the operator typed it, read as typed and written as
// stored: "2414,5" under de_DE is "2414.5". A blank box stays as it is; a
// text that is no number in the locale has no stored form ("1.5" under
// de_DE), so that what is stored never reads as another number than the box.
std::optional<QString> StoredFormOfTyped(const QString& typed);
// A stored number as the operator reads and types it: "2414.5" is "2414,5"
// under de_DE; any other text stands as it is.
QString TypedFormOfStored(const QString& stored);

// A number as the runtime writes it: no grouping, the locale's decimal separator.
QString LocaleNumberText(double value, int significantDigits = 15);
// A database field's number written so; empty for a field that holds nothing.
QString FieldNumberText(const QVariant& field);

}  // namespace Common
