/*
 * Feeds spots to recording one at a time and checks what it sends out: entity plots, automatic
 * lookups, autoscroll, bridge colours and bandspread entries. record() stores a spot, the signals
 * collect in told_ and the scroll calls in autoScroll_, and the tests then read these. Both keep
 * growing during a test, so an expected size counts what all spots so far have caused;
 * BandspreadTest instead empties told_ before each spot in spread(). The order of the spots
 * matters, because a later one is judged against the entry an earlier one left.
 */
#include "PassTestsFixture.h"

#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/SQLFilterMacros.h"

using namespace recording_testing;

class NotifyTest : public DisplayFilterTest {};

// A plot is due for a new entry, a changed frequency, or a long enough gap between spot and entry
// in either direction: 3 minutes is quiet, 6 ahead or 8 behind is not. The steps build on one
// another. 1159Z is 6 minutes on because the unplotted 1153Z spot still moved the entry's time,
// and 1157Z is 3 minutes behind because the late 1152Z spot left the entry at 1200Z.
TEST_F(NotifyTest, TheEntityLookupHearsOfNewEntriesAndOfEntriesThatMoved) {
  struct Step {
    const char* call;
    const char* freq;
    const char* time;
    bool plot;
  } steps[] = {{"DL1ABC", "14010", "1150Z", true},   // new
               {"dl1abc", "14010", "1153Z", false},  // 3 minutes on, same frequency
               {"DL1ABC", "14010", "1159Z", true},   // 6 minutes on
               {"DL1ABC", "14010.1", "1200Z", true},
               {"DL1ABC", "14010.1", "1152Z", true},    // a late spot, 8 minutes behind the entry
               {"DL1ABC", "14010.1", "1157Z", false}};  // 3 minutes behind
  // The total after the previous step. told_ is not cleared in this loop, so a step is judged by
  // whether the list grew by one.
  int plots = 0;
  for (const Step& s : steps) {
    // The time doubles as the notes, so the notes differ at each step. The quiet 1153Z step
    // thereby shows that changed notes alone bring no plot.
    ASSERT_NE(record(Spot(QLatin1String(s.call), QLatin1String(s.freq), QLatin1String(s.time), QLatin1String(s.time))),
              RecordOutcome::Failed);
    const auto& sentPlots = told_.plots;
    EXPECT_EQ(sentPlots.size(), plots + (s.plot ? 1 : 0)) << s.time;
    plots = sentPlots.size();
    if (!s.plot) continue;
    const SpotPlot& p = sentPlots.last();
    EXPECT_EQ(p.where.call, QLatin1String(s.call));
    EXPECT_EQ(p.where.freq, LocaleInfo::ConvertLocaleNumericString(QLatin1String(s.freq)));  // as the queue handed it
    EXPECT_EQ(p.where.prefix, QStringLiteral("DL"));
    EXPECT_EQ(p.where.index, 1);
    EXPECT_EQ(p.spotter, QStringLiteral("W3LPL"));
  }
  // The lower-case call, the moved frequency and the late spots all ended in the one entry.
  EXPECT_EQ(entries().size(), 1);
}

TEST_F(NotifyTest, TheAutomaticLookupAsksOnlyForNewEntriesTheDisplayShows) {
  SpotQueueEntry s = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1158Z"), QStringLiteral("JO62"));
  record(s);
  EXPECT_TRUE(told_.prefixLookups.isEmpty());  // the option is off
  option(OptionKeys::AutoOrliskLookup, "1");
  // With this box set the display shows LotW members alone, so the new F5XX entry is hidden and
  // asks for nothing, although the option is now on.
  FilterWindows::Panel().SetLotWFilterCheck(true);
  record(Spot(QStringLiteral("F5XX"), QStringLiteral("7010")));
  EXPECT_TRUE(told_.prefixLookups.isEmpty());  // hidden by the LotW box
  FilterWindows::Panel().SetLotWFilterCheck(false);
  record(Spot(QStringLiteral("G4ABC"), QStringLiteral("3510")));
  // The same call and frequency a minute later updates G4ABC's entry instead of adding one, so the
  // number of lookups stays at one.
  record(Spot(QStringLiteral("G4ABC"), QStringLiteral("3510"), QStringLiteral("1159Z"), QStringLiteral("x")));
  const auto& lookups = told_.prefixLookups;
  ASSERT_EQ(lookups.size(), 1);
  EXPECT_EQ(lookups[0].first, QStringLiteral("G4ABC"));
  EXPECT_EQ(lookups[0].second, QStringLiteral("G"));
  EXPECT_EQ(told_.bestPositions.size(), 1);
}

