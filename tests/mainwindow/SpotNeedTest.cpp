/*
 * Checks the judgement that sorts a spot into a need category from -3 to 3, in the record form
 * SpotNeed and the grid form SpotGridNeed. Most tests are tables of field texts, served by a
 * reader that stands for a record, each with its expected category. Track, Seek and the Marathon
 * box set which awards count, so they must be set before the table that relies on them. Later
 * tests cover failures and their log entries, the differences between the two forms, and real
 * database records.
 */
#include "NeedTesting.h"

using namespace need_testing;
using filter_testing::Entry;
using namespace SpotDatabaseUI;

namespace {

class SpotNeedTest : public NeedTest {};

struct Case {
  const char* name;
  Fields fields;
  // The expected category. In these tables -2 is a special callsign, -1 an unworked entity or
  // state, 0 an unworked band or mode, 1 worked but not with this station, 2 no need and 3
  // verified. -3 is an undetermined state.
  int need;
};

// A plain CW spot on 20M. The extra fields are assigned by key, so a Band of 60M replaces the 20M
// here instead of standing beside it. Progress fields not given read as empty.
Fields Base(Fields extra = {}) {
  Fields f{{QStringLiteral("Callsign"), QStringLiteral("K1ABC")}, {QStringLiteral("Band"), QStringLiteral("20M")},
           {QStringLiteral("Frequency"), QStringLiteral("14025")}, {QStringLiteral("Mode"), QStringLiteral("CW")}};
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) f[it.key()] = it.value();
  return f;
}

// Judges by the record form only, under the awards and boxes in force at the time of the call. The
// trace names the case, and a failed one does not stop the rest.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SpotNeed(Reader(c.fields)), c.need);
  }
}

// No award is tracked here, so entity, band, mode and leaderboard decide alone. Some rules come
// before progress: an empty callsign answers 2 and a special tag -2 although the entity is
// unworked, and on 60M both a worked and an unworked entity answer 2.
TEST_F(SpotNeedTest, EntityAndLeaderboard) {
  // Where several needs meet, the lower number wins. With band and mode both sought, a band worked
  // but not by this call gives 1 although the mode is confirmed, and an unworked mode gives 0. A
  // leaderboard letter gives 0 until an unworked entity takes it to -1. Without a letter, the
  // leaderboard tag pulls a verified entity from 3 down to 2.
  Check({
      {"empty callsign", {{QStringLiteral("CountryProgress"), QStringLiteral("U")}}, 2},
      {"special tag", Base({{QStringLiteral("Tags"), QStringLiteral("<NOPRUNE>")}, {QStringLiteral("CountryProgress"), QStringLiteral("U")}}), -2},
      {"unworked entity", Base({{QStringLiteral("CountryProgress"), QStringLiteral("U")}}), -1},
      {"undetermined entity", Base({{QStringLiteral("CountryProgress"), QStringLiteral("?")}}), 2},
      {"verified entity", Base({{QStringLiteral("CountryProgress"), QStringLiteral("V")}}), 3},
      {"worked, station not worked", Base({{QStringLiteral("CountryProgress"), QStringLiteral("W")}}), 1},
      {"worked, station worked", Base({{QStringLiteral("CountryProgress"), QStringLiteral("W")}, {QStringLiteral("CountryWorked"), QStringLiteral("Y")}}), 2},
      {"worked on 60M", Base({{QStringLiteral("CountryProgress"), QStringLiteral("W")}, {QStringLiteral("Band"), QStringLiteral("60M")}}), 2},
      {"unworked on 60M", Base({{QStringLiteral("CountryProgress"), QStringLiteral("U")}, {QStringLiteral("Band"), QStringLiteral("60M")}}), 2},
      {"band sought, unworked", Base({{QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("BandProgress"), QStringLiteral("U")}}), 0},
      {"mode sought, worked", Base({{QStringLiteral("ModeSought"), QStringLiteral("Y")}, {QStringLiteral("ModeProgress"), QStringLiteral("W")}}), 1},
      {"both sought, band worked by this call, mode confirmed",
       Base({{QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("ModeSought"), QStringLiteral("Y")},
             {QStringLiteral("BandProgress"), QStringLiteral("W")}, {QStringLiteral("BandWorked"), QStringLiteral("Y")},
             {QStringLiteral("ModeProgress"), QStringLiteral("F")}}),
       2},
      {"both sought, band worked, not by this call",
       Base({{QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("ModeSought"), QStringLiteral("Y")},
             {QStringLiteral("BandProgress"), QStringLiteral("W")}, {QStringLiteral("BandWorked"), QStringLiteral("N")},
             {QStringLiteral("ModeProgress"), QStringLiteral("F")}}),
       1},
      {"both sought, mode unworked",
       Base({{QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("ModeSought"), QStringLiteral("Y")},
             {QStringLiteral("BandProgress"), QStringLiteral("W")}, {QStringLiteral("BandWorked"), QStringLiteral("Y")},
             {QStringLiteral("ModeProgress"), QStringLiteral("U")}}),
       0},
      {"both verified",
       Base({{QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("ModeSought"), QStringLiteral("Y")},
             {QStringLiteral("BandProgress"), QStringLiteral("V")}, {QStringLiteral("ModeProgress"), QStringLiteral("V")}}),
       3},
      {"leaderboard letter", Base({{QStringLiteral("Tags"), QStringLiteral("leaderboard")}, {QStringLiteral("Needed"), QStringLiteral("DJ")}}), 0},
      {"leaderboard letter, entity unworked",
       Base({{QStringLiteral("Tags"), QStringLiteral("<LEADERBOARD>")}, {QStringLiteral("Needed"), QStringLiteral("DJ")},
             {QStringLiteral("CountryProgress"), QStringLiteral("U")}}),
       -1},
      {"leaderboard without a letter caps a verified entity",
       Base({{QStringLiteral("Tags"), QStringLiteral("<LEADERBOARD>")}, {QStringLiteral("CountryProgress"), QStringLiteral("V")}}), 2},
      {"leaderboard on 60M", Base({{QStringLiteral("Tags"), QStringLiteral("<LEADERBOARD>")}, {QStringLiteral("Needed"), QStringLiteral("J")},
                                  {QStringLiteral("Band"), QStringLiteral("60M")}, {QStringLiteral("CountryProgress"), QStringLiteral("V")}}),
       2},
  });
}

