#include "RecomputeFixture.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

using namespace recompute_testing;
namespace S = SpotDatabaseModule;

namespace {

// JA is unworked everywhere; DL worked on 20m CW by DL1AB; K confirmed. Zone
// 25, island group AS-007, grid PM95 on 6m, state CT and prefix JA1 are
// unworked; zone 14 and the Marathon zone 25 are worked.
FixtureLog Log() {
  return FixtureLog()
      .AllAwardTables()
      .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 M6 CW PSK"),
            {"JA \"\" \"\" \"\" \"\"", "DL W W W W", "K F F F F"})
      .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ PFX Freq"),
            {"DL1AB 20M CW 2020-01-01 DL 14 DL1 14.025", "JA1LB 20M SSB 2010-01-01 JA 25 JA1 14.200"})
      .Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED M20 M6 CW"), {"25 \"\" \"\" \"\" \"\"", "14 W W W W"})
      .Rows(QStringLiteral("MarathonProgress"), QStringLiteral("CODE MIXED M20 M6 CW DIGITAL"),
            {"339 \"\" \"\" \"\" \"\" \"\"", "Z25 W W W W W", "Z14 W W W W W", "230 W W W W W", "291 W W W W W"})
      .Rows(QStringLiteral("IOTAProgress"), QStringLiteral("GROUP MIXED HF VHF"), {"AS-007 \"\" \"\" \"\""})
      .Rows(QStringLiteral("VUCCProgress"), QStringLiteral("GRID M6"), {"PM95 \"\""})
      .Rows(QStringLiteral("WASProgress"), QStringLiteral("STATE MIXED M20 CW"), {"CT \"\" \"\" \"\""})
      .Rows(QStringLiteral("WPXProgress"), QStringLiteral("PREFIX MIXED M20 CW"), {"JA1 \"\" \"\" \"\"", "DL1 W W W"});
}

}  // namespace

class AwardStepsTest : public RecomputeTest {
 protected:
  void SetUp() override {
    RecomputeTest::SetUp();
    for (const char* key : {"WAZMixedAward", "VUCCBandAward6M", "WASAward", "WPXAward"}) goal(key, "1");
  }
};

TEST_F(AwardStepsTest, EachAwardStepWritesItsFieldsAndItsLetter) {
  useLog(Log());
  const int ja = add("JA1AA", 14025, "20M", "CW", "CQ = '25', IOTA = 'AS-007', CQZBandModeWB4 = 'Y'");
  const int grid = add("JA1BB", 50100, "6M", "CW", "DXGrid = 'PM95', DXGridSource = 'S', CQ = '25'");
  const int noGridSource = add("JA1CC", 50100, "6M", "CW", "DXGrid = 'PM95', DXGridSource = 'D'");
  const int us = add("W1XYZ", 14025, "20M", "CW", "Primary = 'ct', CQ = '14'");
  const int portable = add("W1XYZ/4", 14025, "20M", "CW", "Primary = 'CT'");
  const int dlWorked = add("DL1AB", 14025, "20M", "CW", "CQ = '14'");
  const int dlNew = add("DL2XX", 14025, "20M", "CW", "CQ = '14'");
  S::RecomputeProgress(false, false);

  // D, I, M, P, Z in their fixed order; no N (the Marathon zone is worked).
  EXPECT_EQ(Fields(entry(ja), "Needed CountryProgress BandWorked CountryWorked WPX"), "DIMPZ|U|N||JA1");
  EXPECT_EQ(Fields(entry(ja), "CQZProg CQZWB4 CQZEn CQZBandModeWB4"), "U||Y|");
  EXPECT_EQ(Fields(entry(ja), "MarCntryProg MarZoneProg MarMixedEn"), "U|W|Y");
  EXPECT_EQ(Fields(entry(ja), "IotaProg IotaWB4 IotaMixedEn IotaCatProg"), "U||Y|U");
  EXPECT_EQ(Fields(entry(ja), "WPXProg WPXEn GridBandProg GridBandEn"), "U|Y||");
  // A grid from the spots counts for VUCC on 6m; one from the entity database never does.
  EXPECT_EQ(Fields(entry(grid), "GridBandProg GridBandWB4 GridBandEn"), "U||Y");
  EXPECT_TRUE(entry(grid).value("Needed").toString().contains('G'));
  EXPECT_EQ(Fields(entry(noGridSource), "GridBandProg GridBandWB4 GridBandEn"), "||Y");
  EXPECT_FALSE(entry(noGridSource).value("Needed").toString().contains('G'));
  // A K entry's state comes from its Primary ("dc" would be MD); a portable
  // call has none. Zone 14 is worked, but not with this station: Z.
  EXPECT_EQ(Fields(entry(us), "Needed StateProg StateEn CountryProgress"), "SPZ|U|Y|F");
  EXPECT_EQ(Fields(entry(portable), "StateProg StateEn"), "|");
  // Worked with this station on both band and mode: no D.
  EXPECT_EQ(Fields(entry(dlWorked), "CountryProgress BandWorked ModeWorked CountryWorked"), "W|Y|Y|Y");
  EXPECT_FALSE(entry(dlWorked).value("Needed").toString().contains('D'));
  EXPECT_EQ(Fields(entry(dlNew), "CountryWorked BandWorked"), "N|N");
  EXPECT_TRUE(entry(dlNew).value("Needed").toString().contains('D'));
  EXPECT_FALSE(programErrors()) << log().toStdString();
}

