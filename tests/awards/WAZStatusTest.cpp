/*
 * Checks the WAZ answers from both of their sources: the progress table, with its mixed, band and
 * mode cells and a string that packs the band and mode pairs, and the QSO rows behind the
 * worked-before questions. The index tests come first, since an index decides which column, or
 * which place in the string, is read. The table tests then follow letters from a written cell to
 * the answer, and the last test shows which start date bounds each kind of search.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WAZStatusString.h"

namespace {

using namespace LogDatabaseModule;
using namespace WAZProgressTableDefinitions;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

double on(int year, int month, int day) { return DateValue::FromParts({year, month, day}); }
// Rows are written as text with spaces between the cells, so an empty or blank cell has to be
// quoted to remain a cell.
QString quoted(const QString& cell) { return QLatin1Char('"') + cell + QLatin1Char('"'); }

class WAZStatusTest : public AwardLogTest {
 protected:
  // The progress questions take the zone as text, while the worked-before questions take it as a
  // number.
  QString zone(int z) const { return QString::number(z); }
};

TEST_F(WAZStatusTest, BandsAndModesCountFromTheirStartDates) {
  open(FixtureLog());  // builds the mode table
  // The paired dates sit on either side of a start: 160m counts from 1975-01-01 and 30m from
  // 1991-01-01, and a day earlier both give 2, the index of a band that does not count. 2m, 60m
  // and an empty name give 2 as well.
  struct Band {
    const char* band;
    double date;
    int index;
  } bands[] = {{"160m", on(1974, 12, 31), 2}, {"160m", on(1975, 1, 1), 3}, {"20M", on(2025, 1, 1), 7},
               {"30m", on(1990, 12, 31), 2},  {"30m", on(1991, 1, 1), 6},  {"6m", on(2025, 1, 1), 12},
               {"2m", on(2025, 1, 1), 2},     {"60m", on(2025, 1, 1), 2},  {"", on(2025, 1, 1), 2}};
  for (const Band& b : bands) EXPECT_EQ(WAZBandIndex(QLatin1String(b.band), b.date), b.index) << b.band;
  // 14 is the index of a mode that does not count. SSB counts from 1945-11-14, SSTV from
  // 1973-01-01 and PSK63 from 2000-01-01, each tried against the day before. AM has an index of
  // its own, FM has none, and RTTYFSK goes with RTTY under 17.
  struct Mode {
    const char* mode;
    double date;
    int index;
  } modes[] = {{"SSB", on(1945, 11, 14), 15}, {"SSB", on(1945, 11, 13), 14}, {"am", on(2025, 1, 1), 18},
               {"FM", on(2025, 1, 1), 14},    {"cw", on(2025, 1, 1), 16},    {"RTTY", on(2025, 1, 1), 17},
               {"SSTV", on(1972, 12, 31), 14}, {"SSTV", on(1973, 1, 1), 19}, {"PSK63", on(1999, 12, 31), 14},
               {"PSK63", on(2000, 1, 1), 20}, {"RTTYFSK", on(2025, 1, 1), 17}, {"FT8", on(2025, 1, 1), 20},
               {"USB", on(2025, 1, 1), 14}};
  for (const Mode& m : modes) EXPECT_EQ(WAZModeIndex(QLatin1String(m.mode), m.date), m.index) << m.mode;
  EXPECT_EQ(WAZBandFieldName(3), QStringLiteral("160M"));
  EXPECT_EQ(WAZBandFieldName(2), QString());
  EXPECT_EQ(WAZModeFieldName(20), QStringLiteral("Digital"));
  // Mode 21 has no field name, although the band-mode string has places for modes up to 22.
  EXPECT_EQ(WAZModeFieldName(21), QString());
}

TEST_F(WAZStatusTest, BandModeStringCells) {
  // The 88 places are 11 bands (3 to 13) for each of 8 modes (15 to 22). Counted from 1, the place
  // is (mode - 15) * 11 + (band - 3) + 1: band 7 with mode 20 gives 5 * 11 + 4 + 1 = 60, which is
  // s[59], and band 13 with mode 22 gives 88, which is s[87].
  QString s(88, QLatin1Char('-'));
  s[87] = QLatin1Char('E');
  s[59] = QLatin1Char('D');
  EXPECT_EQ(WAZStatusString::GetIndex(3, 15), 1);
  EXPECT_EQ(WAZStatusString::GetProgress(s, 13, 22), QStringLiteral("E"));
  EXPECT_EQ(WAZStatusString::GetProgress(s, 7, 20), QStringLiteral("D"));
  // Place 60 still exists in the shortened string, but with 87 characters instead of 88 the answer
  // is empty.
  EXPECT_EQ(WAZStatusString::GetProgress(s.left(87), 7, 20), QString());
  // Indexes outside the ranges must not reach the string. By the same sum, band 2 with mode 20
  // would land on place 59, which belongs to another pair, and band 14 with mode 22 on place 89,
  // past the end.
  EXPECT_EQ(WAZStatusString::GetProgress(s, 2, 20), QString());
  EXPECT_EQ(WAZStatusString::GetProgress(s, 7, 14), QString());
  EXPECT_EQ(WAZStatusString::GetProgress(s, 14, 22), QString());
}

TEST_F(WAZStatusTest, CellLettersOfTheMixedAndTheBandModeCells) {
  // 20m DIGITAL is position 60 of the band-mode string.
  struct Case {
    // One letter goes into all four cells, yet the answers differ: MIXED passes F, X and a single
    // blank as they are, while the band, mode and band-mode cells turn F and X into W and a blank
    // into U. C answers F, and Q and R answer W, in all of them.
    const char* cell;
    const char* zone;
    const char* bandOrMode;
  } cases[] = {{"V", "V", "V"}, {"C", "F", "F"}, {"Q", "W", "W"}, {"R", "W", "W"}, {"", "U", "U"},
               {" ", " ", "U"}, {"F", "F", "W"}, {"W", "W", "W"}, {"X", "X", "W"}};
  QStringList rows;
  int z = 1;
  for (const Case& c : cases) {
    const QString cell = quoted(QLatin1String(c.cell));
    QString bandModes(88, QLatin1Char('-'));
    // An empty letter is written as a blank, because replacing the place with nothing would leave
    // only 87 characters.
    bandModes.replace(59, 1, *c.cell ? QLatin1String(c.cell) : QLatin1String(" "));
    // %2 stands three times, so MIXED, M20 and DIGITAL get the same cell. The cases become zones 1
    // to 9 in their order.
    rows << QStringLiteral("%1 %2 %2 %2 %3").arg(z++).arg(cell, quoted(bandModes));
  }
  // The string of zone 40 is one character short. Its place 60 holds C, which would answer F, so
  // the U expected at the end of the test shows that the short string is not read.
  rows << QStringLiteral("40 C C C ") + QString(87, QLatin1Char('C'));
  open(FixtureLog().Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED M20 DIGITAL BandModes"), rows));
  // The count restarts so that each case asks for the zone its own row was written under.
  z = 1;
  for (const Case& c : cases) {
    const QString at = zone(z++);
    EXPECT_EQ(GetCQZoneProgress(at), QLatin1String(c.zone)) << "'" << c.cell << "'";
    EXPECT_EQ(GetCQZoneBandProgress(at, QStringLiteral("20m")), QLatin1String(c.bandOrMode)) << "'" << c.cell << "'";
    EXPECT_EQ(GetCQZoneModeProgress(at, QStringLiteral("PSK31")), QLatin1String(c.bandOrMode)) << "'" << c.cell << "'";
    EXPECT_EQ(CQZoneBandModeProgress(at, QStringLiteral("20m"), QStringLiteral("PSK31")), QLatin1String(c.bandOrMode))
        << "'" << c.cell << "'";
  }
  // A band or mode that does not count reads the mixed cell; the band-mode getter answers "".
  EXPECT_EQ(GetCQZoneBandProgress(zone(2), QStringLiteral("2m")), QStringLiteral("F"));
  // Zone 2 is the row written with C, so the F here is the mixed cell's answer.
  EXPECT_EQ(GetCQZoneModeProgress(zone(2), QStringLiteral("FM")), QStringLiteral("F"));
  EXPECT_EQ(CQZoneBandModeProgress(zone(2), QStringLiteral("2m"), QStringLiteral("SSB")), QString());
  EXPECT_EQ(CQZoneBandModeProgress(zone(2), QStringLiteral("20m"), QStringLiteral("FM")), QString());
  EXPECT_EQ(CQZoneBandModeProgress(zone(40), QStringLiteral("20m"), QStringLiteral("PSK31")), QStringLiteral("U"));
}

TEST_F(WAZStatusTest, UndeterminedAndMissingZones) {
  // This is asked before open(), so there is no log to read and the answer is ?.
  EXPECT_EQ(GetCQZoneProgress(QStringLiteral("14")), QStringLiteral("?"));
  open(FixtureLog().Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED M20"), {QStringLiteral("14 C C")}));
  debug();
  // A leading blank does not keep " 14" from finding its row, while abc ends in a bad query and
  // answers ?. A zone without a row is U for the plain question, but ? for the band, mode and
  // band-mode questions.
  struct Case {
    QString status;
    const char* expected;
    const char* line;
  } cases[] = {
      {GetCQZoneProgress(QString()), "?", "GetCQZoneProgress: no CQ zone \r\n"},
      {GetCQZoneProgress(QStringLiteral("?")), "?", "GetCQZoneProgress: CQ zone = ?"},
      {GetCQZoneProgress(QStringLiteral("abc")), "?", "GetCQZoneProgress: Bad Query"},
      {GetCQZoneProgress(QStringLiteral(" 14")), "F", "GetCQZoneProgress complete: F"},
      {GetCQZoneProgress(QStringLiteral("15")), "U", "GetCQZoneProgress: CQ zone not found: 15"},
      {GetCQZoneBandProgress(QStringLiteral("14"), QStringLiteral("?")), "?", "GetCQZoneBandProgress: Band is ?"},
      {GetCQZoneBandProgress(QStringLiteral("15"), QStringLiteral("20m")), "?",
       "GetCQZoneBandProgress: CQ zone not found: 15"},
      {GetCQZoneModeProgress(QStringLiteral("15"), QStringLiteral("CW")), "?",
       "GetCQZoneModeProgress: cq zone not found: 15"},
      {CQZoneBandModeProgress(QStringLiteral("15"), QStringLiteral("20m"), QStringLiteral("CW")), "?",
       "CQZoneBandModeProgress: cq zone not found: 15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status, QLatin1String(c.expected)) << c.line;
    EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.") + QLatin1String(c.line))) << c.line;
  }
  EXPECT_EQ(opens, 1);  // missing zones in a readable table re-open nothing

  // Here the table itself is missing, since the fixture is given no rows for it. The answer is the
  // same ? as for a missing zone, and the log line tells the two apart.
  open(FixtureLog(), QStringLiteral("NoWAZ.mdb"));
  EXPECT_EQ(GetCQZoneBandProgress(QStringLiteral("14"), QStringLiteral("20m")), QStringLiteral("?"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetCQZoneBandProgress: no WAZ progress table in log")));
}

TEST_F(WAZStatusTest, WorkedBeforeCountsQSOsInTheZoneFromTheStartDates) {
  // W1AW's only QSO in zone 5 is one day before the general start of 1945-11-14. K1ABC's PSK31 QSO
  // is earlier than the digital start in 2000, and its 160m QSO earlier than that band's start in
  // 1975.
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN CQZ"),
                         {QStringLiteral("K1ABC 160m SSB 1974-06-01 5"), QStringLiteral("K1ABC 2m FM 1950-01-01 5"),
                          QStringLiteral("K1ABC 20m RTTYFSK 1960-01-01 5"), QStringLiteral("K1ABC 20m PSK31 1999-06-01 5"),
                          QStringLiteral("K1ABC 20m SSB 2001-01-01 5"), QStringLiteral("W1AW 40m CW 1945-11-13 5"),
                          QStringLiteral("W1AW 15m FT8 2020-01-01 4")}));
  const QString k1abc = QStringLiteral("K1ABC"), w1aw = QStringLiteral("W1AW");
  // A band alone is bounded by the band's start, so the 160m QSO of 1974 does not count; with a
  // mode the mode's start applies, and the same QSO counts as 160m SSB. RTTY and digital modes
  // match by class: ASCI finds the RTTYFSK QSO and PSK63 the FT8 one. 2m has no band index of its
  // own but is still searched by name.
  struct Case {
    const char* what;
    bool worked, expected;
  } cases[] = {
      {"zone", CQZoneWorkedBefore(k1abc, 5, false), true},
      {"zone before 1945-11-14", CQZoneWorkedBefore(w1aw, 5, false), false},
      {"zone 0", CQZoneWorkedBefore(k1abc, 0, false), false},
      {"other zone", CQZoneWorkedBefore(k1abc, 4, false), false},
      {"160m before 1975", CQZoneBandWorkedBefore(k1abc, 5, QStringLiteral("160m"), false), false},
      {"2m by name from 1945", CQZoneBandWorkedBefore(k1abc, 5, QStringLiteral("2m"), false), true},
      {"band ?", CQZoneBandWorkedBefore(k1abc, 5, QStringLiteral("?"), false), false},
      {"RTTY class", CQZoneModeWorkedBefore(k1abc, 5, QStringLiteral("RTTY"), false), true},
      {"RTTY class, other zone", CQZoneModeWorkedBefore(k1abc, 4, QStringLiteral("RTTY"), false), false},
      {"digital class before 2000", CQZoneModeWorkedBefore(k1abc, 5, QStringLiteral("FT8"), false), false},
      {"digital class", CQZoneModeWorkedBefore(w1aw, 4, QStringLiteral("PSK63"), false), true},
      {"exact mode", CQZoneModeWorkedBefore(k1abc, 5, QStringLiteral("SSB"), false), true},
      {"no class, other mode", CQZoneModeWorkedBefore(k1abc, 5, QStringLiteral("CW"), false), false},
      {"160m SSB bounded by SSB", CQZoneBandModeWorkedBefore(k1abc, 5, QStringLiteral("160m"), QStringLiteral("SSB"), false),
       true},
      {"20m RTTY class", CQZoneBandModeWorkedBefore(k1abc, 5, QStringLiteral("20m"), QStringLiteral("ASCI"), false), true},
      {"40m RTTY class", CQZoneBandModeWorkedBefore(k1abc, 5, QStringLiteral("40m"), QStringLiteral("RTTY"), false), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.worked, c.expected) << c.what;
  // Several cases expect false, which alone would not tell an empty search from a failed one, so
  // the log is checked too and printed if this fails.
  EXPECT_FALSE(log().contains(QStringLiteral("program error"))) << log().toStdString();
}

}  // namespace
