/*
 * Checks how FillAwardTracking turns one spot entry into the contents of the award tracking
 * window, a set of named controls with optional caption, colour, visibility and enabled state. A
 * test picks the tracked awards with Track, builds the entry's fields with Base, passes them
 * through Reader and inspects the returned view. Track and Seek have to come before the view is
 * filled, since they decide what goes into it. The last test goes through the timer handler
 * instead, which fills a view and shows it.
 */
#include "NeedTesting.h"

#include "mainwindow/AwardTracking.h"

using namespace need_testing;
using namespace SpotDatabaseUI;

namespace {

class AwardTracking : public NeedTest {
 protected:
  // Starts from a K1ABC entry on 20M CW in the United States. A field in extra replaces the
  // default of the same name or is added, so a Band of 60M moves the entry to that band and leaves
  // the rest alone.
  static Fields Base(Fields extra = {}) {
    Fields f{{QStringLiteral("Callsign"), QStringLiteral("K1ABC")}, {QStringLiteral("Band"), QStringLiteral("20M")},
             {QStringLiteral("Mode"), QStringLiteral("CW")}, {QStringLiteral("DXCCCountry"), QStringLiteral("United States")},
             {QStringLiteral("DXCCPrefix"), QStringLiteral("K")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) f[it.key()] = it.value();
    return f;
  }
  // "<unset>" tells a control that never got a caption from one whose caption is empty, as
  // IOTAStatus(0) is expected to be.
  static QString caption(const AwardTrackingView& v, const char* control) { return v[QString::fromLatin1(control)].caption.value_or(QStringLiteral("<unset>")); }
  // A control without a value counts as visible, so true means "not hidden" rather than
  // "explicitly shown".
  static bool visible(const AwardTrackingView& v, const char* control) { return v[QString::fromLatin1(control)].visible.value_or(true); }
};

TEST_F(AwardTracking, StatusWordsAndTrackedBands) {
  struct Word {
    const char *letter, *word;
  };
  // The lower-case w is understood like W, and an empty letter reads as unknown, just as ? does. A
  // letter outside the set, such as X, gives an empty word instead.
  for (const Word& w : std::vector<Word>{{"U", "not worked"}, {"w", "worked"}, {"?", "unknown"}, {"", "unknown"}, {"F", "confirmed"},
                                         {"V", "verified"}, {"X", ""}})
    EXPECT_EQ(AwardStatus(QString::fromLatin1(w.letter)), QString::fromLatin1(w.word)) << w.letter;
  struct Band {
    const char* band;
    bool dxcc, vucc, waz, was, wpx;
  };
  // Which awards a band counts for differs per award: 60M counts for WPX alone, 70CM for VUCC and
  // WAS. The 2m row also shows that the band may come in lower case.
  for (const Band& b : std::vector<Band>{{"60M", false, false, false, false, true},
                                         {"2m", true, true, false, true, false},
                                         {"70CM", false, true, false, true, false},
                                         {"20M", true, false, true, true, true}}) {
    SCOPED_TRACE(b.band);
    const QString band = QString::fromLatin1(b.band);
    EXPECT_EQ(BandTrackedForDXCC(band), b.dxcc);
    EXPECT_EQ(BandTrackedForVUCC(band), b.vucc);
    EXPECT_EQ(BandTrackedForWAZ(band), b.waz);
    EXPECT_EQ(BandTrackedForWAS(band), b.was);
    EXPECT_EQ(BandTrackedForWPX(band), b.wpx);
  }
}

TEST_F(AwardTracking, CellsSayTheStatusAndColourTheNeed) {
  Track({"WAZ", "WAS", "VUCC", "IOTA"});
  const AwardTrackingView v = FillAwardTracking(Reader(Base({
      {QStringLiteral("CountryProgress"), QStringLiteral("F")},
      {QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("BandProgress"), QStringLiteral("W")}, {QStringLiteral("BandWorked"), QStringLiteral("Y")},
      {QStringLiteral("ModeSought"), QStringLiteral("Y")}, {QStringLiteral("ModeProgress"), QStringLiteral("W")}, {QStringLiteral("ModeWorked"), QStringLiteral("N")},
      {QStringLiteral("CQZEn"), QStringLiteral("Y")}, {QStringLiteral("CQZProg"), QStringLiteral("X")},
      {QStringLiteral("StateBandEn"), QStringLiteral("Y")}, {QStringLiteral("StateBandProg"), QStringLiteral("U")},
      {QStringLiteral("CQZBandEn"), QStringLiteral("Y")}, {QStringLiteral("CQZBandProg"), QStringLiteral("U")},
      {QStringLiteral("Primary"), QStringLiteral("ME")},
      {QStringLiteral("GridBandEn"), QStringLiteral("Y")}, {QStringLiteral("DXGridSource"), QStringLiteral("D")},
      {QStringLiteral("IotaCatEn"), QStringLiteral("Y")}, {QStringLiteral("IotaCatProg"), QStringLiteral("U")},
      {QStringLiteral("Needed"), QStringLiteral("JL")},
  })));
  EXPECT_EQ(v.windowCaption, QStringLiteral("Realtime Award Tracking for K1ABC on 20M CW"));
  const auto& entity = v[QStringLiteral("DXCCStatus(0)")];
  EXPECT_EQ(entity.caption, QStringLiteral("confirmed, sought"));
  EXPECT_EQ(entity.foreColor, DisplaySettings::DefaultPaneColor(0));
  // Band and mode are both sought with progress W and differ in the worked flag. BandWorked Y
  // makes the band cell say not needed, while ModeWorked N leaves the mode cell sought.
  EXPECT_EQ(caption(v, "DXCCStatus(1)"), QStringLiteral("not needed (K1ABC worked before)"));
  EXPECT_EQ(caption(v, "DXCCStatus(2)"), QStringLiteral("worked, sought"));
  EXPECT_EQ(v[QStringLiteral("DXCCStatus(2)")].foreColor, DisplaySettings::DefaultPaneColor(1));
  EXPECT_EQ(v[QStringLiteral("DXCCStatus(2)")].bold, true);
  // CQZProg is X, for which there is no status word, so just the suffix is left.
  EXPECT_EQ(caption(v, "WAZStatus(0)"), QStringLiteral(", sought"));
  // An unworked state-band is a counter colour, an unworked zone-band a band-or-mode colour.
  EXPECT_EQ(v[QStringLiteral("WASStatus(1)")].foreColor, DisplaySettings::DefaultPaneColor(5));
  EXPECT_EQ(v[QStringLiteral("WAZStatus(1)")].foreColor, DisplaySettings::DefaultPaneColor(2));
  EXPECT_EQ(caption(v, "WASLabel"), QStringLiteral("WAS state: ME"));
  // Grid source D is not accepted, and the text says so although GridBandEn is Y. The caption is
  // filled in even though the cell is hidden, and without a grid in the entry the heading has none
  // to name.
  EXPECT_EQ(caption(v, "VUCCStatus(1)"), QStringLiteral("invalid grid source, sought"));
  EXPECT_EQ(caption(v, "VUCCLabel"), QStringLiteral("VUCC"));
  EXPECT_FALSE(visible(v, "VUCCStatus(1)"));
  // No IOTA reference: heading "IOTA", the group cell hidden, the category shown.
  EXPECT_EQ(caption(v, "IOTALabel"), QStringLiteral("IOTA"));
  EXPECT_FALSE(visible(v, "IOTAStatus(0)"));
  EXPECT_EQ(caption(v, "IOTAStatus(0)"), QString());
  EXPECT_EQ(caption(v, "IOTAStatus(1)"), QStringLiteral("not worked, sought"));
  EXPECT_EQ(caption(v, "IOTAStatusLabel(1)"), QStringLiteral("HF"));
  // Leaderboard rows for J and L only; the K cell still says not needed.
  EXPECT_EQ(caption(v, "LeaderLabel"), QStringLiteral("Leaderboard: K1ABC"));
  // J, K and L in Needed stand for rows 1, 2 and 3, so JL leaves row 2 hidden. Its caption is
  // still filled in.
  EXPECT_TRUE(visible(v, "LeaderStatus(1)"));
  EXPECT_FALSE(visible(v, "LeaderStatus(2)"));
  EXPECT_TRUE(visible(v, "LeaderStatus(3)"));
  EXPECT_EQ(caption(v, "LeaderStatus(2)"), QStringLiteral("not needed"));
  EXPECT_EQ(caption(v, "LeaderStatus(3)"), QStringLiteral("not worked"));
  EXPECT_EQ(caption(v, "LeaderStatusLabel(3)"), QStringLiteral("20M-CW status"));
  // Untracked awards: headings greyed, cells hidden.
  EXPECT_EQ(v[QStringLiteral("WPXLabel")].enabled, false);
  EXPECT_FALSE(visible(v, "WPXStatus(0)"));
  EXPECT_FALSE(visible(v, "MarathonCountryStatus(0)"));
}

TEST_F(AwardTracking, BandsThatCountForNoAwardSayNotTracked) {
  Track({"WAZ", "WAS", "WPX", "VUCC", "Marathon"});
  // The awards are tracked, so "not tracked" comes from the band: 60M counts for neither DXCC nor
  // WAS. It does count for WPX, which keeps WPXStatus(0) visible further down.
  const AwardTrackingView sixty = FillAwardTracking(Reader(Base({{QStringLiteral("Band"), QStringLiteral("60M")}, {QStringLiteral("Needed"), QStringLiteral("J")},
                                                                 {QStringLiteral("WPX"), QStringLiteral("K1")}, {QStringLiteral("Primary"), QStringLiteral("ME")}})));
  for (const char* cell : {"DXCCStatus(0)", "DXCCStatus(1)", "DXCCStatus(2)", "WASStatus(0)", "WASStatus(1)", "WASStatus(2)"})
    EXPECT_EQ(caption(sixty, cell), QStringLiteral("not tracked")) << cell;
  // Needed holds a J, yet on 60M the heading drops the callsign and is disabled.
  EXPECT_EQ(caption(sixty, "LeaderLabel"), QStringLiteral("Leaderboard"));
  EXPECT_EQ(sixty[QStringLiteral("LeaderLabel")].enabled, false);
  EXPECT_TRUE(visible(sixty, "WPXStatus(0)"));
  // The entry gives no CQ zone, which reads as a question mark; the 2M entry below gives 5 and
  // gets "WAZ zone: 5".
  EXPECT_EQ(caption(sixty, "WAZLabel"), QStringLiteral("WAZ zone: ?"));
  EXPECT_EQ(caption(sixty, "MarathonZoneLabel"), QStringLiteral("Marathon zone: ?"));

  // 2M counts for DXCC, VUCC and WAS but not for WAZ or WPX. The WPX heading therefore leaves out
  // K1 although the entry has it, and the grid is cut to its first four characters, FN42ab to
  // FN42.
  const AwardTrackingView two = FillAwardTracking(Reader(Base({{QStringLiteral("Band"), QStringLiteral("2M")}, {QStringLiteral("WPX"), QStringLiteral("K1")},
                                                               {QStringLiteral("DXGrid"), QStringLiteral("FN42ab")}, {QStringLiteral("CQ"), QStringLiteral("5")}})));
  EXPECT_NE(caption(two, "DXCCStatus(1)"), QStringLiteral("not tracked"));
  EXPECT_EQ(caption(two, "WAZStatus(1)"), QStringLiteral("not tracked"));
  EXPECT_EQ(caption(two, "WPXLabel"), QStringLiteral("WPX prefix"));
  EXPECT_FALSE(visible(two, "WPXStatus(0)"));
  EXPECT_EQ(caption(two, "VUCCLabel"), QStringLiteral("VUCC grid: FN42"));
  EXPECT_EQ(caption(two, "WAZLabel"), QStringLiteral("WAZ zone: 5"));
}

TEST_F(AwardTracking, ModeCaptionsFollowTheCategories) {
  Track({"WAZ", "WAS"});
  // FM falls into no mode category here, so the mode part of each label is empty: " status" for
  // the mode row and "20M- status" for the band-mode row.
  const AwardTrackingView fm = FillAwardTracking(Reader(Base({{QStringLiteral("Mode"), QStringLiteral("FM")}})));
  EXPECT_EQ(caption(fm, "WAZStatusLabel(2)"), QStringLiteral(" status"));
  EXPECT_EQ(caption(fm, "WAZStatusLabel(3)"), QStringLiteral("20M- status"));
  const AwardTrackingView ft8 = FillAwardTracking(Reader(Base({{QStringLiteral("Mode"), QStringLiteral("FT8")}})));
  EXPECT_EQ(caption(ft8, "WASStatusLabel(2)"), QStringLiteral("Digital status"));
  // FT8 goes under Digital until its own WAS mode award is sought. The setting must be in place
  // before the next view is filled; the ft8 view above keeps its old caption.
  Seek({{"WASModeAwardFT8", "1"}});
  const AwardTrackingView sought = FillAwardTracking(Reader(Base({{QStringLiteral("Mode"), QStringLiteral("FT8")}})));
  EXPECT_EQ(caption(sought, "WASStatusLabel(2)"), QStringLiteral("FT8 status"));
  // An entry outside the US: "WAS state", its cells hidden, its row labels shown.
  const AwardTrackingView dl = FillAwardTracking(Reader(Base({{QStringLiteral("DXCCPrefix"), QStringLiteral("DL")}})));
  // WAS is tracked in this test, so it is the DL prefix that hides the cells.
  EXPECT_EQ(caption(dl, "WASLabel"), QStringLiteral("WAS state"));
  EXPECT_FALSE(visible(dl, "WASStatus(0)"));
  EXPECT_TRUE(visible(dl, "WASStatusLabel(0)"));
}

TEST_F(AwardTracking, TheWindowIsShownAndTheFocusGoesBack) {
  DisplayAwardProgressTimer_Timer(Reader(Base()));
  // Stops the test when nothing was shown, because the next line reads element 0.
  ASSERT_EQ(awards.shown.size(), 1u);
  EXPECT_EQ(awards.shown[0].windowCaption, QStringLiteral("Realtime Award Tracking for K1ABC on 20M CW"));
  // The main window is activated exactly once, which is how the focus gets back to it.
  EXPECT_EQ(window.activations, 1);
}

}  // namespace
