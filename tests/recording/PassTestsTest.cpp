/*
 * Checks the tests that decide whether an entry is shown: the mode, origin, continent and
 * membership boxes, the band test, and the quick filter. Most cases call the pass functions
 * directly with a PendingEntry built by Entry(), after setting the filter windows to the state
 * under test. The last two tests also go through record(), to show that a failing filter does not
 * stop recording and that a new entry stores its band's limit and time window state. The fixture
 * starts with everything shown, so a case has to clear or set just what it is about.
 */
#include "PassTestsFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "recording/SpotRecordingContext.h"
#include "platform/RuntimeError.h"
#include "reference/BandTables.h"

using namespace recording_testing;
using SpotDatabaseModule::Field;
using SpotDatabaseModule::PendingEntry;

namespace {

// The same numbers serve as arguments of PassesMOCLEFilters and as box indexes for SetCheck, so
// both sides of a case must use the same constant.
const std::int16_t kCW = 4, kNAE = 1, kEU = 3;

// A pending entry with the named fields set.
PendingEntry Entry(std::initializer_list<std::pair<const char*, QVariant>> fields) {
  PendingEntry e;
  e.Clear(true);
  // Fields not named stay as Clear left them, which the cases built with Entry({}) rely on.
  for (const auto& [name, value] : fields) e.Set(SpotDatabaseModule::SpotFieldIndex(QLatin1String(name)), value);
  return e;
}

}  // namespace

class PassTests : public DisplayFilterTest {};

// One box is cleared at a time and set again before the next, so a refusal can come from that box
// alone. Mode 1 still passing while CW is cleared shows that the entry's own mode is what is
// looked up.
TEST_F(PassTests, ModeOriginContinentAndMembershipBoxesEachDecide) {
  using SpotDatabaseModule::PassesMOCLEFilters;
  EXPECT_TRUE(PassesMOCLEFilters(kCW, kNAE, kEU, false, false));
  FilterWindows::Mode().SetCheck(kCW, false);
  EXPECT_FALSE(PassesMOCLEFilters(kCW, kNAE, kEU, false, false));
  EXPECT_TRUE(PassesMOCLEFilters(1, kNAE, kEU, false, false));
  FilterWindows::Mode().SetCheck(kCW, true);
  FilterWindows::Origin().SetCheck(kNAE, false);
  EXPECT_FALSE(PassesMOCLEFilters(kCW, kNAE, kEU, false, false));
  FilterWindows::Origin().SetCheck(kNAE, true);
  FilterWindows::Cont().SetCheck(kEU, false);
  EXPECT_FALSE(PassesMOCLEFilters(kCW, kNAE, kEU, false, false));
  FilterWindows::Cont().SetCheck(kEU, true);

  struct Case {
    bool lotwBox, eqslBox, lotw, eqsl, passes;
  } cases[] = {{true, false, false, false, false}, {true, false, true, false, true}, {false, true, true, false, false},
               {false, true, false, true, true},   {true, true, true, true, true}};
  // A set box demands that membership and a clear one asks nothing: with the eQSL box alone, a
  // LotW member fails and an eQSL member passes.
  for (const Case& c : cases) {
    FilterWindows::Panel().SetLotWFilterCheck(c.lotwBox);
    FilterWindows::Panel().SetEQSLFilterCheck(c.eqslBox);
    EXPECT_EQ(PassesMOCLEFilters(kCW, kNAE, kEU, c.lotw, c.eqsl), c.passes)
        << c.lotwBox << c.eqslBox << " member " << c.lotw << c.eqsl;
  }
  // An index no box stands for is not shown.
  EXPECT_FALSE(PassesMOCLEFilters(500, kNAE, kEU, true, true));
}

