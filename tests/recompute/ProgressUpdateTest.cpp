/*
 * Tests UpdateProgress, which takes 20 values describing one logged QSO and its award progress and
 * carries them into the stored spot entries. A test adds entries with chosen fields, sends updates
 * built by Values and ProgressList, and compares the entries through Fields. Entity, grid, island
 * group, prefix and zone follow one pattern: new progress goes to the matching entries, while the
 * award's letter in Needed falls for the logged station, and for others too once the award no
 * longer needs them. The last tests cover a command for another log, quoting, and the debug log.
 */
#include "RecomputeFixture.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

using namespace recompute_testing;
namespace S = SpotDatabaseModule;

namespace {

// The 20 values of "updateprogress", by their 1-based positions.
QStringList Values(std::initializer_list<std::pair<int, const char*>> set) {
  // Positions used below: 1 call, 2 band, 3 mode, 4 entity, 5 its progress list, 6 zone, 7 its
  // list, 11 island group, 12 grids, 14 prefix, then 15, 16 and 18 the progress of group, grid and
  // prefix, 19 the band-mode cells, 20 the Marathon switch. Position p lands at index p - 1, and
  // the rest stay empty.
  QStringList v;
  for (int i = 0; i < 20; ++i) v << QString();
  for (const auto& [position, value] : set) v[position - 1] = QString::fromUtf8(value);
  return v;
}

// A "|"-terminated DXCC progress list with the given items set.
std::string ProgressList(std::initializer_list<std::pair<int, const char*>> set, int count = 15) {
  // Here the numbers are 0-based, unlike in Values: {4, "W"} is the fifth item. Fifteen items end
  // up with fifteen bars.
  QStringList items;
  for (int i = 0; i < count; ++i) items << QString();
  for (const auto& [i, value] : set) items[i] = QLatin1String(value);
  return (items.join(QLatin1Char('|')) + QLatin1Char('|')).toStdString();
}

}  // namespace

class ProgressUpdateTest : public RecomputeTest {
 protected:
  void SetUp() override {
    RecomputeTest::SetUp();
    useLog(FixtureLog().AllAwardTables());
  }
};

TEST_F(ProgressUpdateTest, ANewEntityReachesItsEntriesAndTakesDFromTheLoggedStation) {
  // Appended behind other assignments, so it carries no comma at either end.
  const char* sought = "DXCCPrefix = 'JA', BandSought = 'Y', ModeSought = 'Y', CountryProgress = 'U', BandProgress = 'U', ModeProgress = 'U'";
  const int logged = add("JA1AA", 14025, "20M", "CW", QStringLiteral("Needed = 'DZ', ") + sought);
  const int other = add("JA2BB", 14025, "20M", "CW", QStringLiteral("Needed = 'D', CountryWorked = 'N', ") + sought);
  // Fields without a value read as not "Y"; the update goes on.
  const int nulls = add("JA1AA", 7025, "40M", "CW", "DXCCPrefix = 'JA', Needed = 'DJ'");
  const int dl = add("DL1AB", 14025, "20M", "CW", "DXCCPrefix = 'DL', Needed = 'D'");
  // The two items set belong to the QSO's band and mode; CountryProgress turns to W from them
  // alone.
  const std::string list = ProgressList({{4, "W"}, {12, "W"}});
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {4, "JA"}, {5, list.c_str()}}));

  // D falls because this station is now worked on the band and mode the entry seeks; Z stays
  // because no zone was sent.
  EXPECT_EQ(Fields(entry(logged), "Needed CountryProgress BandProgress ModeProgress CountryWorked BandWorked ModeWorked"),
            "Z|W|W|W|Y|Y|Y");
  // Another station of the entity gets the progress but keeps D. BandWorked reads "~" because
  // neither add nor the update gave it a value.
  EXPECT_EQ(Fields(entry(other), "Needed CountryProgress CountryWorked BandWorked"), "D|W|N|~");
  // Not seeking band or mode, worked in the entity: D goes; J stays (40m is not the QSO's band).
  EXPECT_EQ(Fields(entry(nulls), "Needed CountryWorked ModeWorked BandWorked"), "J|Y|Y|~");
  EXPECT_EQ(Fields(entry(dl), "Needed CountryProgress"), "D|~");
  // Every stored entry gets its colours.
  EXPECT_EQ(colours_.pushes.size(), 3);
  EXPECT_FALSE(programErrors()) << log().toStdString();

  // 16 items are one too many: the update ends before its first walk.
  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET CountryProgress = 'U'"));
  const std::string tooLong = ProgressList({{4, "V"}}, 16);
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {4, "JA"}, {5, tooLong.c_str()}}));
  EXPECT_EQ(entry(logged).value("CountryProgress").toString(), QStringLiteral("U"));
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.UpdateProgress, State = 2"))) << log().toStdString();
}

