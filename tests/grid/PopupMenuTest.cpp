/*
 * Checks the grid's popup menu in two halves: the captions and enabled flags that PreparePopupMenu
 * derives from an entry, and what PopupCommands does when an item is run. Both depend on the
 * connected servers, the options and the sub-band table. Messages to other applications collect in
 * suite_.sent and requests to the rest of the program in neighbours_.asked, so the tests mostly
 * compare these two lists. Both lists keep growing until a test clears them.
 */
#include "common/LocaleInfo.h"
#include "grid/PopupCommands.h"
#include "grid/PopupMenu.h"
#include "support/GivenMainWindow.h"
#include "support/RecordingSuite.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include "support/standins/UnlinkedMainWindow.h"

namespace {

using namespace SpotDatabaseUI;
using testing_support::RecordingNeighbours;
using testing_support::RecordingSuite;

// A number as the grid gives it: in the run's separators.
QString local(const char* standard) { return LocaleInfo::ConvertLocaleNumericString(QString::fromLatin1(standard)); }

// Builds an entry with a fixed prefix, country, time and index, which come back in the expected
// texts, such as "history 42".
PopupSpotInfo popup(const char* call, const char* kHz, const char* mode, const char* band, const char* qsx = "",
                    const char* submode = "") {
  PopupSpotInfo p;
  p.callsign = call;
  p.frequency = local(kHz);
  p.mode = mode;
  p.band = band;
  p.qsx = local(qsx);
  p.submode = submode;
  p.dxccPrefix = "DL";
  p.dxccCountry = "Germany";
  p.lastTime = "2026-12-15 14:07";
  p.index = "42";
  p.indexNumber = 42;
  return p;
}

class PopupMenu : public ::testing::Test {
 protected:
  // The table holds a sub-band for FT8 on 20m alone, so an FT4 spot on the same frequencies counts
  // as outside unless a test adds one.
  PopupMenu() { table_.SetBaseUpperFreq("FT8", "20m", 14074, 14077); }
  // Takes the entry by reference because preparing the menu can change it: with the split option
  // off, its QSX is emptied.
  PopupMenuState prepare(PopupSpotInfo& p) { return PreparePopupMenu(p, suite_, options_, table_); }
  testing_support::TempHome home_;
  RecordingSuite suite_;
  RecordingNeighbours neighbours_;
  ActivationOptions options_;
  BrindleModule::TolvarBaseFreq table_;
};

TEST_F(PopupMenu, QSYCaptionsFollowSplitOptionSubmodeAndWeakSignalTarget) {
  struct Case {
    const char *name, *kHz, *mode, *band, *qsx, *submode;
    bool xcvrSplit;
    const char *qsy, *simplex, *qsxAfter;
    bool simplexEnabled;
  };
  // In a sub-band the caption names its base, 14074 for 14075.3. Outside, an odd kHz goes one
  // down, 14081 to 14080, and on an unknown band the fraction is dropped, 14075.8 to 14075. A
  // weak-signal entry keeps its QSX of 14080, yet the simplex item stays disabled and the caption
  // leaves the QSX out.
  const Case cases[] = {
      {"split applies", "14025", "CW", "20m", "14030", "", true, "QSY to 14025 with QSX 14030 in CW for DL1AB",
       "QSY to 14025 in CW for DL1AB", "14030", true},
      {"split off", "14025", "CW", "20m", "14030", "", false, "QSY to 14025 in CW for DL1AB", "QSY simplex", "", false},
      {"submode", "14250", "SSB", "20m", "", "USB", true, "QSY to 14250 in SSB-USB for DL1AB", "QSY simplex", "", false},
      {"weak signal in a sub-band", "14075.3", "FT8", "20m", "14080", "", true, "QSY to 14074 in FT8 for DL1AB", "QSY simplex",
       "14080", false},
      {"weak signal outside, odd kHz", "14081", "FT8", "20m", "", "", true, "QSY to 14080 in FT8 for DL1AB", "QSY simplex", "",
       false},
      {"weak signal, band unknown", "14075.8", "FT8", "oops", "", "", true, "QSY to 14075 in FT8 for DL1AB", "QSY simplex", "",
       false},
  };
  suite_.connected = {kXcvrControlServer};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options_.xcvrSplit = c.xcvrSplit;
    PopupSpotInfo p = popup("DL1AB", c.kHz, c.mode, c.band, c.qsx, c.submode);
    const PopupMenuState s = prepare(p);
    EXPECT_EQ(s.captions["popQSY"], c.qsy);
    EXPECT_EQ(s.captions["popQSYsimplex"], c.simplex);
    EXPECT_EQ(s.qsySimplexEnabled, c.simplexEnabled);
    EXPECT_EQ(p.qsx, c.qsxAfter);
  }
}

