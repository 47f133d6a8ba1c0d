/*
 * Tests how the display filter is put together and which entries it lets through. Each filter
 * window yields one SQL clause, TRUE when all its boxes are checked and FALSE when none is;
 * FilterDisplay joins these with a quick filter and the hidden, LotW, eQSL and age conditions and
 * derives the caption. The tests of the DisplayFilter fixture compare these texts on an empty
 * database, where the entries do not matter. FilterRows runs the same switches against five
 * entries and compares the callsigns shown. A clause has to be rebuilt before the joined filter
 * can reflect a changed box.
 */
#include "FilterTesting.h"

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class DisplayFilter : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({});
  }
  // Only the listed boxes of a window checked (every box for `all`), with the clauses rebuilt.
  static void Only(CheckFilterUI& w, const std::vector<int>& boxes, bool all = false) {
    // While the ignore flag is set the boxes change without each one triggering an update; the
    // clauses are then rebuilt once from the final state.
    w.SetIgnore(true);
    for (int i = 0; i < w.Count(); ++i) w.SetCheck(i, all);
    for (int i : boxes) w.SetCheck(i, true);
    w.SetIgnore(false);
    // All three clauses are rebuilt whichever window was passed, so callers need not say which one
    // it was. The joined filter stays as it is until FilterDisplay runs.
    UpdateModeFilterString();
    UpdateOriginFilterString();
    UpdateContFilterString();
  }
  static void Bands(const std::vector<int>& bands, bool all, bool advanced = false, bool ignoreTimes = false,
                    bool ignoreDistance = false) {
    BandFilterUI& w = FilterWindows::Band();
    // The flag also covers the three switches below, so that the band clause is built a single
    // time, from the complete combination.
    w.SetIgnoreSpotCheck(true);
    for (int b = 0; b < BandFilterUI::kBands; ++b) w.SetSpotCheck(b, all);
    for (int b : bands) w.SetSpotCheck(b, true);
    w.SetAdvancedEnableCheck(advanced);
    w.SetIgnoreStartEndCheck(ignoreTimes);
    w.SetIgnoreMaxOriginCheck(ignoreDistance);
    w.SetIgnoreSpotCheck(false);
    UpdateBandFilterString();
  }
};