TEST_F(ProgressUpdateTest, ANewBandModeCellReachesTheEntriesOnThatBandAndMode) {
  option(OptionKeys::MaintainEntityBandModeFields, "1");
  const int same = add("JA2BB", 14025, "20M", "CW", "DXCCPrefix = 'JA', BandModeProgress = 'U', BandSought = 'N', ModeSought = 'N'");
  const int otherBand = add("JA2BB", 7025, "40M", "CW", "DXCCPrefix = 'JA', BandModeProgress = 'U', BandSought = 'N', ModeSought = 'N'");
  QString cells(44, QLatin1Char('U'));
  // The 44 cells are four runs of 11, one run per mode and one cell per band: 5 + 11 - 1 = 15, the
  // fifth cell of the second run.
  cells[(7 - 2) + (15 - 14) * 11 - 1] = QLatin1Char('R');  // 20M, CW
  const std::string list = ProgressList({{4, "W"}, {12, "W"}});
  const QByteArray c = cells.toLatin1();
  S::UpdateProgress(
      Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {4, "JA"}, {5, list.c_str()}, {19, c.constData()}}));
  EXPECT_EQ(entry(same).value("BandModeProgress").toString(), QStringLiteral("R"));
  EXPECT_EQ(entry(otherBand).value("BandModeProgress").toString(), QStringLiteral("U"));
}

TEST_F(ProgressUpdateTest, ANewGridReachesTheEntriesInItsGridsOnItsBand) {
  const int four = add("JA1BB", 50100, "6M", "CW", "DXGrid = 'PM95', GridBandEn = 'Y', Needed = 'DG'");
  // Only the first four characters count, in either case: pm96xx matches PM96ab below.
  const int six = add("JA1CC", 50100, "6M", "CW", "DXGrid = 'pm96xx', GridBandEn = 'Y', Needed = 'G'");
  const int noGrid = add("JA1DD", 50100, "6M", "CW", "DXGrid = '', GridBandEn = 'Y', Needed = 'G'");
  const int otherBand = add("JA1EE", 144100, "2M", "CW", "DXGrid = 'PM95', GridBandEn = 'Y', Needed = 'G'");
  // A comma at the end names no grid: entries without one are not the QSO's.
  S::UpdateProgress(Values({{1, "JA1BB"}, {2, "6M"}, {3, "CW"}, {12, " PM95 ,PM96ab,"}, {16, "C"}}));
  // A confirmed grid, C, is stored as F and takes G from both entries, also from JA1CC, which is
  // not the logged station. D is left alone.
  EXPECT_EQ(Fields(entry(four), "Needed GridBandProg"), "D|F");
  EXPECT_EQ(Fields(entry(six), "Needed GridBandProg"), "|F");
  EXPECT_EQ(Fields(entry(noGrid), "Needed GridBandProg"), "G|~");
  EXPECT_EQ(Fields(entry(otherBand), "Needed GridBandProg"), "G|~");

  // Worked: only the logged station, and entries not seeking the grid, lose G.
  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET Needed = 'G'"));
  S::UpdateProgress(Values({{1, "JA1BB"}, {2, "6M"}, {3, "CW"}, {12, "PM95,PM96"}, {16, "W"}}));
  EXPECT_EQ(Fields(entry(four), "Needed GridBandWB4"), "|Y");
  EXPECT_EQ(Fields(entry(six), "Needed GridBandWB4"), "G|~");
}

