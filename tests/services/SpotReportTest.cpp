/*
 * Checks the text of the spot report, from single cells through a whole row to the full page, and
 * the handling of messages and named SQL filters. Cells have fixed widths, so the tests cut a row
 * at known positions and compare the pieces. Number separators come from LocaleInfo, which is why
 * expected frequencies are either converted the same way or written out for a locale set
 * beforehand. The filter test works on the shared FilterWindows.
 */
#include "ServicesFixture.h"

#include "filters/FilterWindows.h"
#include "filters/SQLFilterUI.h"
#include "common/LocaleInfo.h"
#include "services/Messages.h"
#include "services/SpotReport.h"

#include <QLocale>

namespace {

TEST_F(ServicesTest, TheSpotReportsCellsKeepTheirWidths) {
  QLocale::setDefault(QLocale::c());
  using SpotReport::FrequencyCell;
  // The cells in the run's separators, as the operator reads the report.
  const auto local = [](const char* standard) { return LocaleInfo::ConvertLocaleNumericString(QString::fromLatin1(standard)); };
  EXPECT_EQ(FrequencyCell(QStringLiteral("14025.5")), local("     14,025.5  "));
  // Only 14 characters; RowLine() fills the column to 15, hence the third blank at the end in the
  // row below.
  EXPECT_EQ(FrequencyCell(QStringLiteral("475")), local("       475.0  "));
  // A number this large prints as a question mark, still 15 characters wide.
  EXPECT_EQ(FrequencyCell(QStringLiteral("2000000000")), QStringLiteral("           ?   "));
  EXPECT_EQ(SpotReport::HeadingCell(2, QStringLiteral("Freq")), QStringLiteral("         Freq  "));
  // The 14 letters leave room for one blank in the 15 of the column; in the next column only six
  // letters remain of Modulation.
  EXPECT_EQ(SpotReport::HeadingCell(2, QStringLiteral("FrequencyInKHz")), QStringLiteral(" FrequencyInKHz"));
  EXPECT_EQ(SpotReport::HeadingCell(3, QStringLiteral("Modulation")), QStringLiteral("Modula"));
  // 45823.5 is a day count whose half is noon: 2025-06-15 12:00. The 0 after it is a time not set
  // and prints as 20 blanks.
  SpotReport::Row r{QStringLiteral("VP8XX"), QStringLiteral("South Georgia Island and a very long entity name"),
                    QStringLiteral("475"), QStringLiteral("OLIVIA-8"), 45823.5, 0, QStringLiteral("K1ABC"),
                    QStringLiteral("two\nlines")};
  const QString line = SpotReport::RowLine(r);
  // The columns add up: 15 + 30 + 15 + 6 + 20 + 20 + 15 + 30 = 151.
  EXPECT_EQ(line.size(), 151);
  EXPECT_EQ(line.mid(15, 30), QStringLiteral("South Georgia Island and a ver"));
  EXPECT_EQ(line.mid(45, 15), local("       475.0   "));
  EXPECT_EQ(line.mid(60, 6), QStringLiteral("OLIVIA"));
  EXPECT_EQ(line.mid(66, 20), QStringLiteral("2025-06-15 12:00    "));
  EXPECT_EQ(line.mid(86, 20), QString(20, QLatin1Char(' ')));
  EXPECT_EQ(line.mid(121), QString(30, QLatin1Char(' ')));  // notes with a line break print empty
  const QString text = SpotReport::Text(QStringLiteral("g4abc"), QStringLiteral("Filter: All"), QDate(2024, 3, 5),
                                        {QStringLiteral("Callsign"), QStringLiteral("DXCCCountry"), QStringLiteral("Freq")}, {r});
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  // The callsign is put in capitals, and the date is the one passed in, not the fixture's clock.
  EXPECT_EQ(lines[0], QStringLiteral("G4ABC Spot Report [Filter: All]  ") + LocaleInfo::DayMonthYear(QDate(2024, 3, 5)));
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[3].size(), 151);
  // Rows start at the sixth line, after the title, the column headings and the lines around them.
  EXPECT_EQ(lines[5], line);
  EXPECT_EQ(SpotReport::SpotReportField(1), 32);
  // The columns are numbered 0 to 7, so 8 has no field.
  EXPECT_EQ(SpotReport::SpotReportField(8), -1);
  QLocale::setDefault(QLocale::system());
}

// The report is read by the operator: its frequencies carry the locale's
// grouping and decimal separator, in cells of the same width.
TEST_F(ServicesTest, TheSpotReportsFrequenciesHaveTheOperatorsSeparators) {
  // The French separator U+202F is a single QChar, so its cell too has 15 characters.
  const struct {
    QLocale locale;
    QString cell;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("     14,025.5  ")},
      {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("     14.025,5  ")},
      {QLocale(QLocale::French, QLocale::France), QStringLiteral("     14\u202F025,5  ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    // Must precede the calls below, which take their separators from LocaleInfo.
    LocaleInfo::Initialize(LocaleInfo::FactsOf(c.locale));
    EXPECT_EQ(SpotReport::FrequencyCell(QStringLiteral("14025.5")), c.cell);
    SpotReport::Row r{QStringLiteral("JA1XYZ"), QStringLiteral("Japan"), QStringLiteral("14025.5"), QStringLiteral("CW"),
                      45823.5, 0, QStringLiteral("K1ABC"), QString()};
    // The frequency column follows 15 characters of callsign and 30 of country, so it starts at
    // 45.
    EXPECT_EQ(SpotReport::RowLine(r).mid(45, 15), c.cell);
  }
}

TEST_F(ServicesTest, AMessageReplacesTheLastAndANamedFilterIsFoundByItsCaptionInCapitals) {
  Messages messages;
  messages.DisplayMessage(QStringLiteral("first"));
  messages.DisplayMessage(QStringLiteral("second"));
  EXPECT_EQ(messages.lastMessage(), QStringLiteral("second"));
  EXPECT_EQ(Messages::UpdateSQLFilter(QStringLiteral("NOSUCH"), QStringLiteral("1=1")), -1);
  FilterWindows::SQL().SetSQLCaption(3, QStringLiteral("Needed"));
  FilterWindows::SQL().SetSQLCaption(7, QStringLiteral("needed"));
  // The caption is put in capitals but the name is compared as given, so "Needed" finds nothing
  // even though filter 3 is called just that.
  EXPECT_EQ(Messages::UpdateSQLFilter(QStringLiteral("Needed"), QStringLiteral("Cont = 'AF'")), -1);
  // Both captions become NEEDED; the lower number wins and filter 7 keeps its text.
  EXPECT_EQ(Messages::UpdateSQLFilter(QStringLiteral("NEEDED"), QStringLiteral("Cont = 'AF'")), 3);
  EXPECT_EQ(FilterWindows::SQL().SQLFilter(3), QStringLiteral("Cont = 'AF'"));
  EXPECT_NE(FilterWindows::SQL().SQLFilter(7), QStringLiteral("Cont = 'AF'"));
}

}  // namespace