TEST_F(DisplayFilter, ModeOriginAndContinentClauses) {
  struct Case {
    // A reference, because the boxes have to be set in the shared window that the clause is built
    // from.
    CheckFilterUI& window;
    std::vector<int> boxes;
    bool all;
    // A function rather than a text: the clause can be read only after Only() has rebuilt it.
    QString (*clause)();
    QString expected;
  };
  // One box can stand for several values: mode box 6 covers PSK and PSK31, mode box 0 the empty
  // mode, and continent box 0 both the question mark and an empty text. Origin boxes test a column
  // of their own each, so they are joined with OR instead of an IN list.
  const std::vector<Case> cases = {
      {FilterWindows::Mode(), {}, true, GetModeFilter, QStringLiteral("TRUE")},
      {FilterWindows::Mode(), {}, false, GetModeFilter, QStringLiteral("FALSE")},
      {FilterWindows::Mode(), {1, 4, 6}, false, GetModeFilter, QStringLiteral("(Mode in ('SSB','CW','PSK','PSK31'))")},
      {FilterWindows::Mode(), {6}, false, GetModeFilter, QStringLiteral("(Mode in ('PSK','PSK31'))")},
      {FilterWindows::Mode(), {0, 84}, false, GetModeFilter, QStringLiteral("(Mode in ('','FT8'))")},
      {FilterWindows::Origin(), {0, 1}, false, GetOriginFilter, QStringLiteral("((UN = 'Y') OR (NAE = 'Y'))")},
      {FilterWindows::Origin(), {}, true, GetOriginFilter, QStringLiteral("TRUE")},
      {FilterWindows::Origin(), {}, false, GetOriginFilter, QStringLiteral("FALSE")},
      {FilterWindows::Cont(), {0, 1}, false, GetContFilter, QStringLiteral("((CONT = '?') OR (CONT = 'NA') OR (LEN(CONT) =0))")},
      {FilterWindows::Cont(), {3}, false, GetContFilter, QStringLiteral("((CONT = 'EU'))")},
      {FilterWindows::Cont(), {}, true, GetContFilter, QStringLiteral("TRUE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    Only(c.window, c.boxes, c.all);
    EXPECT_EQ(c.clause(), c.expected);
  }
}

TEST_F(DisplayFilter, BandClauseFollowsTheAdvancedSwitches) {
  struct Case {
    bool all, advanced, ignoreTimes, ignoreDistance;
    QString expected;
  };
  // 40m is row 3 and 20m row 5: the list follows the rows.
  const std::vector<Case> cases = {
      {true, false, false, false, QStringLiteral("TRUE")},
      {true, true, false, false, QStringLiteral("(BFA='Y')and(ODX<=OMDX)")},
      {true, true, false, true, QStringLiteral("BFA='Y'")},
      {true, true, true, false, QStringLiteral("ODX<=OMDX")},
      {true, true, true, true, QStringLiteral("TRUE")},
      {false, false, false, false, QStringLiteral("((BAND='40M')OR(BAND='20M'))")},
      {false, true, false, false, QStringLiteral("((BFA='Y')AND(ODX<=OMDX)AND((BAND='40M')OR(BAND='20M')))")},
      {false, true, false, true, QStringLiteral("((BFA='Y')AND((BAND='40M')OR(BAND='20M')))")},
      {false, true, true, false, QStringLiteral("((ODX<=OMDX)AND((BAND='40M')OR(BAND='20M')))")},
      {false, true, true, true, QStringLiteral("((BAND='40M')OR(BAND='20M'))")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    Bands({3, 5}, c.all, c.advanced, c.ignoreTimes, c.ignoreDistance);
    EXPECT_EQ(GetBandFilter(), c.expected);
  }
  // With no band checked the clause is FALSE even with advanced filtering on; the time and
  // distance conditions are not added to it.
  Bands({}, false, true);
  EXPECT_EQ(GetBandFilter(), QStringLiteral("FALSE"));
  // All bands with start/end and distance filtering: no "Band" in the caption.
  Bands({}, true, true);
  FilterDisplay(QString(), QStringLiteral("All"), false, true, false);
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All"));
}

TEST_F(DisplayFilter, StandardClausesAndCaptions) {
  // The seconds are set on purpose, as they have to turn up in the age clause further down.
  SetClock(2024, 5, 1, 12, 0, 30);
  // The four TRUE stand for band, mode, origin and continent. A quick filter goes in front of them
  // in parentheses, and the LotW, eQSL and age conditions follow after the hidden one, each only
  // while its switch is on.
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N')"));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All"));
  EXPECT_EQ(FilterWindows::Panel().FilterFrameToolTip(), QStringLiteral("Filter: All"));

  Bands({5}, false);
  Only(FilterWindows::Mode(), {4});
  FilterDisplay(QString(), QStringLiteral("All"), false, true, false);
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: Band and Mode"));
  FilterDisplay(QStringLiteral("Callsign LIKE 'K1ABC'"), QStringLiteral("Call=K1ABC"), false, true, false);
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: Band and Mode and [Call=K1ABC]"));
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("(Callsign LIKE 'K1ABC') AND ((BAND='20M')) AND (Mode in ('CW')) AND TRUE AND "
                                            "TRUE AND (Hidden = 'N')"));

  Bands({}, true);
  Only(FilterWindows::Mode(), {}, true);
  FilterWindows::Panel().SetLotWFilterCheck(true);
  FilterDisplay(QStringLiteral("DXCCPrefix = 'VP8'"), QStringLiteral("DXCC=VP8"), false, true, false);
  // The quick filter's caption is set in brackets, and a window whose boxes are all checked is not
  // named.
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: [DXCC=VP8] and LotW"));
  EXPECT_EQ(GetSpotFilter(),
            QStringLiteral("(DXCCPrefix = 'VP8') AND TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N') AND LotW = 'Y'"));

  FilterWindows::Panel().SetLotWFilterCheck(false);
  FilterWindows::Panel().SetEQSLFilterCheck(true);
  FilterWindows::Panel().SetAgeFilterCheck(true);
  FilterDisplay(QString(), QStringLiteral("All"), false, true, false);  // the X button
  FilterWindows::Hidden().SetShowHiddenCheck(true);
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All and Hidden and eQSL-AG and (Age < 30 minutes)"));
  // The limit is the clock less the duration: 12:00:30 less 30 minutes, so entries last spotted
  // after 11:30:30 pass.
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'Y') AND eQSL = 'A' AND "
                                            "(LASTTIME > (DATEADD(\"n\",-30,'2024-05-01 12:00:30')))"));
  EXPECT_TRUE(window.enableAgeFilter());

  // An age limit that does not convert is no limit.
  options.setValue(QStringLiteral("AgeFilterDuration"), QStringLiteral("soon"));
  // Changing the option alone does not rebuild the filter; applying the last one again does. The
  // age condition then vanishes from the filter and the caption together.
  RestoreLastFilter();
  EXPECT_FALSE(GetSpotFilter().contains(QLatin1String("LASTTIME")));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All and Hidden and eQSL-AG"));
}