TEST_F(ProgressUpdateTest, ANewIslandGroupReachesItsEntriesInAnyLetterCase) {
  const int logged = add("JA1AA", 14025, "20M", "CW", "IOTA = 'as-007', Needed = 'I'");
  const int other = add("JA2BB", 50100, "6M", "CW", "IOTA = 'AS-007', Needed = 'DI'");
  const int elsewhere = add("JA3CC", 14025, "20M", "CW", "IOTA = 'AS-008', Needed = 'I'");
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {11, "AS-007"}, {15, "CCW"}}));
  // Mixed and HF confirmed: I goes from every entry of the group.
  EXPECT_EQ(Fields(entry(logged), "Needed IotaProg IotaCatProg"), "|F|F");
  EXPECT_EQ(Fields(entry(other), "Needed IotaProg IotaCatProg"), "D|F|F");
  EXPECT_EQ(Fields(entry(elsewhere), "Needed IotaProg"), "I|~");

  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET Needed = 'I'"));
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {11, "AS-007"}, {15, "W"}}));
  EXPECT_EQ(Fields(entry(logged), "Needed IotaProg IotaWB4"), "|W|Y");
  EXPECT_EQ(Fields(entry(other), "Needed IotaProg IotaWB4"), "I|W|~");
}

TEST_F(ProgressUpdateTest, ANewPrefixReachesTheEntriesThatHoldItExactly) {
  const char* goals = "WPXEn = 'Y', WPXBandEn = 'N', WPXModeEn = 'N', WPXProg = 'U', Needed = 'P'";
  const int logged = add("JA1AA", 14025, "20M", "CW", QStringLiteral("WPX = 'JA1', ") + goals);
  const int other = add("JA1ZZ", 14025, "20M", "CW", QStringLiteral("WPX = 'JA1', ") + goals);
  const int lower = add("JA1YY", 14025, "20M", "CW", QStringLiteral("WPX = 'ja1', ") + goals);
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {14, "JA1"}, {18, "WWW"}}));
  EXPECT_EQ(Fields(entry(logged), "Needed WPXProg WPXWB4 WPXBandWB4"), "|W|Y|Y");
  EXPECT_EQ(Fields(entry(other), "Needed WPXProg WPXWB4"), "P|W|~");
  // Prefixes are compared by exact case, unlike island groups: ja1 is not reached at all.
  EXPECT_EQ(Fields(entry(lower), "Needed WPXProg"), "P|U");
}

TEST_F(ProgressUpdateTest, ANewZoneTakesZAndTheMarathonZoneLetter) {
  // The zone award is sought overall only, the Marathon also by band. That is why the 40M entry
  // below keeps N after a 20M QSO.
  const char* fields =
      "CQZEn = 'Y', CQZBandEn = 'N', CQZModeEn = 'N', CQZBandModeEn = 'N', CQZProg = 'U', MarZoneProg = 'U', "
      "MarZoneBandProg = 'U', MarZoneModeProg = 'U', MarBandEn = 'Y', MarModeEn = 'N'";
  const int logged = add("JA1AA", 14025, "20M", "CW", QStringLiteral("CQ = '25', Needed = 'NZ', ") + fields);
  const int otherBand = add("JA2BB", 7025, "40M", "CW", QStringLiteral("CQ = '25', Needed = 'NZ', ") + fields);
  // Zone lists have 20 items here, and item 0 is the zone as a whole: the debug log test sends
  // that item alone.
  const std::string waz = ProgressList({{0, "W"}, {6, "W"}, {15, "W"}}, 20);
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {6, "25"}, {7, waz.c_str()}}));
  EXPECT_EQ(Fields(entry(logged), "Needed CQZProg CQZWB4 MarZoneProg MarZoneBandProg"), "|W|Y|W|W");
  // Another station in the zone keeps Z; on another band its Marathon band award still needs N.
  EXPECT_EQ(Fields(entry(otherBand), "Needed CQZProg CQZWB4 MarZoneProg MarZoneBandProg"), "NZ|W|~|W|U");

  // The Marathon is left alone for a QSO that does not count for it.
  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET MarZoneProg = 'U', Needed = 'N'"));
  // The earlier update left position 20 empty and did change the Marathon fields; only the N stops
  // it.
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {6, "25"}, {7, waz.c_str()}, {20, "N"}}));
  EXPECT_EQ(Fields(entry(logged), "Needed MarZoneProg"), "N|U");
}