// A sub-band's base frequency with a fraction is written as the grid's
// captions write frequencies, in the locale's decimal separator.
TEST_F(PopupMenu, AWeakSignalTargetIsWrittenInTheLocalesForm) {
  table_.SetBaseUpperFreq("FT4", "20m", 14080.5, 14083);
  // 14081.2 lies between 14080.5 and 14083, so the target is the base 14080.5 with its fraction
  // kept.
  PopupSpotInfo p = popup("DL1AB", "14081.2", "FT4", "20m");
  EXPECT_EQ(prepare(p).captions["popQSY"], "QSY to " + local("14080.5") + " in FT4 for DL1AB");
}

TEST_F(PopupMenu, CaptionsNameTheEntryAndTheConnectedLookups) {
  // The leading blank must be gone from the captions, which are compared with the bare number.
  PopupSpotInfo p = popup("DL1AB", " 14025.5", "CW", "20m");
  p.hidden = "Y";
  EXPECT_EQ(prepare(p).captions["popLookup"], "Lookup DL1AB");
  // Each connected lookup server adds its own words to the brackets; with none of them the
  // brackets are left out.
  suite_.connected = {kQSLInfoServer};
  EXPECT_EQ(prepare(p).captions["popLookup"], "Lookup DL1AB (QSL info)");
  suite_.connected = {kLogServer, kOrliskServer, kQSLInfoServer};
  const PopupMenuState s = prepare(p);
  EXPECT_EQ(s.captions["popLookup"], "Lookup DL1AB (prev QSOs, DX info, QSL info)");
  EXPECT_EQ(s.captions["popHide"], "Un-hide DL1AB on " + local("14025.5") + " in CW");
  EXPECT_EQ(s.captions["popDelete"], "Delete the Entry for DL1AB on " + local("14025.5") + " in CW");
  EXPECT_EQ(s.captions["popDisplayNear"], "Display entries near " + local("14025.5"));
  EXPECT_EQ(s.captions["popIgnoreUntil"], "Ignore future spots of DL1AB until ...");
  p.hidden = "N";
  EXPECT_EQ(prepare(p).captions["popHide"], "Hide DL1AB on " + local("14025.5") + " in CW");
}

TEST_F(PopupMenu, SNRPredictionOnlyBetween2And30MHzWithTheOptionAndPropagation) {
  options_.enableSNRPrediction = true;
  suite_.connected = {kPropagationServer};
  // Both limits belong to the range: 2000 and 30000 kHz are enabled, and a tenth of a kHz beyond
  // either is not. The band is 20m in each case, so the frequency alone decides.
  for (const auto& [kHz, enabled] : {std::pair{"2000", true}, {"30000", true}, {"1999.9", false}, {"30000.1", false}}) {
    PopupSpotInfo p = popup("DL1AB", kHz, "CW", "20m");
    EXPECT_EQ(prepare(p).predictSNREnabled, enabled) << kHz;
  }
  // The propagation server is still connected, so here the option alone disables the item.
  options_.enableSNRPrediction = false;
  PopupSpotInfo p = popup("DL1AB", "14025", "CW", "20m");
  EXPECT_FALSE(prepare(p).predictSNREnabled);
}

TEST_F(PopupMenu, ClipboardLineWithAndWithoutQSX) {
  // The blanks around the frequency are dropped, and the bracket with the QSX appears only when
  // there is one.
  EXPECT_EQ(ClipboardLine(popup("DL1AB", " 14025 ", "CW", "20m", "14030")),
            "DL1AB on 14025 (QSX 14030) in CW at 2026-12-15 14:07Z (DL: Germany)");
  EXPECT_EQ(ClipboardLine(popup("DL1AB", "14025", "CW", "20m")), "DL1AB on 14025 in CW at 2026-12-15 14:07Z (DL: Germany)");
}