TEST_F(SpotNeedTest, AwardsOfTheLog) {
  Track({"WAZ", "Marathon", "IOTA", "VUCC", "WAS", "WPX"});
  // The two IOTA categories are set apart on purpose: the same unworked IotaCatProg leaves 28074
  // at 3, but makes 50313 a -1.
  Seek({{"IotaBandCategory0", "0"}, {"IotaBandCategory2", "1"}});
  // Verified for DXCC and WPX: a tracked WPX lowers the category whatever its flags say.
  const Fields v = Base({{QStringLiteral("CountryProgress"), QStringLiteral("V")}, {QStringLiteral("WPXProg"), QStringLiteral("V")}});
  // Each case gets its own copy of the verified spot, so no case sees another's fields. Since the
  // start is 3, any lower answer comes from the fields added.
  const auto with = [&](Fields extra) {
    Fields f = v;
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) f[it.key()] = it.value();
    return f;
  };
  const QString Y = QStringLiteral("Y"), N = QStringLiteral("N");
  // The box is set outright, not left at its default, because the first table expects the letters
  // "DM" to change nothing and the second expects them to give 0.
  FilterWindows::Panel().SetMarathonNeedFilterCheck(false);
  // Progress counts when its En field is Y: an unworked zone without CQZEn stays at 3, an unworked
  // grid-band without GridBandEn too. The prefix is the exception, where WPXProg W gives 2 with no
  // flag set. A pursued unworked zone gives 0, but a pursued unworked state gives -1. The WB4 flag
  // at N turns worked into 1.
  Check({
      {"nothing pursued keeps the verified entity", v, 3},
      {"zone unworked, band-mode unworked", with({{QStringLiteral("CQZEn"), Y}, {QStringLiteral("CQZProg"), QStringLiteral("U")},
                                                  {QStringLiteral("CQZBandModeEn"), Y}, {QStringLiteral("CQZBandModeProg"), QStringLiteral("U")}}),
       0},
      {"zone unworked but not pursued", with({{QStringLiteral("CQZProg"), QStringLiteral("U")}}), 3},
      {"zone-band worked, not by this call",
       with({{QStringLiteral("CQZBandEn"), Y}, {QStringLiteral("CQZBandProg"), QStringLiteral("W")}, {QStringLiteral("CQZBandWB4"), N}}), 1},
      {"Marathon letter without its box", with({{QStringLiteral("Needed"), QStringLiteral("DM")}}), 3},
      {"IOTA category on HF not pursued",
       with({{QStringLiteral("Frequency"), QStringLiteral("28074")}, {QStringLiteral("IotaCatProg"), QStringLiteral("U")}}), 3},
      {"IOTA category on VHF", with({{QStringLiteral("Frequency"), QStringLiteral("50313")}, {QStringLiteral("IotaCatProg"), QStringLiteral("U")}}),
       -1},
      {"grid-band not pursued", with({{QStringLiteral("GridBandProg"), QStringLiteral("U")}}), 3},
      {"grid-band pursued", with({{QStringLiteral("GridBandEn"), Y}, {QStringLiteral("GridBandProg"), QStringLiteral("U")}}), 0},
      {"state on 60M", with({{QStringLiteral("Band"), QStringLiteral("60M")}, {QStringLiteral("StateEn"), Y}, {QStringLiteral("StateProg"), QStringLiteral("U")}}),
       2},
      {"state unworked", with({{QStringLiteral("StateEn"), Y}, {QStringLiteral("StateProg"), QStringLiteral("U")}}), -1},
      {"state undetermined", with({{QStringLiteral("StateEn"), Y}, {QStringLiteral("StateProg"), QStringLiteral("?")}}), -3},
      {"prefix worked, nothing pursued", with({{QStringLiteral("WPXProg"), QStringLiteral("W")}}), 2},
      {"prefix verified, nothing pursued", with({{QStringLiteral("WPXProg"), QStringLiteral("V")}}), 3},
      {"prefix band confirmed, mode worked",
       with({{QStringLiteral("WPXBandEn"), Y}, {QStringLiteral("WPXModeEn"), Y}, {QStringLiteral("WPXBandProg"), QStringLiteral("F")},
             {QStringLiteral("WPXModeProg"), QStringLiteral("W")}, {QStringLiteral("WPXModeWB4"), N}}),
       1},
  });
  FilterWindows::Panel().SetMarathonNeedFilterCheck(true);
  // The letter alone gives 0, since MarMixedEn at N keeps the unworked country from counting; at Y
  // the same country gives -1. With the box checked but nothing needed, the verified entity drops
  // from 3 to 2.
  Check({
      {"Marathon letter with its box", with({{QStringLiteral("Needed"), QStringLiteral("DM")}, {QStringLiteral("MarMixedEn"), N},
                                             {QStringLiteral("MarCntryProg"), QStringLiteral("U")}}),
       0},
      {"Marathon country unworked", with({{QStringLiteral("MarMixedEn"), Y}, {QStringLiteral("MarCntryProg"), QStringLiteral("U")}}), -1},
      {"Marathon with no need caps a verified entity", v, 2},
  });
  Seek({{"IotaBandCategory0", "1"}});
  // Worked with the WB4 flag at Y answers 2, where the zone and prefix rows of the first table,
  // with the flag at N, answer 1.
  Check({{"IOTA worked by this call", with({{QStringLiteral("IotaProg"), QStringLiteral("W")}, {QStringLiteral("IotaWB4"), Y}}), 2}});
}