TEST_F(ProgressUpdateTest, ACommandForAnotherLogChangesNothing) {
  const int e = add("JA1AA", 14025, "20M", "CW", "DXCCPrefix = 'JA', Needed = 'D', BandSought = 'N', ModeSought = 'N'");
  // The entry matches the command in station, entity, band and mode, so only this switch keeps it
  // unchanged.
  LogDatabaseModule::SetUsingVantrellLog(false);
  const std::string list = ProgressList({{4, "V"}});
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {4, "JA"}, {5, list.c_str()}}));
  EXPECT_EQ(Fields(entry(e), "Needed CountryProgress"), "D|~");
}

// A value with an apostrophe stays inside its literal.
TEST_F(ProgressUpdateTest, ValuesCannotLeaveTheirLiteral) {
  EXPECT_EQ(S::JetTextLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
  const int e = add("JA1AA", 14025, "20M", "CW", "Needed = 'P', WPX = 'JA1'");
  // Without the doubling, the apostrophes would close the literal and the OR would hold for each
  // row. P staying shows that the value was compared as one text.
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {14, "x' OR '1'='1"}, {18, "V"}}));
  EXPECT_EQ(entry(e).value("Needed").toString(), QStringLiteral("P"));
  EXPECT_FALSE(programErrors()) << log().toStdString();
}

// With debug logging on, each entry's DXCC and zone steps say what they read
// and decided, so a support log shows why a letter stayed or went.
TEST_F(ProgressUpdateTest, TheDebugLogShowsWhatEachEntryReadAndDecided) {
  Common::SetDebug(true);
  add("JA1AA", 14025, "20M", "CW",
      "DXCCPrefix = 'JA', CQ = '25', Needed = 'DZ', BandSought = 'Y', ModeSought = 'N', CountryProgress = 'U', "
      "CQZProg = 'U', CQZWB4 = 'N', CQZBandWB4 = 'N', CQZModeWB4 = 'N'");
  const std::string list = ProgressList({{4, "W"}, {12, "W"}});
  S::UpdateProgress(Values({{1, "JA1AA"}, {2, "20M"}, {3, "CW"}, {4, "JA"}, {5, list.c_str()}, {6, "25"}, {7, "W|"}}));
  // Switched off before the checks, since a failing ASSERT_GE leaves the test at once.
  Common::SetDebug(false);
  const QString p = QStringLiteral("SpotDatabaseModule.UpdateProgress:    ");
  // Each search starts at the previous match, so the lines must come in this order. Neighbouring
  // lines must differ, or the second would be found at the same place.
  qsizetype at = 0;
  for (const QString& line : {p + "BandProgress = W, NewBandProgress = W", p + "ModeProgress = W, NewModeProgress = W",
                              p + "SpotCountryProgress = U, NewCountryProgress = W",
                              p + "CountryWorked = True, BandWorked = True, ModeWorked = True",
                              p + "Initial SpotNeeded = DZ", p + "BandSought = True, ModeSought = False",
                              p + "removing D, Modified = True", p + "SpotNeeded has changed to Z",
                              p + "SpotNeeded updated to Z", p + "WAZZoneProgress = W, NewWAZZoneProgress = W",
                              p + "SpotZoneProgress = U", p + "WAZBandWorked = Y, WAZModeWorked = Y, WAZZoneWorked = Y"}) {
    const qsizetype found = log().indexOf(line, at);
    ASSERT_GE(found, 0) << line.toStdString() << "\n" << log().toStdString();
    at = found;
  }
}