TEST_F(DisplayFilter, AQuickFilterOutlivesABoxChangeAndTheUnfilteredViewDoesNot) {
  FilterDisplay(QStringLiteral("Callsign LIKE 'K1*'"), QStringLiteral("Call=K1*"), false, true, false);
  // Cleared so that the check below shows whether the box change adds an entry of its own; it must
  // not, because the operator chose no new quick filter.
  history.clear();
  FilterWindows::Band().SetSpotCheck(5, false);  // the operator's click on 20m
  EXPECT_TRUE(GetSpotFilter().startsWith(QLatin1String("(Callsign LIKE 'K1*') AND (")));
  // The other bands remain listed, the ? row among them, so entries of unknown band stay visible
  // when 20m goes.
  EXPECT_TRUE(GetSpotFilter().contains(QLatin1String("(BAND='?')")));
  EXPECT_FALSE(GetSpotFilter().contains(QLatin1String("(BAND='20M')")));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: Band and [Call=K1*]"));
  EXPECT_TRUE(history.isEmpty());

  // X with Ctrl: nothing but the (empty) filter, hidden entries too.
  FilterDisplay(QString(), QStringLiteral("All"), true, true, false);
  EXPECT_EQ(GetSpotFilter(), QString());
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: None"));
  EXPECT_TRUE(GetAllSDBFilteringDisabled());
  EXPECT_FALSE(window.enableAgeFilter());
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(history[0], QStringLiteral("All |  | unfiltered"));
  // A box change ends the unfiltered view: the standard clauses return, hidden entries disappear
  // again and the flag is cleared.
  FilterWindows::Band().SetSpotCheck(5, true);
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N')"));
  EXPECT_FALSE(GetAllSDBFilteringDisabled());
}

TEST_F(DisplayFilter, NothingHappensBeforeTheClausesExistOrWithTheDatabaseClosed) {
  // Read while the database is still open, as the filter state is reset further down.
  const QString before = GetSpotFilter();
  history.clear();
  CloseSpotDatabase();
  FilterDisplay(QStringLiteral("Callsign LIKE 'X'"), QStringLiteral("Call=X"), false, true, false);
  // The call returned before it stored anything, so the caption is still that of the last filter
  // that was applied.
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("All"));
  EXPECT_TRUE(history.isEmpty());
  SpotDatabaseModule::OpenSpotDatabase(spotPath());
  InitializeFilterState();  // a fresh start: no clause built yet
  // The database is open again, but without clauses there is nothing to join, so the request is
  // dropped as a whole and neither remembered nor added to the history.
  FilterDisplay(QStringLiteral("Callsign LIKE 'X'"), QStringLiteral("Call=X"), false, true, false);
  EXPECT_EQ(GetLastFilter(), QString());
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: All"));
  EXPECT_TRUE(history.isEmpty());
  EXPECT_EQ(before, QStringLiteral("TRUE AND TRUE AND TRUE AND TRUE AND (Hidden = 'N')"));
}

