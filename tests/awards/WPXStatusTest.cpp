/*
 * Checks the WPX answers for a prefix, first through the band and mode indexes, then through the
 * cells of the progress table, and last through the QSO rows of the worked-before questions. Modes
 * are treated in two ways: the progress questions group them into classes, while the worked-before
 * questions go by the name. Each test opens the logs it needs, and the last one ends by shutting
 * the module down.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "awards/WPXProgressTableDefinitions.h"

namespace {

using namespace LogDatabaseModule;
using namespace WPXProgressTableDefinitions;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

class WPXStatusTest : public AwardLogTest {};

TEST_F(WPXStatusTest, BandAndModeClasses) {
  open(FixtureLog());  // builds the mode table
  // 2 is the index of a band that does not count, as for 2m and 1.25m. 60m has an index of its
  // own, and letter case does not matter.
  struct Band {
    const char* band;
    int index;
  } bands[] = {{"20M", 8}, {"20m", 8}, {"60m", 5}, {"6m", 13}, {"2m", 2}, {"1.25m", 2}};
  for (const Band& b : bands) EXPECT_EQ(WPXBandIndex(QLatin1String(b.band)), b.index) << b.band;
  // The two functions differ for modes that count only through a class: FT8 is 14 by name but 17
  // in full, and FM is 14 and then 15. PSK31 and RTTY reach 17 either way, while DIGITAL and
  // MFSK16 stay at 14, the index of a mode that does not count.
  struct Mode {
    const char* mode;
    int byName, full;
  } modes[] = {{"Mixed", 1, 1}, {"ssb", 15, 15}, {"CW", 16, 16}, {"PSK31", 17, 17}, {"rtty", 17, 17},
               {"FT8", 14, 17}, {"FM", 14, 15},  {"DIGITAL", 14, 14}, {"MFSK16", 14, 14}};
  for (const Mode& m : modes) {
    EXPECT_EQ(WPXModeIndex(QLatin1String(m.mode)), m.byName) << m.mode;
    EXPECT_EQ(FullWPXModeIndex(QLatin1String(m.mode)), m.full) << m.mode;
  }
  EXPECT_EQ(WPXBandFieldName(5), QStringLiteral("60M"));
  EXPECT_EQ(WPXModeFieldName(17), QStringLiteral("Digital"));
  EXPECT_EQ(WPXModeFieldName(1), QString());
}

TEST_F(WPXStatusTest, CellsAndMissingPrefixes) {
  open(FixtureLog().Rows(QStringLiteral("WPXProgress"), QStringLiteral("PREFIX MIXED M20 M40 M60 SSB DIGITAL"),
                         {QStringLiteral("K1 W C \" \" Q ~ V")}));
  debug();
  // FM is answered from the SSB cell and FT8 from the DIGITAL one, as the full index has it, but
  // the name DIGITAL itself answers ?. A prefix without a row is U for all three questions, while
  // a band without a column, such as 2m, is ?.
  testing_support::ExpectAnswers({
      {GetWPXProgress(QStringLiteral("K1")), "W"},
      {GetWPXBandProgress(QStringLiteral("K1"), QStringLiteral("20m")), "F"},
      {GetWPXBandProgress(QStringLiteral("K1"), QStringLiteral("40m")), "U"},
      {GetWPXBandProgress(QStringLiteral("K1"), QStringLiteral("60m")), "W"},
      {GetWPXBandProgress(QStringLiteral("K1"), QStringLiteral("2m")), "?"},
      {GetWPXModeProgress(QStringLiteral("K1"), QStringLiteral("Mixed")), "W"},
      {GetWPXModeProgress(QStringLiteral("K1"), QStringLiteral("FM")), "W"},  // a cell without a value
      {GetWPXModeProgress(QStringLiteral("K1"), QStringLiteral("FT8")), "V"},
      {GetWPXModeProgress(QStringLiteral("K1"), QStringLiteral("DIGITAL")), "?"},
      {GetWPXProgress(QStringLiteral("W2")), "U"},
      {GetWPXBandProgress(QStringLiteral("W2"), QStringLiteral("20m")), "U"},
      {GetWPXModeProgress(QStringLiteral("W2"), QStringLiteral("CW")), "U"},
      {GetWPXProgress(QString()), "?"},
      {GetWPXBandProgress(QStringLiteral("?"), QStringLiteral("20m")), "?"},
  });
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetWPXModeProgress complete: ?")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetWPXProgress: no WPX Prefix \r\n")));

  // Without the table K1 answers ?, not the U of a prefix that has no row.
  open(FixtureLog(), QStringLiteral("NoWPX.mdb"));
  for (const QString& status : {GetWPXProgress(QStringLiteral("K1")), GetWPXBandProgress(QStringLiteral("K1"), QStringLiteral("20m")),
                                GetWPXModeProgress(QStringLiteral("K1"), QStringLiteral("CW"))})
    EXPECT_EQ(status, QStringLiteral("?"));
  // The pattern leaves out the function name, so the lines of all three questions are counted
  // together.
  EXPECT_EQ(count(QStringLiteral(": no WPX progress table in log")), 3);
}

TEST_F(WPXStatusTest, WorkedBeforeComparesTheModeByName) {
  // The CW QSO of 1901 has to count on 40m, so a later start date must not bound the search.
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN PFX"),
                         {QStringLiteral("K1ABC 20m FT8 2020-01-01 K1"), QStringLiteral("K1ABC 40m CW 1901-01-01 K1")}));
  const QString call = QStringLiteral("K1ABC"), k1 = QStringLiteral("K1");
  EXPECT_TRUE(WPXWorkedBefore(call, k1, false));
  EXPECT_FALSE(WPXWorkedBefore(call, QStringLiteral("W1"), false));
  EXPECT_TRUE(WPXBandWorkedBefore(call, k1, QStringLiteral("40m"), false));
  EXPECT_FALSE(WPXBandWorkedBefore(call, k1, QStringLiteral("15m"), false));
  EXPECT_TRUE(WPXModeWorkedBefore(call, k1, QStringLiteral("FT8"), false));
  EXPECT_FALSE(WPXModeWorkedBefore(call, k1, QStringLiteral("FT4"), false));
  EXPECT_FALSE(WPXModeWorkedBefore(call, k1, QStringLiteral("?"), false));

  open(FixtureLog(), QStringLiteral("Empty.mdb"));
  debug();
  EXPECT_FALSE(WPXWorkedBefore(call, k1, true));
  // The pattern has no punctuation after the function name, so it would match any line that starts
  // this way; the one call must write exactly one.
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.WPXWorkedBefore")), 1);

  // This comes last because it shuts the module down. A question asked afterwards answers false
  // instead of throwing, and its log line carries the call and the prefix.
  LogDatabaseModule::Terminate();
  EXPECT_FALSE(WPXWorkedBefore(call, k1, false));
  EXPECT_TRUE(log().contains(QStringLiteral("in module LogDatabaseModule.WPXWorkedBefore, Callsign = K1ABC, "
                                            "theWPXPrefix = K1: ")));
}

}  // namespace
