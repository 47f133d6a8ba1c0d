#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>

namespace DateValue {

// A date in any form the locale writes one, as an operator types it: the
// numbers of day, month and year in the order of the locale's short form,
// between its separators ("16.12.2026", "5.3.24", "12/17/2025"), with or
// without leading zeros; or the month by its name or abbreviation, in the
// locale's language or in English, with the weekday or without ("16. Dez.
// 2026", "16-Dez-2026", "Mittwoch, 16. Dezember 2026", "Dec 16, 2026"). A year of two digits
// falls in 1930..2029. An invalid date for any other text or a day that does
// not exist.
QDate LocaleDate(QStringView text, const QLocale& locale);

// The months' names as the platform writes them for the locale, abbreviated
// (glibc's "Dez" and "Mär" under de_DE, where Qt has "Dez." and "März") or
// in full; Qt's own where the platform lacks the locale.
std::array<QString, 12> PlatformMonthNames(const QLocale& locale, bool abbreviated);

}  // namespace DateValue