TEST_F(NotifyTest, TheDisplayScrollsToANewlyNeededEntryItShows) {
  option(OptionKeys::AutoscrollOnNewNeed, "1");
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010")));  // not needed without a log
  EXPECT_TRUE(autoScroll_.isEmpty());
  option(OptionKeys::SeekEverything, "1");
  FilterWindows::Mode().SetCheck(4, false);
  record(Spot(QStringLiteral("F5XX"), QStringLiteral("7010")));  // needed, but CW is not shown
  EXPECT_TRUE(autoScroll_.isEmpty());
  FilterWindows::Mode().SetCheck(4, true);
  record(Spot(QStringLiteral("G4ABC"), QStringLiteral("3510"), QStringLiteral("1158Z")));
  // The list holds the argument of each setAutoScrollEnabled call, so this means exactly one call,
  // with true, and it came from the G4ABC spot.
  EXPECT_EQ(autoScroll_, QList<bool>{true});
  // A later spot that leaves the need letters as they were does not scroll again.
  record(Spot(QStringLiteral("G4ABC"), QStringLiteral("3510"), QStringLiteral("1159Z"), QStringLiteral("x")));
  EXPECT_EQ(autoScroll_.size(), 1);
  option(OptionKeys::AutoscrollOnNewNeed, "0");
  // SeekEverything is still on and CW is shown again, so the option just switched off is what
  // holds the scroll back.
  record(Spot(QStringLiteral("JA1XYZ"), QStringLiteral("21010")));
  EXPECT_EQ(autoScroll_.size(), 1);
}

TEST_F(NotifyTest, OnlyWSJTXSpotsPushTheirColoursToTheBridge) {
  SpotQueueEntry ft8 = Spot(QStringLiteral("JA1XYZ"), QStringLiteral("14074"), QStringLiteral("1158Z"), {}, QStringLiteral("FT8"));
  ft8.Net = QStringLiteral("WSJTX");
  record(ft8);
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010")));
  ft8.SpotTime = QStringLiteral("1159Z");
  // The repeat pushes its colours again, although it has the same call and frequency. With nothing
  // from the DL1ABC spot, that makes two.
  record(ft8);
  const auto& colours = told_.colours;
  ASSERT_EQ(colours.size(), 2);
  EXPECT_EQ(colours[0].callsign, QStringLiteral("JA1XYZ"));
  EXPECT_EQ(colours[0].band, QStringLiteral("20M"));
  EXPECT_EQ(colours[0].need, 2);
}

class BandspreadTest : public DisplayFilterTest {
 protected:
  void SetUp() override {
    DisplayFilterTest::SetUp();
    // Recording keeps using this object, so a test can change controller_ between two spots and
    // the next spot sees the new values.
    SpotRecording::SetBandspreadController(&controller_);
  }
  // The kind sent for this spot, "" for none.
  QString spread(SpotQueueEntry s) {
    // Emptying the collector first ties whatever is found afterwards to this spot alone.
    told_.clear();
    EXPECT_NE(record(std::move(s)), RecordOutcome::Failed);
    const auto& all = told_.bandspread;
    EXPECT_LE(all.size(), 1);
    // A copy, because the list is cleared on the next call. When nothing was sent it is a default
    // entry, so last_ never shows an earlier spot's values.
    last_ = all.isEmpty() ? BandspreadEntry() : all.front();
    if (all.isEmpty()) return {};
    return last_.isNew ? QStringLiteral("New") : QStringLiteral("Update");
  }
  static SpotQueueEntry at(const char* call, const char* freq, const char* time, const char* notes = "",
                           const char* net = "DXC") {
    SpotQueueEntry s = Spot(QLatin1String(call), QLatin1String(freq), QLatin1String(time), QLatin1String(notes));
    s.Net = QLatin1String(net);
    // Only a frequency starting with 7 has its band replaced. The others keep the band Spot gave
    // them, which the 14 MHz steps need to match the controller's 20M.
    if (QLatin1String(freq).startsWith(QLatin1Char('7'))) s.Band = QStringLiteral("40M");
    return s;
  }
  // The controller on 20m.
  struct Controller : BandspreadController {
    bool enabled() const override { return on; }
    QString transceiverBand() const override { return QStringLiteral("20M"); }
    QString filter() const override { return spreadFilter; }
    bool on = true;
    QString spreadFilter = QStringLiteral("0");
  } controller_;
  // Short names for the controller's own fields: writing to enabled_ or filter_ changes what
  // enabled() and filter() return at the next spot.
  bool& enabled_ = controller_.on;
  QString& filter_ = controller_.spreadFilter;
  BandspreadEntry last_;
};

