/*
 * Tests the one-step filters for callsign, frequency, DXCC entity, tag and need. Each builds a
 * condition and a caption from a text or a number and applies them at once, so a test compares the
 * condition, the caption and the entries shown. User text has to stay text: quotes are doubled,
 * and wildcards count only where the filter means them to. The need filters also depend on the
 * tracked awards, the need mode and the Marathon box, which the tests change between calls.
 */
#include "FilterTesting.h"

#include "common/LocaleInfo.h"
#include "filters/QuickFilters.h"

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class QuickFilter : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    // The entries come in near misses: W1AW lies on a bound of the frequency test, k1axe differs
    // in case, and TX5B has a tag that merely begins like DXPED.
    OpenWith({
        Entry(QStringLiteral("K1ABC")),
        Entry(QStringLiteral("k1axe")),
        Entry(QStringLiteral("O'BRIEN")),
        Entry(QStringLiteral("W1AW"), {{QStringLiteral("Frequency"), 14023.0}}),
        Entry(QStringLiteral("W2AW"), {{QStringLiteral("Frequency"), 14024.5}}),
        Entry(QStringLiteral("KG4AB"), {{QStringLiteral("DXCCPrefix"), QStringLiteral("KG4")}}),
        Entry(QStringLiteral("VP8XX"), {{QStringLiteral("DXCCPrefix"), QStringLiteral("VP8")},
                                        {QStringLiteral("Tags"), QStringLiteral("<DXPED-2024>")}}),
        Entry(QStringLiteral("TX5A"), {{QStringLiteral("Tags"), QStringLiteral("<DXPED>,<NOPRUNE>")}}),
        Entry(QStringLiteral("TX5B"), {{QStringLiteral("Tags"), QStringLiteral("<DXPEDX>")}}),
    });
  }
};

// The text is kept as typed in the condition and the box, and put in capitals for the caption. The
// comparison ignores case, so k1a* finds both K1ABC and k1axe.
TEST_F(QuickFilter, CallsignPatternsMatchWithoutRegardToCaseAndQuotesStayText) {
  FilterCall(QStringLiteral("k1a*"));
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Call=K1A*"));
  EXPECT_EQ(GetQuickFilterText(), QStringLiteral("k1a*"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("K1ABC"), QStringLiteral("k1axe")}));
  ASSERT_FALSE(history.isEmpty());
  EXPECT_EQ(history.last(), QStringLiteral("Call=K1A* | Callsign LIKE 'k1a*'"));

  FilterCall(QStringLiteral("O'BRIEN"));
  EXPECT_EQ(GetLastFilter(), QStringLiteral("Callsign LIKE 'O''BRIEN'"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("O'BRIEN")}));
  // A text that tries to end the literal is still only compared.
  FilterCall(QStringLiteral("X' OR '1'='1"));
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(sqlErrors.isEmpty());
}

// A range of 2 around 14025 gives 14023 to 14027 with both ends left out, so W1AW at exactly 14023
// is missing while W2AW at 14024.5 is shown. A range that is no number counts as 5 in the
// condition, though the caption still shows the stored text.
TEST_F(QuickFilter, FrequencyRangeExcludesItsBounds) {
  // The caption in the run's separators; the condition keeps its full stop.
  const auto caption = [](const char* standard) {
    // Converts the expected text with the same function as the locale in use, so the cases don't
    // depend on the machine's separators.
    return QStringLiteral("Freq=") + LocaleInfo::ConvertLocaleNumericString(QString::fromLatin1(standard)) + QStringLiteral(" khz");
  };
  struct Case {
    const char* range;
    QString condition, caption;
    QStringList shown;
  };
  const std::vector<Case> cases = {
      {"2", QStringLiteral("(Frequency > 14023) AND (Frequency < 14027)"), caption("14,025.0 +/- 2"),
       {QStringLiteral("K1ABC"), QStringLiteral("k1axe"), QStringLiteral("O'BRIEN"), QStringLiteral("W2AW"), QStringLiteral("KG4AB"),
        QStringLiteral("VP8XX"), QStringLiteral("TX5A"), QStringLiteral("TX5B")}},
      {"abc", QStringLiteral("(Frequency > 14020) AND (Frequency < 14030)"), caption("14,025.0 +/- abc"), {}},
      {"0.25", QStringLiteral("(Frequency > 14024.75) AND (Frequency < 14025.25)"), caption("14,025.0 +/- 0.25"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    options.setValue(QStringLiteral("FreqFilterRange"), QString::fromLatin1(c.range));
    FilterFreq(14025, true);
    EXPECT_EQ(GetLastFilter(), c.condition);
    EXPECT_EQ(GetLastFilterCaption(), c.caption);
    // An empty list means that the case does not check the display, not that nothing should be
    // shown.
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(Shown(), c.shown);
    }
  }
  // A locale with a decimal comma: the bounds keep their full stop, the caption takes the locale's symbols,
  // also for a range stored with a full stop, as it is written now, or with the comma of an earlier version.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  for (const char* range : {"0,5", "0.5"}) {
    SCOPED_TRACE(range);
    options.setValue(QStringLiteral("FreqFilterRange"), QString::fromLatin1(range));
    FilterFreq(14025, false);
    // SQL needs the full stop whatever the locale, so both spellings of the range must give
    // 14024.5 and 14025.5.
    EXPECT_EQ(GetLastFilter(), QStringLiteral("(Frequency > 14024.5) AND (Frequency < 14025.5)"));
    EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Freq=14.025,0 +/- 0,5 khz"));
  }
  // The locale facts are not held by the fixture, so the German ones would stay in use after this
  // test.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale::c()));
}

