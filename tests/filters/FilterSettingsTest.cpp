/*
 * Checks how the filter windows are filled from the settings store, how changes in them are
 * written back, and which filter clauses result. Tests put raw values under the "Spot" section,
 * call LoadSpotFilterParameters, then read the windows, the store and the built clauses. Values
 * must be stored before loading, since the load is what carries them into the windows. The
 * database must be open as well for the filter to be applied; otherwise the clauses are only
 * built.
 */
#include "FilterTesting.h"

#include "common/Settings.h"
#include "filters/FilterSettings.h"
#include "platform/SettingsStore.h"

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class FilterSettings : public FilterTest {
 protected:
  QString app() const { return Common::Program().productName; }
  void store(const QString& key, const QString& value) { Common::SaveSetting(app(), QStringLiteral("Spot"), key, value); }
  // An absent key gives no value, which differs from a key stored with empty text. Tests rely on
  // this to tell a setting that was written from one that was left alone.
  std::optional<QString> stored(const QString& key) { return SettingsStore::Read(app(), QStringLiteral("Spot"), key); }
};

TEST_F(FilterSettings, AnEmptyStoreShowsEverythingAndNamesTheSQLFilters) {
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  OpenSpotDatabase(spotPath());
  LoadSpotFilterParameters();
  const BandFilterUI& band = FilterWindows::Band();
  for (int b = 0; b < BandFilterUI::kBands; ++b) {
    EXPECT_TRUE(band.SpotCheck(b)) << b;
    EXPECT_EQ(band.BandFilterStart(b), QString());
    EXPECT_EQ(band.MaxSpotterDist(b), QString());
  }
  EXPECT_FALSE(band.AdvancedEnableCheck());
  EXPECT_FALSE(band.XCVRBandOnlyCheck());
  EXPECT_FALSE(band.IgnoreStartEndCheck());
  EXPECT_FALSE(band.IgnoreMaxOriginCheck());
  // Pointers, because an initializer list cannot hold references; the three windows share the
  // CheckFilterUI interface.
  for (CheckFilterUI* w : {&FilterWindows::Mode(), &FilterWindows::Origin(), &FilterWindows::Cont()})
    for (int i = 0; i < w->Count(); ++i) EXPECT_TRUE(w->Check(i));
  EXPECT_FALSE(FilterWindows::Hidden().AutoHideEnableCheck());
  EXPECT_FALSE(FilterWindows::Hidden().ShowHiddenCheck());
  EXPECT_FALSE(FilterWindows::Hidden().UnHideCmdEnabled());
  const FilterPanel& panel = FilterWindows::Panel();
  EXPECT_TRUE(panel.MarathonNeedFilterCheck());
  EXPECT_FALSE(panel.LotWFilterCheck() || panel.eQSLFilterCheck() || panel.AgeFilterCheck());
  for (int n = 0; n < 32; ++n) {
    // Captions count from 1 while indexes count from 0, so index 0 is "SQL 1" and index 31 is "SQL
    // 32". Only the first 8 of the 32 buttons are visible.
    EXPECT_EQ(FilterWindows::SQL().SQLCaption(n), QStringLiteral("SQL %1").arg(n + 1));
    EXPECT_EQ(panel.SQLButtonCaption(n), QStringLiteral("SQL %1").arg(n + 1));
    EXPECT_EQ(panel.SQLButtonToolTip(n), QStringLiteral("SQL Filter: "));
    EXPECT_EQ(panel.SQLButtonVisible(n), n < 8) << n;
    EXPECT_EQ(stored(QStringLiteral("SQLCaption%1").arg(n)), QStringLiteral("SQL %1").arg(n + 1));
    // Comparing with an empty string still requires the key to exist: loading writes the default
    // caption and the empty filter to the store.
    EXPECT_EQ(stored(QStringLiteral("SQLFilter%1").arg(n)), QString());
  }
  // Nothing else of the windows was written back; the filter is applied.
  EXPECT_FALSE(stored(QStringLiteral("AutoHideEnable")).has_value());
  EXPECT_FALSE(stored(QStringLiteral("AutoHideFilter0")).has_value());
  EXPECT_FALSE(stored(QStringLiteral("ModeFilter0")).has_value());
  // A family with every box checked excludes nothing and shrinks to TRUE, leaving the hidden
  // entries as the one real restriction.
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N')"));
  // Every field but Tag is offered.
  const QStringList fields = FilterWindows::SQL().SpotDatabaseFieldList();
  EXPECT_EQ(fields.size(), 132);
  EXPECT_FALSE(fields.contains(QStringLiteral("Tag")));
  // Tags must survive, so the field left out is matched by its whole name and not by its
  // beginning.
  EXPECT_TRUE(fields.contains(QStringLiteral("Tags")));
}