TEST_F(BandspreadTest, AnEntryGoesOutWhenItIsNewOrChangesWhatTheControllerShows) {
  struct Step {
    SpotQueueEntry spot;
    const char* kind;
  } steps[] = {
      {at("DL1ABC", "14010", "1150Z"), "New"},
      {at("DL1ABC", "14010", "1152Z"), ""},               // same frequency, within 5 minutes, no notes
      {at("DL1ABC", "14010", "1153Z", "up 2"), "Update"},  // notes
      {at("DL1ABC", "14010.5", "1154Z"), "Update"},        // moved
      {at("DL1ABC", "14010.5", "1155Z", "", "LOCAL"), "Update"},  // just became local
      {at("DL1ABC", "14010.5", "1156Z", "", "LOCAL"), ""},        // already local
      {at("F5XX", "7010", "1156Z"), ""},                  // another band, not needed
  };
  for (Step& s : steps) EXPECT_EQ(spread(s.spot), QLatin1String(s.kind)) << s.spot.SpotTime.toStdString();
  // The notes change, so the entry goes out again and last_ can be checked field by field. This
  // spot has the default net, which is why local is false although earlier LOCAL spots had reached
  // the same entry.
  spread(at("DL1ABC", "14010.5", "1157Z", "qsx"));
  EXPECT_EQ(last_.where.call, QStringLiteral("DL1ABC"));
  EXPECT_EQ(last_.notes, QStringLiteral("qsx"));
  EXPECT_EQ(last_.where.origin, QStringLiteral("NAE"));
  EXPECT_EQ(last_.where.index, 1);
  EXPECT_EQ(last_.lotw, QStringLiteral("N"));
  EXPECT_FALSE(last_.local);  // this spot came by the cluster

  option(OptionKeys::SeekEverything, "1");  // needed on any band
  // 7020 puts the spot on 40M while the transceiver is on 20M. The F5XX spot was held back for
  // that; here the need overrides the band.
  EXPECT_EQ(spread(at("G4ABC", "7020", "1158Z")), QStringLiteral("New"));
  EXPECT_EQ(last_.need, 0);  // an unworked entity, as the controller counts
  // The next spot is new and on the transceiver's band, so it would go out if the controller were
  // enabled.
  enabled_ = false;
  EXPECT_EQ(spread(at("JA1XYZ", "14020", "1158Z")), QString());
}

TEST_F(BandspreadTest, TheDisplayFilterOrTheControllersOwnDecides) {
  Jet::Recordset& spots = SpotDatabaseModule::SpotRecordset();
  filter_ = QStringLiteral("1");
  EXPECT_EQ(spread(at("DL1ABC", "14010", "1150Z")), QStringLiteral("New"));  // no display filter
  // With filter "1" the filter of the spot recordset decides. F5XX is a CW spot, so 'SSB' keeps it
  // back, while the CW and 20M filter below lets G4ABC through.
  spots.SetFilter(QStringLiteral("Mode = 'SSB'"));
  EXPECT_EQ(spread(at("F5XX", "14011", "1150Z")), QString());
  spots.SetFilter(QStringLiteral("Mode = 'CW' AND Band = '20M'"));
  EXPECT_EQ(spread(at("G4ABC", "14012", "1150Z")), QStringLiteral("New"));

  // With filter "2" the controller's own SQL decides and the display filter, still set, has no
  // say: W1AW matches the display filter but not the callsign.
  filter_ = QStringLiteral("2");
  SpotDatabaseModule::SetBandspreadFilterExpandedSQL(QStringLiteral("Callsign = 'JA1XYZ'"));
  EXPECT_EQ(spread(at("W1AW", "14013", "1150Z")), QString());  // the display filter would show it
  EXPECT_EQ(spread(at("JA1XYZ", "14014", "1150Z")), QStringLiteral("New"));
  // The last would select the W1AW entry for the JA1XYZ one, were it pasted into the entry's test.
  const char* refused[][2] = {{"Callsign = = 'x'", "1151Z"},
                              {"1=1); DELETE FROM Spots; --", "1152Z"},
                              {"Callsign = 'W1AW') OR (Callsign = 'W1AW'", "1153Z"}};
  // Each text must count as not passing. The first is malformed, the second would end the
  // statement and start a DELETE, and the third closes a bracket early and opens another, so that
  // it stays balanced while turning the test into an OR.
  for (const auto& [sql, time] : refused) {
    SpotDatabaseModule::SetBandspreadFilterExpandedSQL(QLatin1String(sql));
    EXPECT_EQ(spread(at("JA1XYZ", "14014", time, "again")), QString()) << sql;
  }
  // DL1ABC, F5XX, G4ABC, W1AW and JA1XYZ: nothing was deleted, and the spots kept from the
  // bandspread were still recorded.
  EXPECT_EQ(entries().size(), 5);
  // The bandspread test must leave the recordset's filter as it found it, and a refused text must
  // not open an error window.
  EXPECT_EQ(spots.Filter(), QStringLiteral("Mode = 'CW' AND Band = '20M'"));
  EXPECT_TRUE(errorWindows_.isEmpty());
}

TEST_F(BandspreadTest, WhileDebuggingANewEntrySaysWhatDecidedItsBandspread) {
  // Has to come before the spot, since the lines are written while it is being recorded.
  Common::SetDebug(true);
  EXPECT_EQ(spread(at("DL1ABC", "14010", "1150Z")), QStringLiteral("New"));
  const QString lines = log();
  EXPECT_TRUE(lines.contains(QStringLiteral("SpotDatabaseModule.AppendSpot: BandSpreadEnabled = True, XcvrBand = 20M, "
                                            "RA_NeedCategory = 2")));
  EXPECT_TRUE(lines.contains(QStringLiteral("RA_SpotPassesMOCLEFilters = True, RA_SpotPassesBandFilter = True, "
                                            "RA_SpotPassesOptionalFilter = True, DDEClient.BandSpreadFilter.Text = 0")));
  EXPECT_TRUE(lines.contains(QStringLiteral("new Spot Database Entry updating unfiltered Bandspread")));
}
