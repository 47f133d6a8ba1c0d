#pragma once

#include <QString>

#include <optional>

class QIODevice;

// Tests of received text before it is acted on: numbers, dates, callsigns,
// park and summit references; and fixed-width fields for reports.
namespace Common {

// The slashed zero some operators write in callsigns.
inline constexpr QChar kSlashedZero = QChar(0x00D8);

qint16 Max(qint16 a, qint16 b);
qint16 Min(qint16 a, qint16 b);
// The smaller as a 16-bit number; 0 (and an overflow reported) when it does not fit.
qint16 MinLong(qint32 a, qint32 b);

// These four never fail and report nothing.
bool IsDigit(QStringView text) noexcept;   // first character 0..9
bool IsLetter(QStringView text) noexcept;  // first character A..Z or a..z
// Digits and signs after leading spaces, with a digit among them, and no
// value outside 16 bits when the text reads as one number. A lone sign or
// digit passes.
bool IsInteger(QStringView text) noexcept;
// Digits, signs and the locale's decimal separator after leading spaces, with
// a digit among them; neither order nor range is tested.
bool IsReal(QStringView text) noexcept;

// True when DateFromText converts the text; the two always agree, so a caller
// that tests with IsDate converts with DateFromText.
bool IsDate(const QString& text);
// The date value of a text in any form DateValue::FromText reads with the
// user's locale: "yyyy-mm-dd", "d-Mon-yyyy", and every form the locale writes
// a date in, short, medium or long. The one reader of dates the operator
// types, and of dates kept as they were typed.
std::optional<double> DateFromText(const QString& text);

// "yyyy-mm-dd", the form dates are kept in, of the date DateFromText reads
// in the text; nothing for a text that is no date.
std::optional<QString> IsoDateOf(const QString& text);

// Plausible as a callsign: at most 13 characters, no inner blank, only
// letters, digits, "Ø" and "/", with a letter and a digit (or "Ø").
bool IsCallsign(const QString& callsign);
// The callsign without its portable designators; no case change.
QString BaseCallsign(const QString& callsign);
// Upper case, only A-Z, 0-9 and "/" ("\" read as "/").
QString CleanCallsign(const QString& callsign);
// Strict structure test of the base callsign; writes a debug line naming the
// rule a callsign breaks.
bool PreciselyValidCallsign(const QString& callsign);

bool IsPOTATag(const QString& text);  // "K-1234": a whole number of at most 5 characters after the first "-"
bool IsSOTATag(const QString& text);  // "W7A/MN-001": more than 2 characters with a "/"

// Writes the text cut or padded with blanks to exactly width characters, in
// the code page of the program's text files, with no line end.
void PrintLeftField(QIODevice& file, const QString& text, qint16 width);

}  // namespace Common