TEST_F(PopupMenu, PopQSYTunesServesOrUsesTheSubBandAndAlwaysPushesTheHistory) {
  PopupCommands commands(suite_, neighbours_, table_);
  struct Case {
    const char *name, *kHz, *mode, *band, *qsx;
    bool xcvr, keyboard;
    QStringList sent;
  };
  // FT4 has no sub-band here, so its cases follow the rule for outside: 14075.0 and 14074.6 both
  // give 14074, and the even 14076 stays. On an unknown band this command rounds, 14074.6 to
  // 14075, whereas the menu caption drops the fraction.
  const Case cases[] = {
      {"QSY with split", "14025", "CW", "20m", "14030", true, false, {"xcvrfreqmode 14025 CW", "split 14030"}},
      {"simplex", "14025", "CW", "20m", "", true, false, {"xcvrfreqmode 14025 CW"}},
      {"HFSK served as RTTY, rotate 0", "14080", "HFSK", "20m", "", true, true, {"setscnewentry DL1AB 14080 HFSK RTTY 0", "Activate"}},
      {"weak signal outside, 14075.0", "14075.0", "FT4", "20m", "", true, false, {"xcvrfreqmode 14074 PKT-R"}},
      {"weak signal outside, 14076", "14076", "FT4", "20m", "", true, false, {"xcvrfreqmode 14076 PKT-R"}},
      {"weak signal outside, 14074.6", "14074.6", "FT4", "20m", "", true, false, {"xcvrfreqmode 14074 PKT-R"}},
      {"weak signal unknown band rounds", "14074.6", "FT8", "what", "", true, false, {"xcvrfreqmode 14075 PKT-R"}},
      {"weak signal, no transceiver control", "14075", "FT8", "20m", "", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    suite_.sent.clear();
    neighbours_.asked.clear();
    // The set is built anew for each case, because a missing server is part of what is tested:
    // without transceiver control nothing is sent.
    suite_.connected.clear();
    if (c.xcvr) suite_.connected << kXcvrControlServer;
    if (c.keyboard) suite_.connected << kModeServer;
    PopupSpotInfo p = popup("DL1AB", c.kHz, c.mode, c.band, c.qsx);
    commands.DoPopQSY(p, p.qsx, options_);
    EXPECT_EQ(suite_.sent, c.sent);
    // The history request must come in each case, even in the last, where nothing was sent.
    EXPECT_EQ(neighbours_.asked, QStringList{"history 42"});
  }
}

TEST_F(PopupMenu, CommandsWithoutTheDatabase) {
  UnlinkedMainWindow window;
  testing_support::GivenMainWindow given{window};
  PopupCommands commands(suite_, neighbours_, table_);
  suite_.connectAll();
  PopupSpotInfo p = popup("DL1AB", "14025", "CW", "20m");
  p.dxGrid = "JO62";
  p.cumulative = "1407 DL2XY: CQ";
  for (const char* item : {"popShortpath", "popPredictLong", "popLookup", "popQSYNoModeChange", "popDisplayNotes",
                           "PopFilterPrefix", "popOveride"})
    EXPECT_TRUE(commands.run(item, p, options_)) << item;
  // One list for the whole loop, in the order of the items. The first three messages come from
  // popShortpath and the next three from popPredictLong. popLookup sends four, from "activate" to
  // "getqslinfo", and popQSYNoModeChange the last. The remaining items send nothing and show up in
  // neighbours_.asked or in the log.
  EXPECT_EQ(suite_.sent, (QStringList{"prefixlookup DL1AB DL", "position JO62||", "rotatesp", "prefixlookup DL1AB DL",
                                      "position JO62||", "predlp 14025 CW activate", "activate", "filterlog DL1AB",
                                      "lookup DL1AB", "getqslinfo DL1AB", "qsy 14025"}));
  EXPECT_EQ(neighbours_.asked, (QStringList{"notes Spots of DL1AB near 14025 in CW: 1407 DL2XY: CQ", "filter DL"}));
  EXPECT_TRUE(home_.readLog().contains("An Override Database has not yet been created"));
  // Without an override database popOveride only wrote to the log in the loop above; with this
  // flag set it sends its message.
  neighbours_.overrides = true;
  commands.run("popOveride", p, options_);
  EXPECT_EQ(suite_.sent.last(), "createoverride DL1AB");
  // False tells the caller that run() did not handle the item.
  EXPECT_FALSE(commands.run("popClipboard", p, options_));
}

// The commands that speak only to siblings and windows, each on its main path.
TEST_F(PopupMenu, EachSiblingAndWindowCommandReachesItsReceiver) {
  struct ScrollingWindow : UnlinkedMainWindow {
    QStringList calls;
    void enableAutoScroll() override { calls << "autoscroll"; }
  } window;
  testing_support::GivenMainWindow given{window};
  suite_.connectAll();
  const struct {
    const char* item;
    QStringList sent, asked;
  } cases[] = {
      {"popLongpath", {"prefixlookup DL1AB DL", "position JO62|K-0001|", "rotatelp"}, {}},
      {"popPredict", {"prefixlookup DL1AB DL", "position JO62|K-0001|", "predsp 14025 CW activate"}, {}},
      {"popDisplayAward", {}, {"award DL1AB"}},
      {"PopFilterCall", {}, {"filter DL1AB"}},
  };
  for (const auto& c : cases) {
    // Cleared for each item, so a row of the table lists all that its command does.
    suite_.sent.clear();
    neighbours_.asked.clear();
    PopupSpotInfo p = popup("DL1AB", "14025", "CW", "20m");
    p.dxGrid = "JO62";
    // The reference fills the second part of the position message: JO62|K-0001| here, against
    // JO62|| in the test above, where it is empty.
    p.pota = "K-0001";
    PopupCommands commands(suite_, neighbours_, table_);
    EXPECT_TRUE(commands.run(c.item, p, options_)) << c.item;
    EXPECT_EQ(suite_.sent, c.sent) << c.item;
    EXPECT_EQ(neighbours_.asked, c.asked) << c.item;
  }
  // Enable Autoscroll does what the window's newest-end button does.
  PopupSpotInfo p = popup("DL1AB", "14025", "CW", "20m");
  PopupCommands(suite_, neighbours_, table_).run("popEnableAutoScroll", p, options_);
  // This item goes to the main window itself and not through the suite or the neighbours, which is
  // why the test needs a window that records calls.
  EXPECT_EQ(window.calls, QStringList{"autoscroll"});
}

}  // namespace