TEST_F(AwardStepsTest, LeaderboardEntriesNeedWhatTheStationLacksSinceTheStartDate) {
  useLog(Log());
  special("JA1LB", "Marathon, LEADERBOARD");
  option(OptionKeys::LeaderboardNeed[0], "1");
  option(OptionKeys::LeaderboardNeed[1], "1");
  const int unworked = add("JA1LB", 14025, "20M", "CW");
  const int sixty = add("JA1LB", 5357, "60M", "CW");
  S::RecomputeProgress(false, false);
  // An unworked entity gives all three, whatever the options.
  EXPECT_EQ(Fields(entry(unworked), "Lead Tags BandWorked ModeWorked BandModeWorked CountryWorked"),
            "Y|<Marathon>,<LEADERBOARD>|N|N|N|");
  EXPECT_TRUE(entry(unworked).value("Needed").toString().startsWith(QStringLiteral("DJKL")));
  EXPECT_EQ(entry(sixty).value("Lead").toString(), QStringLiteral("N"));

  // DL worked on 20m CW: the leaderboard counts only QSOs since the start date.
  special("DL1AB", "LEADERBOARD");
  const int dl = add("DL1AB", 14025, "20M", "CW", "CQ = '14'");
  option(OptionKeys::LeaderboardStartDate, "2021-01-01");
  S::RecomputeProgress(false, false);
  EXPECT_EQ(entry(dl).value("Needed").toString(), QStringLiteral("JKL"));
  option(OptionKeys::LeaderboardStartDate, "2019-06-01");
  S::RecomputeProgress(false, false);
  EXPECT_EQ(entry(dl).value("Needed").toString(), QString());
}

TEST_F(AwardStepsTest, ZonesAndIslandsFollowTheirRules) {
  useLog(Log());
  const struct {
    const char* what;
    const char* cq;
    const char* wazFields;  // CQZProg CQZBandProg CQZEn CQZBandEn
    bool z;
  } cases[] = {
      {"unworked zone", "25", "U|U|Y|N", true},
      {"worked zone, station in the log on 20m", "14", "W|W|Y|N", false},
      {"zone 0 is no zone", "0", "|||", false},
      {"zone 41 is no zone", "41", "|||", false},
      {"no zone", "", "|||", false},
  };
  for (const auto& c : cases) {
    S::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    const int e = add("DL1AB", 14025, "20M", "CW", QStringLiteral("CQ = '%1'").arg(QLatin1String(c.cq)));
    S::RecomputeProgress(false, false);
    const QVariantMap m = entry(e);
    EXPECT_EQ(Fields(m, "CQZProg CQZBandProg CQZEn CQZBandEn"), c.wazFields) << c.what;
    EXPECT_EQ(m.value("Needed").toString().contains('Z'), c.z) << c.what;
  }
  // The IOTA category follows the band table: 6m is VHF, 20m HF.
  goal("IotaBandCategory2", "1");
  const int six = add("JA1AA", 50100, "6M", "CW", "IOTA = 'AS-007'");
  S::RecomputeProgress(false, false);
  EXPECT_EQ(Fields(entry(six), "IotaCatProg IotaCatEn"), "U|N");  // goals are loaded with the log
  useLog(Log());
  S::RecomputeProgress(false, false);
  EXPECT_EQ(Fields(entry(six), "IotaCatProg IotaCatEn"), "U|Y");
}