TEST_F(PassTests, TheBandTestAddsTheTimeWindowAndTheSpotterDistanceUnderAdvancedFiltering) {
  using SpotDatabaseModule::PassesBandFilter;
  const std::int16_t b20 = SpotDatabaseModule::BandFilterIndex(QStringLiteral("20M"));
  BandFilterUI& band = FilterWindows::Band();
  // ODX is the spotter's distance and OMDX the most allowed: 3000 exceeds 500, 400 does not.
  const PendingEntry far = Entry({{"ODX", 3000.0}, {"OMDX", 500.0}});
  const PendingEntry near = Entry({{"ODX", 400.0}, {"OMDX", 500.0}});
  const PendingEntry empty = Entry({});

  // Without advanced filtering the band's box alone decides, whatever the distance.
  EXPECT_TRUE(PassesBandFilter(far, b20));
  band.SetSpotCheck(b20, false);
  EXPECT_FALSE(PassesBandFilter(near, b20));
  // Advanced filtering adds conditions but does not replace the box: with the band cleared, even
  // the near entry still fails.
  band.SetAdvancedEnableCheck(true);
  EXPECT_FALSE(PassesBandFilter(near, b20));
  band.SetSpotCheck(b20, true);

  EXPECT_TRUE(PassesBandFilter(near, b20));
  EXPECT_FALSE(PassesBandFilter(far, b20));
  // Both distances are then 0, so this also shows that a distance equal to the maximum passes.
  EXPECT_TRUE(PassesBandFilter(empty, b20));  // unread distances count as 0
  // Lifts the distance limit alone; it is put back before the time window is tried, so that the
  // two are not mixed.
  band.SetIgnoreMaxOriginCheck(true);
  EXPECT_TRUE(PassesBandFilter(far, b20));
  band.SetIgnoreMaxOriginCheck(false);

  // The clock reads 12:00: a window of 00:00 to 01:00 excludes it.
  band.SetBandFilterStart(b20, QStringLiteral("0000"));
  band.SetBandFilterEnd(b20, QStringLiteral("0100"));
  EXPECT_FALSE(PassesBandFilter(near, b20));
  band.SetIgnoreStartEndCheck(true);
  EXPECT_TRUE(PassesBandFilter(near, b20));
  band.SetIgnoreStartEndCheck(false);
  // 00:00 to 13:00 contains 12:00, so the entry passes with the window in force again.
  band.SetBandFilterEnd(b20, QStringLiteral("1300"));
  EXPECT_TRUE(PassesBandFilter(near, b20));
}

