#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>

// The user's locale, read once at start-up: its separators, for converting
// number text between the standard form ("." decimal, "," grouping) used on
// the wire and in files, and the locale's own form; and the facts the log
// header prints.
namespace LocaleInfo {

// What the platform tells about a locale. Separators are texts because a
// locale may give more than one character; only the first counts.
struct LocaleFacts {
  std::int32_t localeId = 0;  // Windows-style locale identifier, 0 when unknown
  QString thousandSeparator;
  QString decimalSeparator;
  QString dateSeparator;
  QString timeSeparator;
  QString shortDateFormat;
  QString ansiCodePage;
  QString oemCodePage;
  QString language;  // English name
  QString country;   // English name
  QLocale locale;    // the locale itself, for its date forms and names
};

LocaleFacts FactsOf(const QLocale& locale);

void Initialize();  // the system locale
void Initialize(const LocaleFacts& facts);
// The system locale's facts, quietly, when none were set yet: for the log's
// header when a line comes before the start-up's locale step.
void EnsureFacts();

std::int32_t GetLocaleID();
QString GetLocaleLanguage();
QString GetLocaleCountry();
QString GetLocaleOEMCodePage();
QString GetLocaleANSICodePage();
QString GetShortDateFormat();
// The locale the facts were taken from, for the date forms it reads and writes.
QLocale GetLocale();
QChar GetLocaleThousandSeparator();
QChar GetLocaleDecimalSeparator();
QChar GetLocaleDateSeparator();
QChar GetLocaleTimeSeparator();
QString GetLocaleThousandSeparatorBytes();
QString GetLocaleDecimalSeparatorBytes();

QString ConvertLocaleNumericString(const QString& standard);
QString ConvertStandardNumericString(const QString& local);
// The month's abbreviated name as the platform writes it for the locale
// (glibc's: "Dez" under de_DE, "déc." under fr_FR, "Dec" under C), which a
// "mmm" date pattern shows; Qt's own short names differ ("Dez."), and are
// used only where the platform lacks the locale. Empty for no month 1..12.
QString MonthAbbreviation(int month, const QLocale& locale = QLocale());
// "dd-mmm-yyyy": "17-Dez-2026" under de_DE.
QString DayMonthYear(const QDate& date, const QLocale& locale = QLocale());

// "14-Jan-2024" -> "2024-01-14"; empty text when the text is no such date.
QString ConvertUSDateString(const QString& usDate);

}  // namespace LocaleInfo