TEST_F(FilterSettings, StoredValuesComeBackIntoTheWindows) {
  // Index 5 is the 20M box and, further down, mode index 4 is CW, as the clauses checked at the
  // end show by lacking those two names.
  store(QStringLiteral("BandFilter5"), QStringLiteral("0"));
  // Stored without its leading zero on purpose: loading pads times to four digits, so 930 becomes
  // 0930 and 615 becomes 0615, while SR-30 passes unchanged.
  store(QStringLiteral("BandFilterStart5"), QStringLiteral("930"));
  store(QStringLiteral("BandFilterEnd5"), QStringLiteral("SR-30"));
  store(QStringLiteral("MaxSpotterDist5"), QStringLiteral("2500"));
  store(QStringLiteral("BandFilterSunrise"), QStringLiteral("615"));
  store(QStringLiteral("AdvancedEnable"), QStringLiteral("1"));
  store(QStringLiteral("IgnoreBandFilterStartEnd"), QStringLiteral("1"));
  store(QStringLiteral("ModeFilter4"), QStringLiteral("0"));
  store(QStringLiteral("ContFilter7"), QStringLiteral("x"));  // unreadable: the default
  // The surrounding spaces are part of the word and must survive loading.
  store(QStringLiteral("AutoHideFilter3"), QStringLiteral(" QRT "));
  store(QStringLiteral("AutoHideEnable"), QStringLiteral("1"));
  store(QStringLiteral("LotWFilter"), QStringLiteral("1"));
  // Treated as no caption at all: the window gets the default "SQL 3" for index 2, and the store
  // is corrected to match.
  store(QStringLiteral("SQLCaption2"), QStringLiteral("~~#~~"));
  store(QStringLiteral("SQLCaption3"), QStringLiteral("Near"));
  // A stored filter is kept on one line, with <CRLF> marking each line break; loading turns the
  // marker into a real one.
  store(QStringLiteral("SQLFilter3"), QStringLiteral("Band='20M'<CRLF>and Mode='CW'"));
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  OpenSpotDatabase(spotPath());
  LoadSpotFilterParameters();
  const BandFilterUI& band = FilterWindows::Band();
  EXPECT_FALSE(band.SpotCheck(5));
  EXPECT_EQ(band.BandFilterStart(5), QStringLiteral("0930"));
  EXPECT_EQ(band.BandFilterEnd(5), QStringLiteral("SR-30"));
  EXPECT_EQ(band.MaxSpotterDist(5), QStringLiteral("2500"));
  EXPECT_EQ(band.Sunrise(), QStringLiteral("0615"));
  EXPECT_TRUE(band.AdvancedControlsEnabled());
  EXPECT_FALSE(FilterWindows::Mode().Check(4));
  EXPECT_TRUE(FilterWindows::Cont().Check(7));
  EXPECT_EQ(FilterWindows::Hidden().AutoHideSpotNoteWord(3), QStringLiteral(" QRT "));
  EXPECT_TRUE(FilterWindows::Hidden().AutoHideEnableCheck());
  EXPECT_EQ(FilterWindows::SQL().SQLCaption(2), QStringLiteral("SQL 3"));
  EXPECT_EQ(stored(QStringLiteral("SQLCaption2")), QStringLiteral("SQL 3"));
  EXPECT_EQ(FilterWindows::SQL().SQLFilter(3), QStringLiteral("Band='20M'\r\nand Mode='CW'"));
  EXPECT_EQ(FilterWindows::Panel().SQLButtonCaption(3), QStringLiteral("Near"));
  // Times ignored, distances in force, 20m off; CW off.
  EXPECT_TRUE(GetBandFilter().startsWith(QLatin1String("((ODX<=OMDX)AND((BAND='?')OR(BAND='160M')")));
  EXPECT_FALSE(GetBandFilter().contains(QLatin1String("'20M'")));
  EXPECT_FALSE(GetModeFilter().contains(QLatin1String("'CW'")));
  // Fixes the order of the clauses: band first, then mode, joined by AND.
  EXPECT_TRUE(GetSpotFilter().startsWith(GetBandFilter() + QStringLiteral(" AND ") + GetModeFilter()));
  EXPECT_TRUE(GetSpotFilter().contains(QLatin1String("AND LotW = 'Y'")));
  // The editor stores the two lines back in the same form.
  FilterWindows::SQL().SetSQLFilter(3, QStringLiteral("Band='40M'\r\nand Mode='CW'\r\n"));
  // Every line break is converted, the trailing one included, so the text comes back exactly as
  // typed.
  EXPECT_EQ(stored(QStringLiteral("SQLFilter3")), QStringLiteral("Band='40M'<CRLF>and Mode='CW'<CRLF>"));
}

// Changing one box stores all boxes of its window, so a store that was empty for them afterwards
// holds explicit values for the unchanged ones too.
TEST_F(FilterSettings, ABoxChangeRewritesItsWholeFamily) {
  OpenWith({});
  FilterWindows::Mode().SetCheck(4, false);
  for (int i = 0; i < 99; ++i) EXPECT_EQ(stored(QStringLiteral("ModeFilter%1").arg(i)), i == 4 ? QStringLiteral("0") : QStringLiteral("1"));
  FilterWindows::Band().SetSpotCheck(0, false);
  // The 22 band boxes are followed by the window's option boxes, which are saved along with them
  // even though they were not touched.
  for (int b = 0; b < 22; ++b) EXPECT_EQ(stored(QStringLiteral("BandFilter%1").arg(b)), b == 0 ? QStringLiteral("0") : QStringLiteral("1"));
  EXPECT_EQ(stored(QStringLiteral("IgnoreBandFilterStartEnd")), QStringLiteral("0"));
  EXPECT_EQ(stored(QStringLiteral("XcvrBandFilterKey")), QStringLiteral("0"));
  FilterWindows::Origin().SetCheck(8, false);
  EXPECT_EQ(stored(QStringLiteral("OriginFilter8")), QStringLiteral("0"));
  FilterWindows::Cont().SetCheck(7, false);
  EXPECT_EQ(stored(QStringLiteral("ContFilter7")), QStringLiteral("0"));
}

// No database is created or opened here, so the load must cope without a recordset. The empty
// history shows that no filter reached the main window, and the caption stays at its unfiltered
// text.
TEST_F(FilterSettings, WithTheDatabaseClosedTheClausesAreBuiltButNotApplied) {
  LoadSpotFilterParameters();
  EXPECT_EQ(GetBandFilter(), QStringLiteral("TRUE"));
  EXPECT_EQ(GetModeFilter(), QStringLiteral("TRUE"));
  EXPECT_TRUE(history.isEmpty());
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All"));
}

}  // namespace
