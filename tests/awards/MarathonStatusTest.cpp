/*
 * Checks how dates, band and mode names, entities and zones lead to Marathon progress answers.
 * SetUp fixes the clock, and the first test moves it to show that the counting year follows it.
 * The index tests pin the column numbers that decide which cell is read; the progress tests then
 * write small logs, ask country and zone questions and compare the short answers. A log has to be
 * opened before the mode indexes are asked, since opening it builds the mode table.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/UTC.h"

#include <functional>

namespace {

using namespace LogDatabaseModule;
using namespace MarathonProgressTableDefinitions;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

// The index functions take dates as doubles, so the tests build them from a calendar date and
// compare them for exact equality.
double on(int year, int month, int day) { return DateValue::FromParts({year, month, day}); }

class MarathonStatusTest : public AwardLogTest {
 protected:
  void SetUp() override {
    AwardLogTest::SetUp();
    // The tests below treat 2025 as the current year. The clock is set before Initialize(), so a
    // reading taken there already gives 2025.
    UTC::SetClock([] { return UTC::ClockReading{2025, 3, 4, 5, 6, 7, 0}; });
    MarathonProgressTableDefinitions::Initialize();
  }
};

// A program left running over New Year counts the new year: QSOs of the old
// one no longer count once the clock has passed into the next.
TEST_F(MarathonStatusTest, TheStartDateIsNewYearsDayOfTheCurrentYear) {
  EXPECT_EQ(StartYear(), 2025);
  EXPECT_EQ(StartDate(), on(2025, 1, 1));
  // The clock moves to one second past midnight on New Year's Day and Initialize() is not called
  // again: the start date has to follow the clock by itself.
  UTC::SetClock([] { return UTC::ClockReading{2026, 1, 1, 0, 0, 1, 0}; });
  EXPECT_EQ(StartDate(), on(2026, 1, 1));
  EXPECT_EQ(StartYear(), 2026);
  // 10 is the index of 20m, and 4 is the index of a band that does not count. 31 December 2025
  // lies one day before the new start date, so the same band falls to 4.
  EXPECT_EQ(MarathonBandIndex(QStringLiteral("20m"), on(2026, 1, 1)), 10);
  EXPECT_EQ(MarathonBandIndex(QStringLiteral("20m"), on(2025, 12, 31)), 4);
}

TEST_F(MarathonStatusTest, BandAndModeIndexes) {
  open(FixtureLog());  // builds the mode table
  // With the clock in 2025, the first date is inside the counting year and the second is the day
  // before it begins.
  const double now = on(2025, 6, 1), before = on(2024, 12, 31);
  // Each name goes to both functions, so a band name is expected to give the mode fallback 17 and
  // a mode name the band fallback 4. The date matters for bands and the digital class: 60m drops
  // from 7 to 4 and FT8 from 20 to 17 on the earlier date, while FM and CW keep 18 and 19. USB and
  // RTTYFSK give 17 even on a counting date.
  struct Case {
    const char* name;
    double date;
    int band, mode;
  } cases[] = {
      {"60M", now, 7, 17},     {"160m", now, 5, 17},   {"2m", now, 16, 17},   {"4m", now, 4, 17},
      {"60m", before, 4, 17},  {"SSTV", now, 4, 18},   {"FM", before, 4, 18}, {"cw", before, 4, 19},
      {"FT8", now, 4, 20},     {"FT8", before, 4, 17}, {"ft2", now, 4, 20},   {"MFSK16", now, 4, 20},
      {"USB", now, 4, 17},     {"RTTYFSK", now, 4, 17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarathonBandIndex(QLatin1String(c.name), c.date), c.band) << c.name;
    EXPECT_EQ(MarathonModeIndex(QLatin1String(c.name), c.date), c.mode) << c.name;
  }
  // The fallback indexes 4 and 17 have no field name. Index 18 has two: SSB, which is the column
  // in the progress table, and Phone, so the two name functions cannot be swapped when a column is
  // looked up.
  EXPECT_EQ(MarathonBandFieldName(7), QStringLiteral("60M"));
  EXPECT_EQ(MarathonBandFieldName(4), QString());
  EXPECT_EQ(MarathonModeFieldName(18), QStringLiteral("SSB"));
  EXPECT_EQ(CQMarathonModeFieldName(18), QStringLiteral("Phone"));
  EXPECT_EQ(CQMarathonModeFieldName(17), QString());
}

TEST_F(MarathonStatusTest, CountryCodesAndNames) {
  // A region is joined to the entity with a hyphen where it counts apart: 248 with IT9 gives
  // 248-IT9, while 291 with KH6 stays 291, and an empty region leaves no trailing hyphen. 296 with
  // YU8 is replaced as a whole by 522.
  struct Code {
    const char* entity;
    const char* region;
    const char* code;
  } codes[] = {{"0", "IT9", "0"},        {"291", "", "291"},     {"291", "KH6", "291"}, {"248", "IT9", "248-IT9"},
               {"279", "GM/S", "279-GM/S"}, {"248", "", "248"},   {"296", "YU8", "522"}, {"296", "YU9", "296"},
               {"206", "4U1V", "206-4U1V"}, {"390", "TA1", "390-TA1"}};
  for (const Code& c : codes)
    EXPECT_EQ(GetMarathonCode(QLatin1String(c.entity), QLatin1String(c.region)), QLatin1String(c.code))
        << c.entity << " " << c.region;
  // Other texts are DXCC prefixes of the entity database, here not open.
  struct Name {
    const char* region;
    const char* name;
  } names[] = {{"GM/S", "Shetland Islands"}, {"GM-S", "Shetland Islands"}, {"IG9-IH9", "African Italy"},
               {"YU8", "Kosovo"},             {"JW/B", "Bear Island"},       {"DL", "?"}};
  for (const Name& n : names) EXPECT_EQ(GetMarathonCountryName(QLatin1String(n.region)), QLatin1String(n.name)) << n.region;
}

TEST_F(MarathonStatusTest, MixedCellsPassTheirLetterAndBandAndModeCellsAreWorkedOrNot) {
  // Zone rows share the CODE column with the countries and are told apart by a leading Z, so zone
  // 14 is Z14. Quotes hold an empty or blank cell and ~ writes a Null one; the answers differ, U
  // for empty or blank and ? for Null.
  open(FixtureLog().Rows(QStringLiteral("MarathonProgress"), QStringLiteral("CODE MIXED M20 M40 SSB CW"),
                         {QStringLiteral("248-IT9 W W F W F"), QStringLiteral("291 F \"\" W ~ W"),
                          QStringLiteral("Z14 \"\" W \" \" W \"\"")}));
  const QString it9 = QStringLiteral("IT9"), none;
  const QString k = QStringLiteral("291"), sicily = QStringLiteral("248");
  // MIXED passes F as it is, but F in a band or mode cell answers U. The same holds when a band
  // that does not count falls back to MIXED: 4m for 291 reads F and answers U. AM reads the SSB
  // cell. When the row is absent, the plain question answers U, but the band and mode questions
  // answer ?.
  struct Case {
    const char* what;
    QString status;
    const char* expected;
  } cases[] = {
      {"country W", GetMarathonCountryProgress(sicily, it9), "W"},
      {"country F", GetMarathonCountryProgress(k, none), "F"},
      {"zone empty", GetMarathonZoneProgress(k, QStringLiteral("14")), "U"},
      {"band W", GetMarathonCountryBandProgress(sicily, it9, QStringLiteral("20m")), "W"},
      {"band F", GetMarathonCountryBandProgress(sicily, it9, QStringLiteral("40m")), "U"},
      {"band empty", GetMarathonCountryBandProgress(k, none, QStringLiteral("20m")), "U"},
      {"band not counting reads MIXED", GetMarathonCountryBandProgress(sicily, it9, QStringLiteral("4m")), "W"},
      {"band not counting, MIXED F", GetMarathonCountryBandProgress(k, none, QStringLiteral("4m")), "U"},
      {"mode F", GetMarathonCountryModeProgress(sicily, it9, QStringLiteral("CW")), "U"},
      {"mode phone", GetMarathonCountryModeProgress(sicily, it9, QStringLiteral("AM")), "W"},
      {"mode Null cell", GetMarathonCountryModeProgress(k, none, QStringLiteral("SSB")), "?"},
      {"mode not counting reads MIXED", GetMarathonZoneModeProgress(k, QStringLiteral("14"), QStringLiteral("USB")), "U"},
      {"zone band blank", GetMarathonZoneBandProgress(k, QStringLiteral("14"), QStringLiteral("40m")), "U"},
      {"zone mode", GetMarathonZoneModeProgress(k, QStringLiteral("14"), QStringLiteral("SSB")), "W"},
      {"country absent", GetMarathonCountryProgress(QStringLiteral("230"), none), "U"},
      {"country absent, band", GetMarathonCountryBandProgress(QStringLiteral("230"), none, QStringLiteral("20m")), "?"},
      {"zone absent", GetMarathonZoneProgress(k, QStringLiteral("5")), "U"},
      {"zone absent, mode", GetMarathonZoneModeProgress(k, QStringLiteral("5"), QStringLiteral("CW")), "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, QLatin1String(c.expected)) << c.what;
  // The four questions about 230 and zone 5 find no row, and that must not lead to the log being
  // opened again.
  EXPECT_EQ(opens, 1);
}

TEST_F(MarathonStatusTest, EntityCodeZeroOrMissingAndQuestionMarksAreUndetermined) {
  // Every row carries W in MIXED, so a question that looked up such a code instead of refusing it
  // would answer W and fail the test.
  open(FixtureLog().Rows(QStringLiteral("MarathonProgress"), QStringLiteral("CODE MIXED"),
                         {QStringLiteral("0 W"), QStringLiteral("Z0 W"), QStringLiteral("abc W"), QStringLiteral("Z? W")}));
  debug();
  const QString z = QStringLiteral("14"), band = QStringLiteral("20m"), mode = QStringLiteral("CW");
  for (const char* entity : {"0", "", "abc"}) {
    const QString id = QLatin1String(entity);
    // The zone questions depend on the entity as well. Zone 14 has no row, which for a good entity
    // would make the plain zone question answer U, so its ? shows that the entity decides first.
    const QString all[] = {GetMarathonCountryProgress(id, {}),       GetMarathonCountryBandProgress(id, {}, band),
                           GetMarathonCountryModeProgress(id, {}, mode), GetMarathonZoneProgress(id, z),
                           GetMarathonZoneBandProgress(id, z, band), GetMarathonZoneModeProgress(id, z, mode)};
    for (const QString& status : all) EXPECT_EQ(status, QStringLiteral("?")) << entity;
  }
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetMarathonZoneProgress: Marathon country 0 \r\n")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetMarathonCountryProgress: no Marathon country \r\n")));
  // From here the entity is good, so the ? comes from the zone or the band. A zone of ? and a
  // missing zone each have their own log line.
  EXPECT_EQ(GetMarathonZoneProgress(QStringLiteral("291"), QStringLiteral("?")), QStringLiteral("?"));
  EXPECT_EQ(GetMarathonZoneBandProgress(QStringLiteral("291"), QString(), band), QStringLiteral("?"));
  EXPECT_EQ(GetMarathonCountryBandProgress(QStringLiteral("291"), {}, QStringLiteral("?")), QStringLiteral("?"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetMarathonZoneProgress: Marathon zone = ?")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetMarathonZoneBandProgress: no Marathon zone \r\n")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetMarathonCountryBandProgress: Band is ?")));
}

}  // namespace