// Two different outcomes: a pursued state with empty progress is logged together with its fields,
// and the judgement still answers 0. A step that throws ends the judgement and answers 2, even for
// an unworked entity that would have been -1.
TEST_F(SpotNeedTest, AnUndeterminedStateIsLoggedAndAFailureAnswersTwo) {
  Track({"WAS", "IOTA"});
  EXPECT_EQ(SpotNeed(Reader(Base({{QStringLiteral("StateEn"), QStringLiteral("Y")}, {QStringLiteral("DXCCID"), QStringLiteral("291")}}))), 0);
  // This copy holds the log of the first judgement. The second one writes its message later, so
  // the log is read afresh for it below.
  const QString text = log();
  EXPECT_TRUE(text.contains(QLatin1String("Program Error: SpotDatabaseUI.SpotNeed WAS Need error")));
  EXPECT_TRUE(text.contains(QLatin1String("   DXCCID = 291")));
  EXPECT_TRUE(text.contains(QLatin1String("   StateSought = True")));
  EXPECT_TRUE(text.contains(QLatin1String("   ModeWorkedBefore = ")));
  // A frequency that is no number fails the IOTA step, whatever the entity said.
  EXPECT_EQ(SpotNeed(Reader(Base({{QStringLiteral("Frequency"), QStringLiteral("n/a")}, {QStringLiteral("CountryProgress"), QStringLiteral("U")}}))), 2);
  // The state in the message marks the point the judgement had reached when it failed, here the
  // IOTA step.
  EXPECT_TRUE(log().contains(QLatin1String("in module SpotDatabaseUI.SpotNeed with state = 40")));
}