TEST_F(PassTests, TheQuickFilterTestFollowsTheKindLastApplied) {
  int kind = 0;
  // The kind is read through the reference whenever the filter is tested, so assigning to kind in
  // the loop is enough to switch it.
  window_.quickFilterKind = [&] { return kind; };
  // Worked country but not this station, and an unworked mode that is not sought. Under kind 4 it
  // therefore fails with need mode "0" and passes with "1", where the unconfirmed country counts.
  const PendingEntry dl = Entry({{"Callsign", QStringLiteral("DL1ABC")},
                                 {"DXCCPrefix", QStringLiteral("DL")},
                                 {"Tags", QStringLiteral("<DXPED>,<IOTA-EU>")},
                                 {"CountryProgress", QStringLiteral("W")},
                                 {"CountryWorked", QStringLiteral("N")},
                                 {"BandProgress", QStringLiteral("F")},
                                 {"ModeProgress", QStringLiteral("U")},
                                 {"ModeSought", QStringLiteral("N")},
                                 {"BandSought", QStringLiteral("Y")}});
  // Its only need is a sought mode that is worked, though not with this station. That satisfies
  // kind 4 with need mode "1" but not kind 6, which looks past the mode. It has no callsign,
  // prefix or tags, so the text filters refuse it.
  const PendingEntry modeNeeded = Entry({{"CountryProgress", QStringLiteral("F")},
                                         {"ModeProgress", QStringLiteral("W")},
                                         {"ModeWorked", QStringLiteral("N")},
                                         {"ModeSought", QStringLiteral("Y")}});
  struct Case {
    int kind;
    const char* text;
    const char* needMode;  // 0 unworked, 1 unworked or unconfirmed
    bool dl, modeNeeded;
  } cases[] = {
      {0, "", "0", true, true},            // no quick filter
      {2, "14000-14100", "0", true, true},  // a frequency filter passes everything
      {1, "dl1abc", "0", true, false},      // upper-cased, compared whole
      {1, "DL1*", "0", false, false},       // no pattern matching
      {3, "DL", "0", true, false},
      {3, "DL1ABC", "0", false, false},     // the text itself is compared with the prefix
      {4, "", "0", false, false},           // an unsought unworked mode does not count
      {4, "", "1", true, true},             // worked, this station not: unconfirmed counts
      {6, "", "0", false, false},
      {6, "", "1", true, false},
      {7, "dxped", "0", true, false},       // a whole bracketed tag
      {7, "IOTA", "0", true, false},        // a tag's stem before "-"
      {7, "DX", "0", false, false},
  };
  for (const Case& c : cases) {
    kind = c.kind;
    SpotDatabaseModule::SetQuickFilterText(QLatin1String(c.text));
    // Set for each case, since the option would otherwise keep the previous case's value.
    option(OptionKeys::NeedFilterMode, QLatin1String(c.needMode));
    EXPECT_EQ(SpotDatabaseModule::PassesOptionalFilter(dl), c.dl) << c.kind << " " << c.text << " " << c.needMode;
    EXPECT_EQ(SpotDatabaseModule::PassesOptionalFilter(modeNeeded), c.modeNeeded) << c.kind << " " << c.text;
  }
}

TEST_F(PassTests, AFailingTestIsReportedAndFails) {
  // The error is raised inside the filter test itself, when it asks the main window for the kind.
  // PassesOptionalFilter must catch it, log it under its own name and answer false.
  window_.quickFilterKind = []() -> int {
    Common::Raise(Common::kOverflow);
    return 0;
  };
  EXPECT_FALSE(SpotDatabaseModule::PassesOptionalFilter(Entry({})));
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.PassesOptionalFilter")));
  // The recording goes on.
  EXPECT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"))), RecordOutcome::Appended);
}

TEST_F(PassTests, ANewEntryTakesItsBandsMaximumSpotterDistanceAndTimeWindowState) {
  const std::int16_t b20 = SpotDatabaseModule::BandFilterIndex(QStringLiteral("20M"));
  // A number in the box is taken as it is. An empty or non-numeric box gives a default in the
  // operator's unit: 24902 in miles or 40075 otherwise, about the same distance.
  struct Case {
    const char* box;
    bool miles;
    double omdx;
  } cases[] = {{"500", true, 500}, {"", true, 24902}, {"far", false, 40075}};
  MarylandStation station;
  SpotRecording::SetOperatorPosition(&station);
  for (const Case& c : cases) {
    // Without this the second case would find the first one's entry and update it, and record()
    // would not return Appended.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    FilterWindows::Band().SetMaxSpotterDist(b20, QLatin1String(c.box));
    station.miles = c.miles;
    ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"))), RecordOutcome::Appended);
    EXPECT_DOUBLE_EQ(only().value(QStringLiteral("OMDX")).toDouble(), c.omdx) << c.box;
    EXPECT_EQ(only().value(QStringLiteral("BFA")).toString(), QStringLiteral("Y"));
  }
  SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
  // The clock reads 12:00, outside this window, so the entry is stored with BFA "N". The state is
  // worked out even though advanced filtering is off here.
  FilterWindows::Band().SetBandFilterStart(b20, QStringLiteral("0000"));
  FilterWindows::Band().SetBandFilterEnd(b20, QStringLiteral("0100"));
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"))), RecordOutcome::Appended);
  EXPECT_EQ(only().value(QStringLiteral("BFA")).toString(), QStringLiteral("N"));
}
