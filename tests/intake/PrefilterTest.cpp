/*
 * Checks the rules by which incoming spots are discarded, and the status display that tells
 * whether such filtering is active. The tests set flags on the option object that Options()
 * returns and call apply(), which works out the status from them. Then they hand made-up spots,
 * each with its frequency as a number, to DiscardSpot. Station location and entity come from a
 * fake reference, so the tests control what a callsign resolves to.
 */
#include "intake/Prefilter.h"

#include "IntakeFixture.h"
#include "intake/SpotQueueEntry.h"
#include "support/standins/UnlinkedEntityReference.h"
#include "support/standins/UnlinkedPrefilterStatusWindow.h"

namespace {

using PrefilterModule::DiscardSpot;
using PrefilterModule::Options;

class PrefilterTest : public IntakeTest {
 protected:
  // The defaults describe an ordinary spot, so a test names only the fields that its rule looks
  // at.
  static SpotQueueEntry spot(const char* call = "DL1ABC", const char* source = "N0CALL", const char* band = "20M",
                             const char* mode = "CW", const char* origin = "EU") {
    SpotQueueEntry e;
    e.Callsign = QLatin1String(call);
    // This text is the same for every spot. Where a rule depends on frequency, the number passed
    // to DiscardSpot decides, as in the beacon test.
    e.Freq = QStringLiteral("14,025.0");
    e.SpotTime = QStringLiteral("1234Z");
    e.SpotDate = QStringLiteral("2026-12-14");
    e.Source = QLatin1String(source);
    e.Band = QLatin1String(band);
    e.Mode = QLatin1String(mode);
    e.Origin = QLatin1String(origin);
    return e;
  }
  static void apply() { PrefilterModule::UpdatePrefilteringStatus(); }
};

// Case does not matter, and a trailing letter or speed can belong to a known family: JT65B is 9
// and PSK63 is 6. The match is not open-ended, though, since QPSK63 is 6 but QPSK500 is 0. USB and
// LSB also give 0, and only the spelling SSB gives 1.
TEST_F(PrefilterTest, ModeFamilies) {
  const struct {
    const char* mode;
    int family;
  } cases[] = {{"PSK63", 6},  {"PSK", 6},     {"psk125", 6}, {"QPSK500", 0}, {"QPSK63", 6}, {"8PSK250", 6},
               {"JT65B", 9},  {"JT4C", 9},    {"JT9", 9},    {"Q65A", 10},   {"Q65", 10},   {"VARA FM", 10},
               {"VARA HF", 10}, {"DOMINO", 10}, {"THROBX", 10}, {"USB", 0},  {"LSB", 0},    {"", 0},
               {"SSB", 1},    {"AM", 2},      {"FM", 3},     {"CCW", 4},     {"RTTYM", 5},  {"FT4", 7},
               {"ft8", 8},    {"SSTV", 11},   {"FST4", 12},  {"FT2", 13},    {"AMTORFEC", 10}, {"MSK144", 10}};
  for (const auto& c : cases) EXPECT_EQ(PrefilterModule::ModeFilterIndex(QLatin1String(c.mode)), c.family) << c.mode;
}

// Going down the table, each row mends the fault that caught the row before, so the next rule in
// line has to catch it. The order is web-service source, skimmer source, callsign, band, mode and
// origin.
TEST_F(PrefilterTest, FirstDiscardingRuleWins) {
  Common::SetDebug(true);
  // Every rule on; each spot is caught by the first rule it breaks.
  auto& o = Options();
  o.Enable = o.IgnoreDXSummitSpot = o.IgnoreSkimmerSpot = o.IgnoreInvalidCallSpot = true;
  o.Band[3] = true;    // 40m
  o.Mode[5] = true;    // RTTY
  o.Origin[4] = true;  // SA
  o.NCDXFBeacons = true;
  apply();
  const struct {
    SpotQueueEntry spot;
    const char* reason;  // "" when it passes
  } cases[] = {
      {spot("DL1ABC/", "K1-@", "40M", "RTTY", "SA"), "   discarding spot whose source callsign ends withs -@"},
      {spot("DL1ABC/", "K1-#", "40M", "RTTY", "SA"), "   discarding spot whose source callsign ends with -#"},
      {spot("DL1A2B", "K1", "40M", "RTTY", "SA"), "   discarding spot of invalid callsign"},
      {spot("DL1ABC", "K1", "40m", "RTTY", "SA"), "   discarding spot on 40m"},
      {spot("DL1ABC", "K1", "20M", "RTTY", "SA"), "   discarding spot in RTTY"},
      {spot("DL1ABC", "K1", "20M", "CW", "SA"), "   discarding spot from SA"},
      {spot("DL1ABC", "-@", "20M", "CW", "EU"), ""},  // two characters: no web-service spot
      {spot("DL1ABC", "K1", "20M", "CW", "EU"), ""},
  };
  for (const auto& c : cases) {
    // The log keeps growing over the loop, so its length is noted to search only what this one
    // call wrote.
    const qsizetype before = log().size();
    EXPECT_EQ(DiscardSpot(c.spot, 14025.0f), *c.reason != 0) << c.spot.Callsign.toStdString();
    const QString written = log().mid(before);
    if (*c.reason) {
      EXPECT_TRUE(written.contains(QLatin1String(c.reason))) << written.toStdString();
      // A single line proves that the checks stop at the first rule broken, although most of these
      // spots break several.
      EXPECT_EQ(written.count(QStringLiteral("   discarding")), 1) << written.toStdString();
    }
  }
}

TEST_F(PrefilterTest, NothingIsDiscardedWhileDisabled) {
  // Enable is left off while every band and mode is blocked, and the spot also has a web-service
  // source. None of that may count without the main switch.
  auto& o = Options();
  o.IgnoreDXSummitSpot = o.IgnoreInvalidCallSpot = true;
  o.Band.fill(true);
  o.Mode.fill(true);
  apply();
  EXPECT_FALSE(DiscardSpot(spot("XX", "K1-@"), 14025.0f));
}

TEST_F(PrefilterTest, SkimmersOnlyLimitsTheBandModeRegionTests) {
  auto& o = Options();
  o.Enable = o.SkimmersOnly = o.IgnoreInvalidCallSpot = o.IgnoreDXSummitSpot = true;
  o.Band[5] = true;  // 20m
  apply();
  EXPECT_FALSE(DiscardSpot(spot("DL1ABC", "K1"), 14025.0f));
  // IgnoreSkimmerSpot is off, so it is the blocked 20m band that catches this spot. The same spot
  // from K1 passed above because SkimmersOnly exempts sources that are not skimmers.
  EXPECT_TRUE(DiscardSpot(spot("DL1ABC", "K1-#"), 14025.0f));
  EXPECT_TRUE(DiscardSpot(spot("DL1ABC", "-#1-#"), 14025.0f));  // three characters or more end "-#"
  EXPECT_TRUE(DiscardSpot(spot("DL1A2B", "K1"), 14025.0f));      // the callsign test still runs
  EXPECT_TRUE(DiscardSpot(spot("DL1ABC", "K1-@"), 14025.0f));
  EXPECT_FALSE(DiscardSpot(spot("DL1ABC", "-#"), 14025.0f));     // two characters: no skimmer
}

TEST_F(PrefilterTest, BandsByFilterRow) {
  auto& o = Options();
  o.Enable = true;
  o.Band[17] = true;  // 4m
  o.Band[0] = true;   // unknown bands
  apply();
  EXPECT_TRUE(DiscardSpot(spot("DL1ABC", "K1", "4M"), 70200.0f));
  // 2190m is caught by row 0, the row for unknown bands, and not by a row of its own.
  EXPECT_TRUE(DiscardSpot(spot("DL1ABC", "K1", "2190m"), 137.0f));
  EXPECT_FALSE(DiscardSpot(spot("DL1ABC", "K1", "20M"), 14025.0f));
}

TEST_F(PrefilterTest, StationLocationAndEntityFromOverrideOrEntity) {
  // An override in KH6 while overrideContinent is set, else the callsign's own entity DL in region 5.
  struct Reference : UnlinkedEntityReference {
    // Mutable because the lookup is a const method but still has to count its calls.
    mutable int lookups = 0;
    QString overrideContinent;
    std::optional<OverrideEntity> findOverride(const QString& call, double when) const override {
      ++lookups;
      // The spot was built with dl1abc/p, so the callsign must be in upper case by the time it is
      // looked up.
      EXPECT_EQ(call, QStringLiteral("DL1ABC/P"));
      EXPECT_GT(when, 46000.0);
      // An empty continent means no override, which sends the caller on to origin() for the
      // callsign's own region and entity.
      if (overrideContinent.isEmpty()) return std::nullopt;
      return OverrideEntity{QStringLiteral("kh6"), overrideContinent};
    }
    StationOrigin origin(const QString&, const QString&) const override { return {5, QStringLiteral("dl")}; }
  } ref;
  Intake::SetEntityReference(&ref);
  const int& lookups = ref.lookups;
  QString& overrideContinent = ref.overrideContinent;
  const SpotQueueEntry s = spot("dl1abc/p");

  auto& o = Options();
  o.Enable = true;
  o.Band[1] = true;
  apply();
  EXPECT_FALSE(DiscardSpot(s, 14025.0f));
  EXPECT_EQ(lookups, 0);  // no location or entity filter: no lookup

  o.Cont[5] = true;  // EU
  apply();
  EXPECT_TRUE(PrefilterModule::GetPrefilterCont());
  EXPECT_TRUE(DiscardSpot(s, 14025.0f));
  overrideContinent = QStringLiteral("NA");
  // There is no apply() after this change, yet the next results depend on it: once the location
  // filter is active, DiscardSpot reads the region flags afresh.
  o.Cont[1] = o.Cont[2] = true;
  // Row 5 is still on, so this pass also shows that the override replaces the callsign's own
  // region and is not added to it.
  EXPECT_FALSE(DiscardSpot(s, 14025.0f));  // North America needs all three regions
  o.Cont[3] = true;
  EXPECT_TRUE(DiscardSpot(s, 14025.0f));
  overrideContinent = QStringLiteral("AN");
  // Rows 1, 2, 3 and 5 are on and none of them covers AN; the spot is caught once row 0 is set.
  EXPECT_FALSE(DiscardSpot(s, 14025.0f));
  o.Cont[0] = true;
  EXPECT_TRUE(DiscardSpot(s, 14025.0f));

  // With the regions cleared, only the entity filter can discard the spots that follow.
  o.Cont.fill(false);
  // The odd casing is deliberate: Kh6 must match the override's kh6. The slot does not matter
  // either, since DL is put into slot 0 further down and works the same way.
  o.DXCC[4] = QStringLiteral("Kh6");
  apply();
  EXPECT_FALSE(PrefilterModule::GetPrefilterCont());
  EXPECT_TRUE(PrefilterModule::GetPrefilterDXCC());
  EXPECT_TRUE(DiscardSpot(s, 14025.0f));  // the override's entity
  overrideContinent.clear();
  EXPECT_FALSE(DiscardSpot(s, 14025.0f));  // the callsign's own entity, DL
  o.DXCC[0] = QStringLiteral("DL");
  EXPECT_TRUE(DiscardSpot(s, 14025.0f));
}

// Both callsign and frequency must fit. 14099.8 and 14100.2 lie 0.2 from 14100 and are caught,
// while 14100.3 is not. W1AW passes on a beacon frequency, OH2B passes on 7000, and YV5B/B passes
// because the suffix makes it a different callsign.
TEST_F(PrefilterTest, BeaconsOfTheNCDXFNetwork) {
  auto& o = Options();
  o.Enable = o.NCDXFBeacons = true;
  apply();
  const struct {
    const char* call;
    float freq;
    bool discarded;
  } cases[] = {{"4U1UN", 14100.2f, true}, {"4u1un", 14099.8f, true}, {"4U1UN", 14100.3f, false},
               {"W1AW", 14100.1f, false},  {"YV5B", 28200.0f, true},  {"YV5B/B", 28200.0f, false},
               {"OH2B", 18110.0f, true},   {"OH2B", 7000.0f, false}};
  for (const auto& c : cases)
    EXPECT_EQ(DiscardSpot(spot(c.call), c.freq), c.discarded) << c.call << " " << c.freq;
}

TEST_F(PrefilterTest, StatusShowsWhetherPrefilteringIsActive) {
  struct StatusWindow : UnlinkedPrefilterStatusWindow {
    // Registers itself for as long as it lives, so the module is not left with a pointer to a
    // destroyed local when the test ends.
    StatusWindow() { Intake::SetPrefilterStatusWindow(this); }
    ~StatusWindow() override { Intake::SetPrefilterStatusWindow(nullptr); }
    QString caption;
    void setSpotStatusCaption(const QString& c) override { caption = c; }
  } window;
  QString& caption = window.caption;
  // Starts as true so that the first check, which expects false, proves that the signal arrived.
  bool labels = true;
  // As the connection's context object it ends the connection when it is destroyed. It is declared
  // after `labels`, so it goes first and the lambda cannot write to a variable that is gone.
  QObject listener;
  QObject::connect(&Intake::Events(), &IntakeEvents::prefilterStatusChanged, &listener, [&](bool shown) { labels = shown; });

  auto& o = Options();
  // An entity filter alone does not make filtering active; Enable must be on as well.
  o.DXCC[2] = QStringLiteral("F");
  apply();
  EXPECT_EQ(caption, QStringLiteral("Spot source status"));
  EXPECT_FALSE(labels);
  EXPECT_FALSE(PrefilterModule::GetPrefilterDXCC());
  o.Enable = true;
  apply();
  EXPECT_EQ(caption, QStringLiteral("Spot source status: pre-filtered"));
  EXPECT_TRUE(labels);
  o.DXCC[2].clear();
  o.IgnoreSkimmerSpot = o.SkimmersOnly = o.IgnoreDXSummitSpot = true;  // no part of the status
  apply();
  EXPECT_EQ(caption, QStringLiteral("Spot source status"));
  o.NCDXFBeacons = true;
  // While loading is set, apply() leaves the caption alone even though the beacon rule would now
  // change it. The same call takes effect once loading is over.
  PrefilterModule::SetLoading(true);
  apply();
  EXPECT_EQ(caption, QStringLiteral("Spot source status"));  // nothing while loading
  PrefilterModule::SetLoading(false);
  apply();
  EXPECT_TRUE(PrefilterModule::PrefilteringActive());
}

}  // namespace