TEST_F(DisplayFilter, AudioAlarmFollowsTheDisplayFilterWhenAsked) {
  options.setChecked(QStringLiteral("AudioAlarmFollowSDBFilterCheck"), true);
  FilterDisplay(QStringLiteral("Callsign LIKE 'DL*'"), QStringLiteral("Call=DL*"), false, true, false);
  // The alarm receives the complete joined filter, not merely the quick filter, and its style
  // option is switched to match.
  EXPECT_EQ(options.value(QStringLiteral("AudioAlarmSQLFilter")), GetSpotFilter());
  EXPECT_EQ(options.selected(QStringLiteral("AudioAlarmStyle")), 2);
}

TEST_F(DisplayFilter, BandTimeWindowsAcrossMidnight) {
  struct Case {
    const char *start, *end;
    int hour, minute;
    bool active;
  };
  // The start belongs to the window and the end does not: 2200 to 0200 is active at 22:00 and no
  // longer at 2:00. A start later than the end spans midnight, so 23:00 and 1:00 are inside and
  // 3:00 is outside. Equal times mean the whole day, and a missing, incomplete or invalid time
  // means no restriction.
  const std::vector<Case> cases = {
      {"2200", "0200", 23, 0, true},  {"2200", "0200", 1, 0, true},  {"2200", "0200", 3, 0, false},
      {"2200", "0200", 22, 0, true},  {"2200", "0200", 2, 0, false}, {"0800", "1600", 8, 0, true},
      {"0800", "1600", 16, 0, false}, {"0800", "1600", 7, 59, false}, {"1200", "1200", 3, 0, true},
      {"", "1600", 20, 0, true},      {"SR+", "1600", 20, 0, true},  {"2500", "0100", 12, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + std::to_string(c.hour * 100 + c.minute));
    FilterWindows::Band().SetBandFilterStart(5, QString::fromLatin1(c.start));
    FilterWindows::Band().SetBandFilterEnd(5, QString::fromLatin1(c.end));
    SetClock(2024, 5, 1, c.hour, c.minute);
    EXPECT_EQ(BandFilterIsActive(5), c.active);
  }
}

// The rows each clause selects, on a small database.
class FilterRows : public FilterTest {};