// A resolved prefix is compared with =, and other text becomes a LIKE pattern. The condition keeps
// kg4 as typed and still finds KG4, because the comparison ignores case.
TEST_F(QuickFilter, DXCCUsesThePrefixOrFallsBackToAPattern) {
  FilterDXCC(QStringLiteral("kg4"));
  EXPECT_EQ(GetLastFilter(), QStringLiteral("DXCCPrefix = 'kg4'"));
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("DXCC=KG4"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("KG4AB")}));
  // Without an entity database nothing resolves: the text is a pattern.
  FilterDXCC(QStringLiteral("VP*"));
  EXPECT_EQ(GetLastFilter(), QStringLiteral("DXCCPrefix LIKE 'VP*'"));
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("DXCC=VP*"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("VP8XX")}));
}

// A plain tag also finds its family, the tags that continue with a hyphen: DXPED finds <DXPED> and
// <DXPED-2024>. The condition includes the closing bracket or the hyphen, so <DXPEDX> is not
// found. A tag that already has a hyphen is looked up alone.
TEST_F(QuickFilter, TagsFindTheirFamilyUnlessTheTagNamesOne) {
  FilterTag(QStringLiteral("DXPED"));
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Tag = <DXPED> or <DXPED-*>"));
  EXPECT_EQ(GetLastFilter(), QStringLiteral("(Tags LIKE '*<DXPED>*') or (Tags LIKE '*<DXPED-*')"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("VP8XX"), QStringLiteral("TX5A")}));
  FilterTag(QStringLiteral("DXPED-2024"));
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Tag = <DXPED-2024>"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("VP8XX")}));
}

