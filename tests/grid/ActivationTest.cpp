/*
 * Checks what activating a spot sends to the neighbouring applications, as the exact messages that
 * a recording suite collects. A test sets the connected servers, the options and the fake bridge,
 * then passes a SelectedSpotInfo to SpotActivation through the fixture's activate(). Weak-signal
 * modes also use the sub-band table and may leave a deferred configure, which later frequency
 * reports release or the clock lets expire. The last two tests need no fixture: they check the
 * capture of a grid row and the search of the sub-band table.
 */
#include "intake/IntakeNeighbours.h"
#include "grid/SpotActivation.h"
#include "common/LocaleInfo.h"
#include "grid/WeakSignalBands.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "support/RecordingSuite.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include "support/standins/UnlinkedOutgoingSpotWindow.h"

namespace {

using namespace SpotDatabaseUI;
using testing_support::FakeBridge;
using testing_support::RecordingSuite;

// Asks the program for the logged form of a mode, so the expected messages do not depend on how
// that form is spelled.
QString GetModeLogEnumForTest(const char* mode) { return SpotDatabaseModule::GetModeLogEnum(mode); }

// Registers itself as the outgoing spot window for as long as it lives and keeps the last callsign
// given to the panel. The destructor unregisters it so that no pointer to a destroyed window stays
// behind.
struct PanelWindow : UnlinkedOutgoingSpotWindow {
  PanelWindow() { Intake::SetOutgoingSpotWindow(this); }
  ~PanelWindow() override { Intake::SetOutgoingSpotWindow(nullptr); }
  QString panel;
  void setPanelCallsign(const QString& call) override { panel = call; }
};

// A number as the grid gives it: in the run's separators.
QString local(const char* standard) { return LocaleInfo::ConvertLocaleNumericString(QString::fromLatin1(standard)); }

// Builds a spot as the grid would give it, with numbers in the run's separators. The prefix K and
// the grid FN42ab are fixed and come back in the expected lookup messages.
SelectedSpotInfo entry(const char* call, const char* kHz, const char* mode, const char* band, const char* qsx = "") {
  SelectedSpotInfo s;
  s.callsign = call;
  s.frequency = local(kHz);
  s.mode = mode;
  s.band = band;
  s.qsx = local(qsx);
  s.dxccPrefix = "K";
  s.dxGrid = "FN42ab";
  return s;
}

class Activation : public ::testing::Test {
 protected:
  // The clock is a lambda that reads now_ at each call, so a test moves time on by changing that
  // field.
  Activation() : activation_(suite_, bridge_, [this] { return now_; }) {
    // A spot in a sub-band is tuned to its base: FT8 at 14075.3 lies between 14074 and 14077 and
    // gives 14074.
    bridge_.table().SetBaseUpperFreq("FT8", "20m", 14074, 14077);
    bridge_.table().SetBaseUpperFreq("FT8", "40m", 7074, 7077);
  }
  // ActivateSpot changes the modifiers it is given, so their value after the call is kept for the
  // test. The result is everything in suite_.sent, not just what this call added; a test that
  // activates repeatedly clears the list first.
  QStringList activate(SelectedSpotInfo s, std::int16_t modifiers = 0) {
    activation_.ActivateSpot(s, modifiers, options_);
    modifiersAfter_ = modifiers;
    return suite_.sent;
  }
  testing_support::TempHome home_;
  PanelWindow window_;
  RecordingSuite suite_;
  FakeBridge bridge_;
  qint64 now_ = 1000;
  // Declared after the suite, the bridge and the clock value it works with, so they are built
  // before it and destroyed after it.
  SpotActivation activation_;
  ActivationOptions options_;
  std::int16_t modifiersAfter_ = -1;
};

TEST_F(Activation, OrdinaryModesTuneServeOrIconifyByFamily) {
  struct Case {
    const char *name, *mode, *kHz, *band, *qsx;
    bool keyboard, serviceBox, autoMinimize;
    QStringList expected;
  };
  const QString cw = GetModeLogEnumForTest("CW");
  // The logging application gets megahertz with the locale's decimal separator and no grouping.
  const auto mhz = [](const char* text) {
    return QString::fromLatin1(text).replace(u'.', LocaleInfo::GetLocaleDecimalSeparator());
  };
  // Tuned cases send the lookup, Iconify if asked for, the transceiver message, the split and the
  // log entry, in that order. Served cases send setscnewentry and Activate after the lookup
  // instead. The sideband follows the frequency, 7100 and 10000 giving LSB and 14200 USB, except
  // that 5357 on 60M is USB. Log entries carry megahertz with four decimals: 14025 becomes
  // 14.0250.
  const Case cases[] = {
      {"unserved CW with split", "CW", "14025", "20M", "14030", true, false, true,
       {"asyncprefixlookup W1AW K FN42ab", "Iconify", "xcvrfreqmode 14025 CW", "split 14030", "newentry W1AW " + mhz("14.0250") + " " + cw + " 0"}},
      {"CW at 1296 MHz", "CW", "1296200", "23CM", "", true, false, true,
       {"asyncprefixlookup W1AW K FN42ab", "Iconify", "xcvrfreqmode 1296200 CW", "newentry W1AW " + mhz("1296.2000") + " " + cw + " 0"}},
      {"served SSB", "SSB", "14200", "20M", "", true, true, false,
       {"asyncprefixlookup W1AW K FN42ab", "setscnewentry W1AW 14200 USB SSB 0", "Activate"}},
      {"SSB at 10000 kHz is LSB", "SSB", "10000", "30M", "", false, false, false,
       {"asyncprefixlookup W1AW K FN42ab", "xcvrfreqmode 10000 LSB", "newentry W1AW " + mhz("10.0000") + " " + GetModeLogEnumForTest("SSB") + " 0"}},
      {"SSB on 60m is USB", "SSB", "5357", "60M", "", false, false, false,
       {"asyncprefixlookup W1AW K FN42ab", "xcvrfreqmode 5357 USB", "newentry W1AW " + mhz("5.3570") + " " + GetModeLogEnumForTest("SSB") + " 0"}},
      {"SSB box ticked, keyboard away: tuned, not iconified", "SSB", "7100", "40M", "", false, true, true,
       {"asyncprefixlookup W1AW K FN42ab", "xcvrfreqmode 7100 LSB", "newentry W1AW " + mhz("7.1000") + " " + GetModeLogEnumForTest("SSB") + " 0"}},
      {"PSK without keyboard: digital mode option, logged as PSK31", "PSK", "14070", "20M", "", false, false, false,
       {"asyncprefixlookup W1AW K FN42ab", "xcvrfreqmode 14070 PKT", "newentry W1AW " + mhz("14.0700") + " " + GetModeLogEnumForTest("PSK31") + " 0"}},
      {"RTTY always served when the keyboard is there", "RTTY", "14085", "20M", "", true, false, false,
       {"asyncprefixlookup W1AW K FN42ab", "setscnewentry W1AW 14085 RTTY RTTY 0", "Activate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    suite_.sent.clear();
    suite_.connectAll();
    // All servers are connected first and the mode server alone is taken out, so the other
    // messages stay possible in each case.
    if (!c.keyboard) suite_.connected.remove(kModeServer);
    // Only the second and third slots follow the case. The RTTY case is therefore served although
    // its own service box is off.
    options_.serviceViaFK = {true, c.serviceBox, c.serviceBox, false, false};
    options_.autoMinimize = {false, c.autoMinimize, c.autoMinimize, false, false};
    // This option decides the transceiver mode of the PSK case: 4 gives PKT.
    options_.digiMode = 4;
    EXPECT_EQ(activate(entry("W1AW", c.kHz, c.mode, c.band, c.qsx)), c.expected);
    EXPECT_EQ(window_.panel, "W1AW");
    EXPECT_EQ(suite_.lastTolvarCall, "");
  }
}

TEST_F(Activation, ModifiersRotateAndShiftIsCleared) {
  struct Case {
    std::int16_t modifiers;
    QStringList tail;
  };
  // 2 turns to the short path and 4 to the long path, while both together, 6, turn nothing. 5 is 4
  // with the shift bit 1 added: it still gives rotatelp and comes back as 4.
  const Case cases[] = {{2, {"getqslinfo W1AW", "rotatesp"}}, {5, {"getqslinfo W1AW", "rotatelp"}}, {6, {"getqslinfo W1AW"}}};
  for (const Case& c : cases) {
    suite_.sent.clear();
    suite_.connected = {0, 2, 3};  // no logging application
    const QStringList sent = activate(entry("W1AW", "7025", "CW", "40M"), c.modifiers);
    // Leaves out the first two messages and compares the rest as a whole, so a stray rotate in the
    // third case would fail.
    EXPECT_EQ(sent.mid(2), c.tail) << c.modifiers;
    EXPECT_EQ(modifiersAfter_, c.modifiers & ~1);
  }
}

TEST_F(Activation, EmptyCallSendsNothingAndALookupAlreadySentIsNotRepeated) {
  suite_.connectAll();
  // A callsign made of blanks counts as empty.
  EXPECT_TRUE(activate(entry("  ", "7025", "CW", "40M")).isEmpty());
  EXPECT_EQ(suite_.lastTolvarCall, "unchanged");

  // Stands for a lookup already sent for this callsign. The activation skips its own lookup and
  // then clears the field, so the skip holds for one activation only.
  activation_.lastLookupCallsign = "W1AW";
  options_.xcvrSplit = false;
  const QStringList sent = activate(entry("W1AW", "7025", "CW", "40M", "7030"));
  EXPECT_FALSE(sent.join(' ').contains("prefixlookup"));
  EXPECT_FALSE(sent.join(' ').contains("split"));  // "Set Xcvr split" off
  EXPECT_TRUE(activation_.lastLookupCallsign.isEmpty());
}

TEST_F(Activation, WeakSignalEntryConfiguresTheDecodingInstanceBeforeTheQSY) {
  suite_.connectAll();
  bridge_.linked = true;
  bridge_.clients = {{true, "20M", "FT8", "K1ABC", 14074}};
  // The client is already on 20M in FT8, so it is configured at once, with the grid cut from
  // FN42ab to FN42. The modifier 2 adds the final rotatesp.
  EXPECT_EQ(activate(entry("W1AW", "14075.3", "FT8", "20M"), 2),
            (QStringList{"prefixlookup W1AW K", "position FN42ab||", "xcvrfreqmode 14074 PKT-R", "check W1AW<NC>",
                         "setfilterpanelcheckbox W1AW", "getqslinfo W1AW", "rotatesp"}));
  EXPECT_EQ(bridge_.configured, QStringList{"0 W1AW FT8 FN42"});
  EXPECT_EQ(suite_.lastTolvarCall, "W1AW");
  EXPECT_FALSE(suite_.sent.join(' ').contains("newentry"));
}

TEST_F(Activation, DeferredConfigureWaitsForTheFrequencyWithinAToleranceAndExpires) {
  suite_.connectAll();
  bridge_.linked = true;
  // The client is on 40M and the spot on 20M, so the transceiver message goes out now and the
  // configure waits until the client reports the new frequency.
  bridge_.clients = {{true, "40M", "FT8", "K1ABC", 7074}};
  bridge_.local = 0;
  activate(entry("W1AW", "14075.3", "FT8", "20M"));
  EXPECT_TRUE(bridge_.configured.isEmpty());
  EXPECT_TRUE(suite_.sent.contains("xcvrfreqmode 14074 PKT-R"));
  activation_.WSJTXClientFreqChange(1, 14074);      // another client
  activation_.WSJTXClientFreqChange(0, 14074.002);  // two hertz off
  EXPECT_TRUE(bridge_.configured.isEmpty());
  // This report is 0.0004 kHz off and accepted, whereas the one before was 0.002 kHz off and
  // refused; the tolerance lies between them.
  activation_.WSJTXClientFreqChange(0, 14074.0004);  // the report in Hz / 1000, rounded
  EXPECT_EQ(bridge_.configured, QStringList{"0 W1AW FT8 FN42"});
  EXPECT_FALSE(activation_.issueDeferred());

  bridge_.configured.clear();
  activate(entry("W1AW", "14075.3", "FT8", "20M"));
  // One millisecond past the limit. The matching report that follows must drop the waiting
  // request, not issue it.
  now_ += SpotActivation::kDeferredExpiryMs + 1;
  activation_.WSJTXClientFreqChange(0, 14074);
  EXPECT_TRUE(bridge_.configured.isEmpty());
  EXPECT_FALSE(activation_.issueDeferred());
}

TEST_F(Activation, WeakSignalTuningOutsideSubBandsUnknownBandAndNoClient) {
  struct Case {
    const char *kHz, *band;
    bool linked;
    QString qsy;
    QStringList configured;
  };
  // The unknown band XYZ differs in two more ways: no client is configured although the bridge is
  // linked, and the transceiver gets the mode FT8 and not PKT-R.
  const Case cases[] = {
      {"14081", "20M", true, "xcvrfreqmode 14080 PKT-R", {"0 W1AW FT8 FN42"}},    // odd whole kHz goes one down
      {"14080", "20M", true, "xcvrfreqmode 14080 PKT-R", {"0 W1AW FT8 FN42"}},    // even stays
      {"14074.9", "20M", false, "xcvrfreqmode 14074 PKT-R", {}},                 // in the sub-band, no bridge
      {"50313.7", "XYZ", true, "xcvrfreqmode 50313 FT8", {}},                     // band unknown: fraction dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kHz);
    suite_.sent.clear();
    bridge_.configured.clear();
    suite_.connectAll();
    bridge_.linked = c.linked;
    bridge_.clients = {{true, c.band, "FT8", "K1ABC", 14074}};
    activate(entry("W1AW", c.kHz, "FT8", c.band));
    EXPECT_TRUE(suite_.sent.contains(c.qsy)) << suite_.sent.join(" / ").toStdString();
    EXPECT_EQ(bridge_.configured, c.configured);
  }
  suite_.sent.clear();
  bridge_.linked = true;
  // A linked bridge without clients stops the tuning altogether, while the case above with no link
  // still tunes to 14074.
  bridge_.clients.clear();
  activate(entry("W1AW", "14075", "FT8", "20M"));
  EXPECT_FALSE(suite_.sent.join(' ').contains("xcvrfreqmode"));
}

TEST(SelectedSpot, CaptureTrimsTheBandDropsGroupingAndFollowsTheSplitOption) {
  testing_support::TempHome home;
  // The keys are field numbers of the grid: 2 gives the frequency, 9 the band, 18 the index and 30
  // the QSX. A field not in the hash reads as an empty string.
  QHash<int, QString> row{{0, "W1AW"}, {2, local("14,025.5")}, {9, " 20m "}, {30, local("14,030.0")}, {18, "7"}, {10, "CW"}};
  const FieldReader reader = [&](int f) { return row.value(f); };
  SelectedSpotInfo s;
  CaptureSelectedSpotInfo(s, 99, reader, true);
  EXPECT_EQ(s.bookmark, 99);
  EXPECT_EQ(s.frequency, local("14025.5"));
  EXPECT_EQ(s.qsx, local("14030.0"));
  EXPECT_EQ(s.band, "20M");
  EXPECT_EQ(s.index, "7");
  CaptureSelectedSpotInfo(s, 99, reader, false);
  // Split switched off gives the text "0", which differs from the empty QSX of a row that has
  // none.
  EXPECT_EQ(s.qsx, "0");
  row.remove(30);
  CaptureSelectedSpotInfo(s, 99, reader, true);
  EXPECT_EQ(s.qsx, "");
}

TEST(WeakSignalBands, QSYFrequencyScansSlotsInOrder) {
  testing_support::TempHome home;
  BrindleModule::TolvarBaseFreq table;
  table.SetBaseUpperFreq("FT8", "20m", 14074, 14077);
  table.SetBaseUpperFreq("FT8", "20m", 14090, 14093);
  const std::int16_t band20 = SpotDatabaseModule::BandNameFilterIndex("20m");
  struct Case {
    double kHz, expected;
  };
  // The base belongs to the sub-band and the upper frequency does not, so 14077 misses 14074 to
  // 14077. 14091 fails the first slot and is found in the second.
  for (const Case& c : {Case{14075.3, 14074}, Case{14077, -1}, Case{14073.9, -1}, Case{14080, -1}, Case{14091, 14090}})
    EXPECT_EQ(Tolvar_QSYFreq(table, c.kHz, band20, 0), c.expected) << c.kHz;
  EXPECT_EQ(Tolvar_QSYFreq(table, 14075, band20, 8), -1);  // FT4: empty first slot
  EXPECT_EQ(Tolvar_QSYFreq(table, 14075, band20, 13), -1);  // mode out of range, reported
  EXPECT_TRUE(home.readLog().contains("SpotDatabaseUI.Tolvar_QSYFreq"));
  // A sub-band below one already held takes its slot, and the log says which it replaced.
  table.SetBaseUpperFreq("FT8", "20m", 14071, 14073);
  EXPECT_EQ(Tolvar_QSYFreq(table, 14072, band20, 0), 14071);
  // 14075.3 gave 14074 before; its sub-band has been replaced by 14071 to 14073, so nothing
  // matches now.
  EXPECT_EQ(Tolvar_QSYFreq(table, 14075.3, band20, 0), -1);
  EXPECT_TRUE(home.readLog().contains("BrindleModule.SetBaseUpperFreq unexpected BaseFreq: 14071, UpperFreq = 14073, "
                                      "theMode = FT8, theBand = 20m, Tolvar_BaseFreq = 14074"))
      << home.readLog().toStdString();
  EXPECT_EQ(BrindleModule::TolvarModeIndex("Q65B"), 11);
  // Mode names are compared with their case, so the lower-case form is unknown.
  EXPECT_EQ(BrindleModule::TolvarModeIndex("ft8"), -1);
}

}  // namespace