TEST_F(FilterRows, EachClauseSelectsItsEntries) {
  SetClock(2024, 5, 1, 12, 0);
  // Each entry differs in the fields that some case asks for. JA1QQ was last spotted two hours
  // before the clock, F5AB fails both the time window and the distance with 900 over 500, and
  // VK2ZZ is hidden, so it is missing even where its continent would match.
  OpenWith({
      Entry(QStringLiteral("K1ABC"), {{QStringLiteral("Cont"), QStringLiteral("NA")}, {QStringLiteral("NAE"), QStringLiteral("Y")},
                                      {QStringLiteral("EU"), QStringLiteral("N")}, {QStringLiteral("LotW"), QStringLiteral("Y")}}),
      Entry(QStringLiteral("DL1XX"), {{QStringLiteral("Band"), QStringLiteral("40M")}, {QStringLiteral("Mode"), QStringLiteral("SSB")},
                                      {QStringLiteral("eQSL"), QStringLiteral("A")}}),
      Entry(QStringLiteral("JA1QQ"), {{QStringLiteral("Cont"), QString()}, {QStringLiteral("Mode"), QStringLiteral("PSK31")},
                                      {QStringLiteral("LastTime"), Date(2024, 5, 1, 10, 0)}}),
      Entry(QStringLiteral("VK2ZZ"), {{QStringLiteral("Cont"), QStringLiteral("?")}, {QStringLiteral("Hidden"), QStringLiteral("Y")}}),
      Entry(QStringLiteral("F5AB"), {{QStringLiteral("BFA"), QStringLiteral("N")}, {QStringLiteral("ODX"), 900.0},
                                     {QStringLiteral("OMDX"), 500.0}}),
  });
  struct Case {
    const char* name;
    std::function<void()> apply;
    QStringList shown;
  };
  const auto mode = [](std::vector<int> boxes) {
    // The inner lambda runs long after this call has returned, so it holds its own copy of the box
    // list.
    return [boxes] {
      CheckFilterUI& w = FilterWindows::Mode();
      w.SetIgnore(true);
      for (int i = 0; i < w.Count(); ++i) w.SetCheck(i, false);
      for (int i : boxes) w.SetCheck(i, true);
      w.SetIgnore(false);
      // Unlike the String functions used by the other fixture, this one must also bring the new
      // clause to the display, because Shown() is compared directly afterwards.
      UpdateModeFilter();
    };
  };
  const auto cont = [](std::vector<int> boxes) {
    return [boxes] {
      CheckFilterUI& w = FilterWindows::Cont();
      w.SetIgnore(true);
      for (int i = 0; i < w.Count(); ++i) w.SetCheck(i, false);
      for (int i : boxes) w.SetCheck(i, true);
      w.SetIgnore(false);
      UpdateContFilter();
    };
  };
  // The cases run in this order on the same windows, and each leaves its switches behind. That is
  // why every group ends with a step that opens its filter again; moving or removing one changes
  // the result of the cases after it.
  const std::vector<Case> cases = {
      {"everything but hidden", [] {}, {"K1ABC", "DL1XX", "JA1QQ", "F5AB"}},
      {"40m only", [] { FilterWindows::Band().NoBandCmd_Click(), FilterWindows::Band().SetSpotCheck(3, true); }, {"DL1XX"}},
      {"all bands again", [] { FilterWindows::Band().AllBandCmd_Click(); }, {"K1ABC", "DL1XX", "JA1QQ", "F5AB"}},
      {"PSK box", mode({6}), {"JA1QQ"}},
      {"SSB and CW", mode({1, 4}), {"K1ABC", "DL1XX", "F5AB"}},
      {"no mode", mode({}), {}},
      {"every mode", [] { FilterWindows::Mode().AllCmd_Click(); }, {"K1ABC", "DL1XX", "JA1QQ", "F5AB"}},
      {"? continent takes empty ones", cont({0}), {"JA1QQ"}},
      {"NA", cont({1}), {"K1ABC"}},
      {"every continent", [] { FilterWindows::Cont().AllCmd_Click(); }, {"K1ABC", "DL1XX", "JA1QQ", "F5AB"}},
      {"spotted from NA-E", [] {
         CheckFilterUI& w = FilterWindows::Origin();
         w.NoCmd_Click();
         // Set without the ignore flag, so this click applies the filter itself.
         w.SetCheck(1, true);
       },
       {"K1ABC"}},
      {"every origin", [] { FilterWindows::Origin().AllCmd_Click(); }, {"K1ABC", "DL1XX", "JA1QQ", "F5AB"}},
      {"LotW", [] { FilterWindows::Panel().SetLotWFilterCheck(true), UpdateFilter(false); }, {"K1ABC"}},
      {"eQSL AG", [] { FilterWindows::Panel().SetLotWFilterCheck(false), FilterWindows::Panel().SetEQSLFilterCheck(true), UpdateFilter(false); },
       {"DL1XX"}},
      {"age 60 minutes", [] {
         FilterWindows::Panel().SetEQSLFilterCheck(false);
         FilterWindows::Panel().SetAgeFilterCheck(true);
         UpdateFilter(false);
       },
       {"K1ABC", "DL1XX", "F5AB"}},
      {"hidden only", [] { FilterWindows::Panel().SetAgeFilterCheck(false), FilterWindows::Hidden().SetShowHiddenCheck(true); }, {"VK2ZZ"}},
      {"time window and distance", [] {
         FilterWindows::Hidden().SetShowHiddenCheck(false);
         FilterWindows::Band().SetAdvancedEnableCheck(true);
       },
       {"K1ABC", "DL1XX", "JA1QQ"}},
      {"unfiltered shows hidden ones", [] { FilterDisplay(QString(), QStringLiteral("All"), true, true, false); },
       {"K1ABC", "DL1XX", "JA1QQ", "VK2ZZ", "F5AB"}},
  };
  // Set before the loop, ahead of the case that needs it: 60 minutes before 12:00 is 11:00, which
  // leaves out JA1QQ from 10:00.
  options.setValue(QStringLiteral("AgeFilterDuration"), QStringLiteral("60"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.apply();
    QStringList expected = c.shown;
    // The lists are compared with their order, so entries must also appear in the sequence in
    // which they were stored.
    EXPECT_EQ(Shown(), expected) << GetSpotFilter().toStdString();
  }
}

}  // namespace
