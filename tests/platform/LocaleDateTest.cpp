/*
 * Checks that dates are read in the forms a given QLocale writes. A table pairs texts with the day
 * they must give, or with an invalid date where the text must be refused. A second test formats
 * days with the locale and reads them back, and the last one goes through FromText, where the
 * locale's forms join the peers' forms and a time may follow.
 */
#include "platform/DateValue.h"
#include "platform/LocaleDate.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
  const char* locale;
  const char* text;
  QDate date;  // invalid: no date
};

// Day 16 cannot be a month, so reading the parts in the wrong order gives no date. The rows for 5
// March are the opposite case, where a swap would silently give 3 May.
const QDate kDay(2026, 12, 16);

// Every form each locale writes, and texts that only look like dates.
const DateCase kCases[] = {
    {"de_DE", "16.12.26", kDay},
    {"de_DE", "16.12.2026", kDay},
    {"de_DE", "5.3.2024", QDate(2024, 3, 5)},
    {"de_DE", "05.03.24", QDate(2024, 3, 5)},
    {"de_DE", "15.03.2026", QDate(2026, 3, 15)},
    {"de_DE", "16. Dez. 2026", kDay},
    {"de_DE", "16. Dezember 2026", kDay},
    {"de_DE", "Mittwoch, 16. Dezember 2026", kDay},
    {"de_DE", "16 Dec 2026", kDay},
    {"de_DE", "16-Dez-2026", kDay},
    {"de_DE", " 16.12.2026 ", kDay},
    {"de_DE", "12/16/2026", {}},
    {"de_DE", "31.02.2026", {}},
    {"de_DE", "16.12.", {}},
    {"de_DE", "16.12.202", {}},
    {"de_DE", "1.500.000", {}},
    {"de_DE", "14.025", {}},
    {"de_DE", "16. Dezimal 2026", {}},
    {"en_US", "12/17/2025", QDate(2025, 12, 17)},
    {"en_US", "12/17/25", QDate(2025, 12, 17)},
    {"en_US", "3/5/2024", QDate(2024, 3, 5)},
    {"en_US", "Dec 16, 2026", kDay},
    {"en_US", "December 16, 2026", kDay},
    {"en_US", "Wednesday, December 16, 2026", kDay},
    {"en_US", "16 December 2026", kDay},
    {"en_US", "17/12/2025", {}},
    {"en_US", "12.17.2025", {}},
    {"fr_FR", "16/12/2026", kDay},
    {"fr_FR", "16/12/26", kDay},
    {"fr_FR", "5/3/2024", QDate(2024, 3, 5)},
    {"fr_FR", "16 déc. 2026", kDay},
    {"fr_FR", "mercredi 16 décembre 2026", kDay},
    {"fr_FR", "16 DÉCEMBRE 2026", kDay},
    {"fr_FR", "12/16/2026", {}},
    {"C", "16 Dec 2026", kDay},
    {"C", "Wednesday, 16 December 2026", kDay},
    {"C", "16 12 2026", kDay},
    {"C", "Dec 2026", {}},
    {"C", "", {}},
    {"C", "16 Dec 45", QDate(1945, 12, 16)},
    {"C", "16 Dec 29", QDate(2029, 12, 16)},
    {"C", "16 Dec 30", QDate(1930, 12, 16)},
    {"ja_JP", "2026/12/16", kDay},
    {"hu_HU", "2026. 12. 16.", kDay},
    {"es_ES", "16 de diciembre de 2026", kDay},
};

}  // namespace

TEST(LocaleDate, ReadsEveryFormTheLocaleWrites) {
  for (const DateCase& c : kCases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    // Two-digit years fall between 1930 and 2029: "29" reads as 2029 and "30" as 1930. A refused
    // text must give an invalid date, which compares equal to the empty one in its row.
    const QDate read = DateValue::LocaleDate(QString::fromUtf8(c.text), locale);
    EXPECT_EQ(read, c.date) << c.locale << " \"" << c.text << "\" read as " << read.toString(Qt::ISODate).toStdString();
  }
}

// What the locale writes reads back as the same day, in each of its forms, for every month.
TEST(LocaleDate, ReadsBackWhatTheLocaleWrites) {
  for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "en_GB", "nl_NL", "es_ES"}) {
    const QLocale locale(QString::fromLatin1(name));
    for (int month = 1; month <= 12; ++month) {
      // The days run from 10 January to 21 December, so each is valid in its month. In the first
      // three months the day is also a possible month, so swapped parts would show up as another
      // date.
      const QDate day(2026, month, month + 9);
      for (const QString& text : {locale.toString(day, QLocale::ShortFormat), locale.toString(day, QLocale::LongFormat),
                                  locale.toString(day, QStringLiteral("d MMM yyyy"))})
        EXPECT_EQ(DateValue::LocaleDate(text, locale), day) << name << " \"" << text.toStdString() << "\"";
    }
  }
}

// With a locale, the forms peers write still read first, a time after them too.
TEST(LocaleDate, TheLocalesFormsComeAfterThoseOfPeers) {
  const QLocale de(QStringLiteral("de_DE"));
  const double day = DateValue::FromParts({2026, 12, 16, 0, 0, 0});
  for (const char* text : {"2026-12-16", "16-Dec-2026", "16.12.26", "16.12.2026", "16. Dezember 2026"})
    EXPECT_EQ(DateValue::FromText(QString::fromLatin1(text), de), std::optional<double>(day)) << text;
  // Half past twelve is half a day plus 30 of the day's 1440 minutes.
  EXPECT_EQ(DateValue::FromText(QStringLiteral("16.12.2026 12:30"), de), std::optional<double>(day + 0.5 + 30 / 1440.0));
  // The same text gives no value when no locale is passed, so the dotted form is read only through
  // the locale.
  EXPECT_FALSE(DateValue::FromText(QStringLiteral("16.12.2026"), QString()).has_value());
}
