/*
 * Checks the DXCC status getters and the worked-before queries. A status is read from the Progress
 * table: the prefix finds the row, and the band or mode picks either a column or a position in the
 * band-mode string, whose cell letter becomes a status letter. The worked-before functions search
 * the QSOs table instead, by callsign, prefix, band, mode and start date. Both need an open log,
 * so tests write a fixture log and open it before asking, and turn on debug logging where they
 * look for debug lines.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "awards/StatusString.h"

namespace {

using namespace LogDatabaseModule;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

// A cell as a row value: quoted, so that empty and blank cells survive.
QString quoted(const QString& cell) { return QLatin1Char('"') + cell + QLatin1Char('"'); }

// A band-mode string of filler with one cell set (1-based position).
QString bandModes(int position, const QString& cell, int length = 44) {
  // The default of 44 is eleven bands times four modes. Another length serves to make a string the
  // getter refuses.
  QString s(length, QLatin1Char('-'));
  // A position outside the string leaves filler only. The cell must be exactly one character,
  // because an empty one would shorten the string and shift the cells after it.
  if (position >= 1 && position <= length) s.replace(position - 1, 1, cell);
  return s;
}

class DXCCStatusTest : public AwardLogTest {};

// The index functions and the field name functions must agree on 3 to 13 for bands and 14 to 17
// for modes. Names are compared with case, so "20m" and "lsb" give -1, but the digital family is
// matched without it, so "psk31" gives 17.
TEST_F(DXCCStatusTest, BandAndModeProgressIndexesAndCaptions) {
  open(FixtureLog());
  struct Band {
    const char* name;
    int index;
  } bands[] = {{"160M", 3}, {"40M", 5}, {"20M", 7}, {"2M", 13}, {"20m", -1}, {"60M", -1}, {"1.25M", -1}, {"", -1}};
  for (const Band& b : bands) EXPECT_EQ(BandProgressIndex(QLatin1String(b.name)), b.index) << b.name;
  struct Mode {
    const char* name;
    int index;
  } modes[] = {{"USB", 14}, {"FM", 14}, {"lsb", -1}, {"CW", 15}, {"RTTY", 16}, {"rtty", -1},
               {"PSK63", 17}, {"psk31", 17}, {"QPSK31", 17}, {"FT8", -1}};
  for (const Mode& m : modes) EXPECT_EQ(ModeProgressIndex(QLatin1String(m.name)), m.index) << m.name;
  EXPECT_EQ(BandFieldName(3), QStringLiteral("160M"));
  EXPECT_EQ(BandFieldName(13), QStringLiteral("2M"));
  EXPECT_EQ(ModeFieldName(14), QStringLiteral("Phone"));
  EXPECT_EQ(ModeFieldName(17), QStringLiteral("PSK31"));
  // 14 is a mode index and no band, and 13 in the next line is a band index and no mode, so
  // neither function may reach into the other's range.
  for (const int none : {-1, 2, 14}) EXPECT_EQ(BandFieldName(std::int16_t(none)), QString()) << none;
  for (const int none : {13, 18}) EXPECT_EQ(ModeFieldName(std::int16_t(none)), QString()) << none;
}

TEST_F(DXCCStatusTest, StatusStringCells) {
  // Each of the 44 cells has a letter of its own, so a wrong position shows up as a wrong letter.
  const QString s = QStringLiteral("abcdefghijkABCDEFGHIJKlmnopqrstuvLMNOPQRSTUV");
  ASSERT_EQ(s.size(), 44);
  struct Case {
    int band, mode;
    // The position is (mode - 14) * 11 + (band - 3) + 1. For band 7 and mode 16 that is 22 + 4 + 1
    // = 27, the letter p.
    int position;
    const char* cell;
  } cases[] = {{3, 14, 1, "a"},  {13, 14, 11, "k"}, {3, 15, 12, "A"},  {7, 16, 27, "p"},
               {13, 17, 44, "V"}, {14, 17, 45, ""},  {-1, 14, -1, ""}, {3, -1, -1, ""}};
  for (const Case& c : cases) {
    // The rows with -1 are about the missing index alone: GetProgress must return an empty string,
    // and GetIndex is not asked.
    if (c.position > 0) {
      EXPECT_EQ(StatusString::GetIndex(std::int16_t(c.band), std::int16_t(c.mode)), c.position);
    }
    EXPECT_EQ(StatusString::GetProgress(s, std::int16_t(c.band), std::int16_t(c.mode)), QLatin1String(c.cell))
        << c.band << "/" << c.mode;
  }
  // Band 13 with mode 17 is position 44, one past the end of this shortened string. That gives an
  // empty string and no error.
  EXPECT_EQ(StatusString::GetProgress(s.left(43), 13, 17), QString());
  // Must stand before the calls below, which cause program errors on purpose.
  EXPECT_FALSE(log().contains(QStringLiteral("program error")));
  // Positions below 1 and overflows are faults of the caller, reported.
  EXPECT_EQ(StatusString::GetProgress(s, 2, 14), QString());
  // The product (32767 - 14) * 11 does not fit in 16 bits. The overflow has to be caught and
  // turned into -1 instead of wrapping round to a position that looks valid.
  EXPECT_EQ(StatusString::GetIndex(32767, 32767), -1);
  EXPECT_TRUE(log().contains(QStringLiteral("in module StatusString.GetProgress: theStatusString = ") + s +
                             QStringLiteral(", theBandIndex = 2, theModeIndex = 14")));
  EXPECT_TRUE(log().contains(QStringLiteral("program error 6 in module StatusString.GetIndex")));
}

// The two kinds of cell have different fallbacks. In a band or mode column everything except V, F
// and an empty cell counts as W. In the band-mode string E, B and M count as F, R counts as W, and
// an unknown letter counts as U. Letters are compared with case, so "v" is unknown.
TEST_F(DXCCStatusTest, CellLettersOfBandModeAndBandModeStringCells) {
  // 20M CW is position 16 of the band-mode string.
  struct Case {
    const char* cell;
    const char* bandOrMode;
    // A null pointer marks a cell that can't stand in the string, since an empty cell has no
    // position there.
    const char* inString;
  } cases[] = {{"V", "V", "V"}, {"F", "F", "F"}, {"E", "W", "F"}, {"B", "W", "F"}, {"M", "W", "F"}, {"W", "W", "W"},
               {"R", "W", "W"}, {"Q", "W", "U"}, {"", "U", nullptr}, {" ", "W", "U"}, {"X", "W", "U"}, {"v", "W", "U"}};
  QStringList rows;
  int n = 0;
  for (const Case& c : cases) {
    const QString cell = QLatin1String(c.cell);
    // The cell goes into both M20 and CW, and the string into BANDMODES. The first arg() fills
    // only %1; the second fills %2, which occurs twice, and %3.
    rows << QStringLiteral("P%1 %2 %2 %3").arg(n++).arg(quoted(cell), quoted(bandModes(16, c.inString ? cell : QStringLiteral("-"))));
  }
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW BANDMODES"), rows));
  n = 0;
  for (const Case& c : cases) {
    const QString prefix = QStringLiteral("P%1").arg(n++);
    EXPECT_EQ(GetBandProgress(prefix, QStringLiteral("20M")), QLatin1String(c.bandOrMode)) << "'" << c.cell << "'";
    EXPECT_EQ(GetModeProgress(prefix, QStringLiteral("CW")), QLatin1String(c.bandOrMode)) << "'" << c.cell << "'";
    if (c.inString) {
      EXPECT_EQ(GetBandModeProgress(prefix, QStringLiteral("20M"), QStringLiteral("CW")), QLatin1String(c.inString))
          << "'" << c.cell << "'";
    }
  }
}

// The best band decides, in the order V, F, W, U, so "F W V" gives V. Mode columns and the
// band-mode string have no say, even when they hold V. A cell marked ~ has no value and adds
// nothing. E and B count for nothing here, although GetBandProgress answers W for them.
TEST_F(DXCCStatusTest, EntityStatusComesFromTheBandCellsAlone) {
  struct Case {
    const char* columns;
    const char* values;
    const char* status;
  } cases[] = {
      {"M20 M40", "F W", "F"},    {"M20 M40 M80", "F W V", "V"}, {"PHONE CW BANDMODES", "V V VVVV", "U"},
      {"M160 M2", "~ Q", "W"},    {"M30", "R", "W"},             {"M10 M6", "E B", "U"},
      {"M160 M80", "~ ~", "U"},
  };
  int n = 0;
  // All cases share one log: each adds a row of its own, P0 to P6, which fills only the columns
  // its case names.
  FixtureLog fixture;
  for (const Case& c : cases)
    fixture.Rows(QStringLiteral("Progress"), QStringLiteral("Prefix ") + QLatin1String(c.columns),
             {QStringLiteral("P%1 ").arg(n++) + QLatin1String(c.values)});
  open(fixture);
  debug();
  n = 0;
  for (const Case& c : cases)
    EXPECT_EQ(GetCountryProgress(QStringLiteral("P%1").arg(n++)), QLatin1String(c.status)) << c.columns << " " << c.values;
  // An unknown prefix is "U" here and not "?", because an entity without a row is simply not
  // worked yet.
  EXPECT_EQ(GetCountryProgress(QStringLiteral("ZZ")), QStringLiteral("U"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetCountryProgress: prefix not found")));
  EXPECT_EQ(opens, 1);
}

TEST_F(DXCCStatusTest, ModeColumnsAndUnreadableCells) {
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 M40 PHONE CW RTTY PSK BANDMODES"),
                         {QStringLiteral("K W ~ V F W F ") + bandModes(27, QStringLiteral("V")),
                          QStringLiteral("DL W W W W W W ") + bandModes(27, QStringLiteral("V"), 43)}));
  debug();
  struct Case {
    const char* mode;
    const char* status;
  } cases[] = {{"lsb", "V"}, {"FM", "V"}, {"cw", "F"}, {"RTTY", "W"}, {"PSK63", "F"}, {"psk31", "F"}, {"FT8", "?"}};
  // GetModeProgress is more lenient than ModeProgressIndex: it accepts "lsb" and "cw". FT8 has no
  // column of its own, which gives "?" and a line in the log.
  for (const Case& c : cases) EXPECT_EQ(GetModeProgress(QStringLiteral("K"), QLatin1String(c.mode)), QLatin1String(c.status)) << c.mode;
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetModeProgress: unrecognized mode")));

  EXPECT_EQ(GetBandModeProgress(QStringLiteral("K"), QStringLiteral("20M"), QStringLiteral("RTTY")), QStringLiteral("V"));
  // The band-mode getter goes through the index functions. 60M and the lower-case "rtty" have no
  // index there, so both end as "U" and not as "?".
  EXPECT_EQ(GetBandModeProgress(QStringLiteral("K"), QStringLiteral("60M"), QStringLiteral("RTTY")), QStringLiteral("U"));
  EXPECT_EQ(GetBandModeProgress(QStringLiteral("K"), QStringLiteral("20M"), QStringLiteral("rtty")), QStringLiteral("U"));
  // The string for DL has 43 characters. Its V at position 27 lies well inside, yet the status is
  // "U": a string of the wrong length is not read at all.
  EXPECT_EQ(GetBandModeProgress(QStringLiteral("DL"), QStringLiteral("20M"), QStringLiteral("RTTY")), QStringLiteral("U"));

  // A cell without a value, and a band without a column, cannot be read.
  EXPECT_EQ(GetBandProgress(QStringLiteral("K"), QStringLiteral("40M")), QStringLiteral("?"));
  EXPECT_EQ(GetBandProgress(QStringLiteral("K"), QStringLiteral("60M")), QStringLiteral("?"));
  // Both misses, the cell without a value and the absent column, end in the same log line, hence
  // two.
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.GetBandProgress: unknown band exception")), 2);
  EXPECT_FALSE(log().contains(QStringLiteral("program error")));
}

// The log's own settings choose the digital family. With JT65 set, any mode that starts with it
// gets index 17, and PSK31 drops out of the class although the table still has a PSK column.
TEST_F(DXCCStatusTest, LogsDigitalModeFamilyNamesTheDigitalColumn) {
  open(FixtureLog()
           .Setting(QStringLiteral("UserDigiMode1"), QStringLiteral("JT65"))
           .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix PSK"), {QStringLiteral("K F")}));
  debug();
  EXPECT_EQ(ModeProgressIndex(QStringLiteral("JT65B")), 17);
  EXPECT_EQ(ModeProgressIndex(QStringLiteral("PSK31")), -1);
  // This log has no column named after its family.
  EXPECT_EQ(GetModeProgress(QStringLiteral("K"), QStringLiteral("JT65A")), QStringLiteral("?"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetModeProgress: unknown mode exception")));
  EXPECT_EQ(GetModeProgress(QStringLiteral("K"), QStringLiteral("PSK31")), QStringLiteral("?"));
}

TEST_F(DXCCStatusTest, UndeterminedWithoutSearching) {
  debug();
  EXPECT_EQ(GetCountryProgress(QStringLiteral("K")), QStringLiteral("?"));
  EXPECT_EQ(GetBandProgress(QStringLiteral("K"), QStringLiteral("20M")), QStringLiteral("?"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetCountryProgress: log not open")));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.GetBandProgress: LogOpenFlag is false")));
  // The row keyed "?" holds F on purpose. A getter that searched for it would answer F, so the "?"
  // below proves that it stops before searching.
  open(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20"), {QStringLiteral("? F")}));
  struct Case {
    QString status;
    const char* line;
  } cases[] = {
      {GetCountryProgress(QStringLiteral("?")), "GetCountryProgress: DXCCPrefix = ?"},
      {GetBandProgress(QStringLiteral("?"), QStringLiteral("20M")), "GetBandProgress: DXCCPrefix is ?"},
      {GetBandProgress(QStringLiteral("K"), QStringLiteral("?")), "GetBandProgress: Band is ?"},
      {GetModeProgress(QStringLiteral("?"), QStringLiteral("CW")), "GetModeProgress: DXCCPrefix = ?"},
      {GetBandModeProgress(QStringLiteral("?"), QStringLiteral("20M"), QStringLiteral("CW")),
       "GetBandModeProgress: DXCCPrefix = ?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status, QStringLiteral("?")) << c.line;
    EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.") + QLatin1String(c.line))) << c.line;
  }
}

// ---- worked before --------------------------------------------------------

class DXCCWorkedBeforeTest : public DXCCStatusTest {
 protected:
  // Fills in what most cases share: prefix K, band 20M and no start date.
  bool band(const char* call, const char* prefix = "K", const char* bandName = "20M", const QString& start = {}) {
    return BandWorkedBefore(QLatin1String(prefix), QLatin1String(call), QLatin1String(bandName), false, start);
  }
};

// A callsign matches as a whole and without regard to case. With exactly one slash between two
// parts the swapped form matches too, so P/K1ABC finds K1ABC/P, while C/B/A does not find A/B/C.
// The characters * and ? are plain text and no wildcards.
TEST_F(DXCCWorkedBeforeTest, TheStationMatchesItselfAndItsSwappedPortableCall) {
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                         {QStringLiteral("K1ABC/P 20M CW 2021-01-01 K"), QStringLiteral("W1AW 20M CW 2021-01-01 K"),
                          QStringLiteral("O'NEIL 20M CW 2021-01-01 K"), QStringLiteral("A/B/C 20M CW 2021-01-01 K"),
                          QStringLiteral("K1XYZ 40M CW 2021-01-01 K"), QStringLiteral("DL1AB 20M CW 2021-01-01 DL")}));
  struct Case {
    const char* call;
    bool worked;
  } cases[] = {
      {"K1ABC/P", true}, {"P/K1ABC", true}, {"k1abc/p", true}, {"K1ABC", false}, {"/K1ABC", false},
      {"W1AW", true},    {"W1A*", false},   {"W1A?", false},   {"W*", false},   {"O'NEIL", true},
      {"O'N*", false},   {"A/B/C", true},   {"C/B/A", false},  {"K1XYZ", false}, {"DL1AB", false},
  };
  for (const Case& c : cases) EXPECT_EQ(band(c.call), c.worked) << c.call;
  EXPECT_TRUE(band("DL1AB", "DL"));
  // ShownTerm puts the values into the criteria for reading and doubles an apostrophe as SQL does.
  EXPECT_EQ(ShownTerm(CallsignQuery(QStringLiteral("A/B"))), QStringLiteral("((Call = 'A/B') OR (Call = 'B/A'))"));
  EXPECT_EQ(ShownTerm(CallsignQuery(QStringLiteral("A/"))), QStringLiteral("(Call = 'A/')"));
  EXPECT_EQ(ShownTerm(CallsignQuery(QStringLiteral("O'NEIL"))), QStringLiteral("(Call = 'O''NEIL')"));
  // The question marks in this callsign look like the placeholders, so filling in one value must
  // not search the text already inserted.
  EXPECT_EQ(ShownTerm(CallsignQuery(QStringLiteral("W?/K1?"))), QStringLiteral("((Call = 'W?/K1?') OR (Call = 'K1?/W?'))"));
  // The parameter itself keeps its single apostrophe, because it is bound as a value and not
  // written into the SQL text.
  EXPECT_EQ(CallsignQuery(QStringLiteral("O'NEIL")).parameters, QVariantList{QStringLiteral("O'NEIL")});
  // One text for each shape of question, whatever its values.
  EXPECT_EQ(CallsignQuery(QStringLiteral("A/B")).criteria, QStringLiteral("((Call = ?) OR (Call = ?))"));
  // Compares addresses and not contents: both queries must share the very same text.
  EXPECT_EQ(CallsignQuery(QStringLiteral("A/B")).criteria.constData(), CallsignQuery(QStringLiteral("C/D")).criteria.constData());
}

TEST_F(DXCCWorkedBeforeTest, StartDateBoundsTheQSOs) {
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                         {QStringLiteral("K1ABC 20M CW 2020-03-01 K")}));
  struct Case {
    const char* start;
    // The functions differ on the start day itself: for a QSO begun on 2020-03-01, band and
    // band-mode include that day, while mode counts only later ones.
    bool band, mode, bandMode;
  } cases[] = {{"", true, true, true},
               {"2020-02-29", true, true, true},
               {"2020-03-01", true, false, true},
               {"2020-03-02", false, false, false}};
  for (const Case& c : cases) {
    const QString start = QLatin1String(c.start);
    const QString call = QStringLiteral("K1ABC"), k = QStringLiteral("K");
    EXPECT_EQ(BandWorkedBefore(k, call, QStringLiteral("20M"), false, start), c.band) << c.start;
    EXPECT_EQ(ModeWorkedBefore(k, call, QStringLiteral("CW"), false, start), c.mode) << c.start;
    EXPECT_EQ(BandModeWorkedBefore(k, call, QStringLiteral("20M"), QStringLiteral("CW"), false, start), c.bandMode)
        << c.start;
  }
  // A start date that is no date fails the query.
  EXPECT_FALSE(band("K1ABC", "K", "20M", QStringLiteral("soon")));
  EXPECT_TRUE(log().contains(QStringLiteral("in module LogDatabaseModule.BandWorkedBefore Query failure, Callsign = "
                                            "K1ABC,  Band = 20M")));
}

TEST_F(DXCCWorkedBeforeTest, RTTYAndDigitalClassesWalkBackThroughTheStationsQSOs) {
  // Newest last; the walk starts at the newest QSO of the criterion.
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                         {QStringLiteral("K1ABC 20M ASCI 2020-01-01 K"), QStringLiteral("K1ABC 40M PSK31 2020-02-01 K"),
                          QStringLiteral("K1ABC 20M SSB 2020-03-01 K"), QStringLiteral("K1ABC 20M FT8 2020-04-01 K"),
                          QStringLiteral("W1AW 20M RTTY 2020-01-01 DL"), QStringLiteral("W1AW 80M SSB 2020-01-01 K")}));
  const QString k = QStringLiteral("K");
  // The PSK63 case needs the walk: the station's newest QSOs in K are FT8 and then SSB, and only
  // the third, PSK31, belongs to the family. Looking at the newest QSO alone would miss it.
  struct Case {
    const char* call;
    const char* mode;
    bool worked;
  } modeCases[] = {
      {"K1ABC", "RTTY", true},      // ASCI counts as RTTY for DXCC
      {"K1ABC", "RTTYM", true},     // the class is the first four letters
      {"K1ABC", "PSK63", true},     // PSK31 belongs to the family PSK
      {"K1ABC", "SSB", true},       // exact
      {"K1ABC", "USB", false},      // no class: the mode itself
      {"K1ABC", "FT4", false},      // FT4 is in no class here
      {"W1AW", "RTTY", false},      // the RTTY QSO lies in another entity
  };
  for (const Case& c : modeCases)
    EXPECT_EQ(ModeWorkedBefore(k, QLatin1String(c.call), QLatin1String(c.mode), false, {}), c.worked) << c.mode;
  // The band narrows the QSOs before the walk starts. The PSK31 QSO that satisfies PSK63 above
  // lies on 40M, so the same question for 20M never meets it.
  struct BandCase {
    const char* band;
    const char* mode;
    bool worked;
  } bandCases[] = {
      {"40M", "PSK63", true},   // another mode of the family on the band
      {"20M", "PSK63", false},  // the family on 20M: only ASCI, SSB and FT8 there
      {"20M", "RTTY", true},    // ASCI on 20M
      {"40M", "RTTY", true},    // PSK31 counts as RTTY for DXCC
      {"20M", "FT8", true},
      {"80M", "FT8", false},
  };
  for (const BandCase& c : bandCases)
    EXPECT_EQ(BandModeWorkedBefore(k, QStringLiteral("K1ABC"), QLatin1String(c.band), QLatin1String(c.mode), false, {}),
              c.worked)
        << c.band << " " << c.mode;
}

TEST_F(DXCCWorkedBeforeTest, RefusalsAndTheMissingLog) {
  debug();
  // Without a log the count cannot be read: one refresh, then "retry failed".
  EXPECT_FALSE(band("K1ABC"));
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.BandWorkedBefore: retrying after ")), 2);
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.BandWorkedBefore: retry failed")), 1);
  // "retry failed" is written without debug logging too, so its count still rises to 2 below.
  Common::SetDebug(false);
  EXPECT_FALSE(band("K1ABC"));
  EXPECT_EQ(count(QStringLiteral("LogDatabaseModule.BandWorkedBefore: retry failed")), 2);

  open(FixtureLog());
  debug();
  // A log without QSOs gives false quietly: neither an answer line nor a requery appears, although
  // debug logging is on.
  EXPECT_FALSE(band("K1ABC"));
  EXPECT_FALSE(ModeWorkedBefore(QStringLiteral("K"), QStringLiteral("K1ABC"), QStringLiteral("CW"), true, {}));
  EXPECT_FALSE(log().contains(QStringLiteral("LogDatabaseModule.BandWorkedBefore: False")));
  EXPECT_FALSE(log().contains(QStringLiteral("requery")));

  // The QSO carries the prefix "?", so a search for it would succeed. The false below shows that
  // an undetermined prefix is refused first.
  open(FixtureLog().Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                         {QStringLiteral("K1ABC 20M CW 2021-01-01 ?")}),
       QStringLiteral("Other.mdb"));
  EXPECT_FALSE(band("K1ABC", "?"));
  EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.BandWorkedBefore: DXCCPrefix = ?")));
  EXPECT_FALSE(band("K1ABC", "K", "?"));
  EXPECT_FALSE(ModeWorkedBefore(QStringLiteral("?"), QStringLiteral("K1ABC"), QStringLiteral("CW"), false, {}));
  // An empty mode is refused in the same way, and none of these refusals counts as a program
  // error.
  EXPECT_FALSE(ModeWorkedBefore(QStringLiteral("K"), QStringLiteral("K1ABC"), QString(), false, {}));
  EXPECT_FALSE(log().contains(QStringLiteral("program error"))) << log().toStdString();
}

}  // namespace