// In Jet's LIKE, ? stands for one character, # for a digit and [ ] for a set. Each case has a
// decoy that would be found if the sign kept that meaning: QX for Q?, N71 for N#1, X for [X] and
// B-1 for [!A]-1. The star alone stays a wildcard, so IOTA* finds all four IOTA tags.
TEST_F(QuickFilter, ATagsStarIsAWildcardAndItsOtherWildcardsStandForThemselves) {
  const auto tagged = [](const char* call, const char* tags) {
    return Entry(QLatin1String(call), {{QStringLiteral("Tags"), QLatin1String(tags)}});
  };
  Insert({tagged("A1", "<IOTA*>"), tagged("A2", "<IOTAX>"), tagged("A3", "<IOTA*-EU>"), tagged("A4", "<IOTAX-EU>"),
          tagged("B1", "<Q?>"), tagged("B2", "<QX>"), tagged("C1", "<N#1>"), tagged("C2", "<N71>"),
          tagged("D1", "<[X]>"), tagged("D2", "<X>"), tagged("E1", "<[!A]-1>"), tagged("E2", "<B-1>")});
  const struct {
    const char* tag;
    QStringList shown;
  } cases[] = {{"IOTA*", {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")}},
               {"IOTAX", {QStringLiteral("A2"), QStringLiteral("A4")}},
               {"Q?", {QStringLiteral("B1")}},
               {"N#1", {QStringLiteral("C1")}},
               {"[X]", {QStringLiteral("D1")}},
               {"[!A]-1", {QStringLiteral("E1")}}};
  for (const auto& c : cases) {
    FilterTag(QLatin1String(c.tag));
    EXPECT_EQ(Shown(), c.shown) << c.tag;
  }
  // The caption left by the last case: [!A]-1 contains a hyphen, so no family is added.
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Tag = <[!A]-1>"));
  EXPECT_TRUE(sqlErrors.isEmpty());
}

// Progress U is a need in both modes; W counts in the unconfirmed mode, and then where the
// matching Worked field is not Y. The exclusion of 60M covers the progress clauses, while the
// tests on Needed stand outside it.
TEST_F(QuickFilter, NeedFilterFollowsTheTrackedAwardsAndTheNeedMode) {
  const QString dxccUnconfirmed = QStringLiteral(
      "((((BandSought='Y')and(BandProgress='U'))or((BandSought='Y')and(BandProgress='W')and(BandWorked<>'Y'))or(("
      "ModeSought='Y')and(ModeProgress='U'))or((ModeSought='Y')and(ModeProgress='W')and(ModeWorked<>'Y'))or("
      "CountryProgress='U')or((CountryProgress='W')and(CountryWorked<>'Y')))and (Band<>'60M')) or (Needed like '*J*') or "
      "(Needed like '*K*') or (Needed like '*L*')");
  EXPECT_EQ(GetNeedSQL(), dxccUnconfirmed);
  EXPECT_EQ(GetNeedDescription(), QStringLiteral("Unconfirmed DXCC"));
  options.select(QStringLiteral("NeedFilterMode"), 0);
  EXPECT_EQ(GetNeedDescription(), QStringLiteral("Unworked DXCC"));
  // In mode 0 the ModeSought clause follows the first U clause directly: the W clause between them
  // is gone.
  EXPECT_TRUE(GetNeedSQL().startsWith(QLatin1String("((((BandSought='Y')and(BandProgress='U'))or((ModeSought='Y')")));

  Track({"IOTA", "WAZ", "Marathon"});
  // The description puts DXCC first and the other awards in alphabetical order, whatever order
  // they were tracked in.
  EXPECT_EQ(GetNeedDescription(), QStringLiteral("Unworked DXCC, IOTA, Marathon, WAZ"));
  EXPECT_TRUE(GetNeedSQL().contains(QLatin1String("or ((MarBandEn='Y')and(MarCntryBandProg='U'))")));
  // The Marathon counts only while its box is checked too.
  FilterWindows::Panel().SetMarathonNeedFilterCheck(false);
  EXPECT_EQ(GetNeedDescription(), QStringLiteral("Unworked DXCC, IOTA, WAZ"));
  EXPECT_FALSE(GetNeedSQL().contains(QLatin1String("MarBandEn")));
  // The SQL order is WAZ before IOTA, the caption's IOTA before WAZ.
  EXPECT_LT(GetNeedSQL().indexOf(QLatin1String("CQZBandEn")), GetNeedSQL().indexOf(QLatin1String("IOTAMixedEn")));
}

// Each entry reaches the need filter, or misses it, for one reason: NEED1 is unworked, NEED60 is
// too but on 60M, UNCONF is worked but unconfirmed, and LEAD has no progress that counts but a K
// in its Needed letters.
TEST_F(QuickFilter, NeedFiltersSelectTheNeededEntries) {
  Insert({
      Entry(QStringLiteral("NEED1"), {{QStringLiteral("CountryProgress"), QStringLiteral("U")}}),
      Entry(QStringLiteral("NEED60"), {{QStringLiteral("CountryProgress"), QStringLiteral("U")}, {QStringLiteral("Band"), QStringLiteral("60M")}}),
      Entry(QStringLiteral("UNCONF"), {{QStringLiteral("CountryProgress"), QStringLiteral("W")}, {QStringLiteral("CountryWorked"), QStringLiteral("N")}}),
      Entry(QStringLiteral("LEAD"), {{QStringLiteral("Needed"), QStringLiteral("DK")}}),
  });
  RestoreLastFilter();
  FilterNeeded();
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("NEED1"), QStringLiteral("UNCONF"), QStringLiteral("LEAD")}));
  FilterDXCCCountryNeeded();
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Entity Unworked or Unconfirmed"));
  // LEAD drops out, as the entity filter looks at the country progress and not at the Needed
  // letters.
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("NEED1"), QStringLiteral("UNCONF")}));
  // The Marathon box's entity need keeps 60 m out as the Need button's does.
  FilterMarathonCountryNeeded();
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("NEED1"), QStringLiteral("UNCONF")}));
  options.select(QStringLiteral("NeedFilterMode"), 0);
  FilterDXCCCountryNeeded();
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Entity Unworked"));
  // With the need mode at unworked, UNCONF no longer counts as a need.
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("NEED1")}));
}

}  // namespace