TEST_F(SpotNeedTest, TheGridFormDiffersWhereItAlwaysHas) {
  Track({"WAS", "Marathon"});
  FilterWindows::Panel().SetMarathonNeedFilterCheck(true);
  // One set of fields with the category each form must give: record for SpotNeed, grid for
  // SpotGridNeed.
  struct Pair {
    const char* name;
    Fields fields;
    int record, grid;
  };
  // The record form goes on after a leaderboard letter and finds the unworked entity, -1, where
  // the grid form has stopped at 0. A state of "?" is -3 in a record but 2 in the grid. With the
  // Marathon box checked and nothing needed, only the record form lowers a verified entity. For a
  // worked state with an empty flag, the record form answers 1 as if the station were new, the
  // grid form 2.
  const std::vector<Pair> pairs = {
      {"leaderboard letter ends the grid form at 0",
       Base({{QStringLiteral("Tags"), QStringLiteral("<LEADERBOARD>")}, {QStringLiteral("Needed"), QStringLiteral("DJ")},
             {QStringLiteral("CountryProgress"), QStringLiteral("U")}}),
       -1, 0},
      {"undetermined state", Base({{QStringLiteral("StateEn"), QStringLiteral("Y")}, {QStringLiteral("StateProg"), QStringLiteral("?")}}), -3, 2},
      {"no Marathon need keeps a verified entity in the grid", Base({{QStringLiteral("CountryProgress"), QStringLiteral("V")}}), 2, 3},
      {"state worked, flag empty", Base({{QStringLiteral("StateEn"), QStringLiteral("Y")}, {QStringLiteral("StateProg"), QStringLiteral("W")}}), 1, 2},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(SpotNeed(Reader(p.fields)), p.record);
    EXPECT_EQ(SpotGridNeed(Reader(p.fields)), p.grid);
  }
  // A grid without a column the judgement needs: every row fails to 2, with the callsign logged.
  EXPECT_EQ(SpotGridNeed(GridReader(Base({{QStringLiteral("CountryProgress"), QStringLiteral("U")}}), {QStringLiteral("BandSought")})), 2);
  // The error stays inside SpotGridNeed: the caller sees just the 2, and the log alone tells that
  // the row failed.
  EXPECT_TRUE(log().contains(QLatin1String("in module SpotDatabaseUI.SpotGridNeed with State = -1")));
  EXPECT_TRUE(log().contains(QLatin1String("Callsign: K1ABC")));
  // Reads that fall back to "?" do not fail.
  EXPECT_EQ(SpotGridNeed(GridReader(Base(), {QStringLiteral("CountryProgress")})), 2);
}

// This overload judges the record the recordset stands on, so moving the cursor is what changes
// the answer: -1 for the unworked entity, then -2 for the special tag.
TEST_F(SpotNeedTest, TheRecordFormReadsADatabaseRecord) {
  OpenWith({Entry(QStringLiteral("K1ABC"), {{QStringLiteral("CountryProgress"), QStringLiteral("U")}}),
            Entry(QStringLiteral("DL1XX"), {{QStringLiteral("Tags"), QStringLiteral("<DXPED>")}})});
  Jet::Recordset r = SpotDatabaseModule::SpotRecordset().OpenRecordset();
  r.MoveFirst();
  EXPECT_EQ(SpotNeed(r), -1);
  r.MoveNext();
  EXPECT_EQ(SpotNeed(r), -2);
}

}  // namespace
