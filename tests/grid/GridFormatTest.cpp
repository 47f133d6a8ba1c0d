/*
 * Checks how the grid turns a stored value into the text it shows, depending on the field, the
 * date format and the locale. One table sends many values through DisplayText under a German
 * locale, and two short tests call the frequency and date formatters directly. The locale is
 * passed in each time, so the separators do not depend on the machine's own settings.
 */
#include "grid/GridFormat.h"
#include "mainwindow/SpotFieldIndex.h"

#include <gtest/gtest.h>

namespace {

using GridFormat::DisplayText;

// The format is filled in for the date fields and left empty for the others.
struct Case {
  int field;
  const char* stored;
  const char* format;
  const char* shown;
};

// A decimal-comma locale: frequencies group with '.', decimals after ','.
TEST(GridFormat, ShowsStoredValuesInADecimalCommaLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  // Frequencies get two leading blanks and one decimal: 1296000.04 shows as 1.296.000,0, and 0.5
  // loses its zero. What cannot be read stays as stored, such as "up 5", month 13, hour 24 or a
  // date with a T. Values meaning "nothing" show as blank, but each field has its own: -9999 for
  // SPSNR, 0 for SPProb, -1 for Azimuth. Hence SPSNR and Azimuth do show 0, and Callsign shows -1.
  const Case cases[] = {
      {SpotFieldIndex::Frequency, "14025.5", "", "  14.025,5"},
      {SpotFieldIndex::Frequency, "7003", "", "  7.003,0"},
      {SpotFieldIndex::Frequency, "1296000.04", "", "  1.296.000,0"},
      {SpotFieldIndex::Frequency, "0.5", "", "  ,5"},
      {SpotFieldIndex::QSX, "14030", "", "  14.030,0"},
      {SpotFieldIndex::QSX, "up 5", "", "up 5"},
      {SpotFieldIndex::SpotTime, "2026-12-15 14:07:00", "ddddd hhnn", "15.12.26 1407"},
      {SpotFieldIndex::LastTime, "2026-03-04 09:05:33", "yyyy-mm-dd hh:mm:ss", "2026-03-04 09:05:33"},
      {SpotFieldIndex::FirstTime, "2026-03-04 09:05:00", "d mmm \"at\" h:nn", "4 Mär at 9:05"},  // the platform's abbreviation
      {SpotFieldIndex::SpotTime, " 2026-12-15 ", "ddddd hhnn", "15.12.26 0000"},
      {SpotFieldIndex::SpotTime, "2026-13-15 14:07:00", "ddddd hhnn", "2026-13-15 14:07:00"},
      {SpotFieldIndex::SpotTime, "2026-12-15 24:07:00", "ddddd hhnn", "2026-12-15 24:07:00"},
      {SpotFieldIndex::SpotTime, "2026-12-15T14:07:00", "ddddd hhnn", "2026-12-15T14:07:00"},
      {SpotFieldIndex::SpotTime, "soon", "ddddd hhnn", "soon"},
      {SpotFieldIndex::SNRDate, "4000-01-01 00:00:00", "ddddd hhnn", ""},
      {SpotFieldIndex::SNRDate, "2026-01-02 00:00:00", "ddddd hhnn", "02.01.26 0000"},
      {SpotFieldIndex::SPSNR, "-9999", "", ""},
      {SpotFieldIndex::SPSNR, "0", "", "0"},
      {SpotFieldIndex::SPProb, "0", "", ""},
      {SpotFieldIndex::SPProb, "0.5", "", "0.5"},
      {SpotFieldIndex::Azimuth, "0", "", "0"},
      {SpotFieldIndex::Azimuth, "-1", "", ""},
      {SpotFieldIndex::ODX, "-1", "", ""},
      {SpotFieldIndex::OMDX, "0", "", ""},
      {SpotFieldIndex::OMDX, "0.8", "", "0,8"},
      {SpotFieldIndex::OMDX, "2414", "", "2414"},
      {SpotFieldIndex::Distance, "-1", "", ""},
      {SpotFieldIndex::ActualSNRMin, "-9999", "", ""},
      {SpotFieldIndex::Callsign, "-1", "", "-1"},
      {SpotFieldIndex::Frequency, "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayText(c.field, QString::fromUtf8(c.stored), QString::fromUtf8(c.format), german),
              QString::fromUtf8(c.shown))
        << "field " << c.field << " stored " << c.stored << " format " << c.format;
}

TEST(GridFormat, FrequencyFollowsTheLocaleSeparators) {
  EXPECT_EQ(GridFormat::FormatFrequency(14025.5, QLocale(QLocale::English, QLocale::UnitedStates)), "  14,025.5");
  EXPECT_EQ(GridFormat::FormatFrequency(7003, QLocale(QLocale::German, QLocale::Germany)), "  7.003,0");
}

TEST(GridFormat, DefaultDateFormatIsShortDateThenFourDigitTime) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QDateTime when(QDate(2026, 12, 15), QTime(14, 7));
  // The expected date comes from QLocale itself, since its short form is not fixed by this
  // program. Only the time is spelled out: 14:07 becomes 1407.
  EXPECT_EQ(GridFormat::FormatDateTime(when, QString(GridFormat::kDefaultDateFormat), english),
            english.toString(when.date(), QLocale::ShortFormat) + " 1407");
}

}  // namespace
