/*
 * Tests how the text of an SQL filter becomes the SQL that is run: comments between double slashes
 * are removed, then macros are replaced by the current state of the filter windows, the clock
 * offset, the text box and the connected programs. Some tests call the expansion alone; others run
 * FilterSQL and look at which entries are shown. The unexpanded text is what the module remembers,
 * so a later change in a filter window expands it again with the values of that moment. When the
 * expansion fails, the filter, its caption and the display stay as they were.
 */
#include "FilterTesting.h"

#include "filters/QuickFilters.h"
#include "filters/SQLFilterMacros.h"
#include "platform/RuntimeError.h"

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

// The third entry has an apostrophe in both callsign and mode, so a value with a quote in it can
// be shown to find its entry.
class MacroExpansion : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({Entry(QStringLiteral("K1ABC"), {{QStringLiteral("Mode"), QStringLiteral("CW")}}),
              Entry(QStringLiteral("DL1XX"), {{QStringLiteral("Mode"), QStringLiteral("SSB")}}),
              Entry(QStringLiteral("O'NEIL"), {{QStringLiteral("Mode"), QStringLiteral("O'MODE")}})});
    // Five hours, which fixes both <UTCOFFSET> and the number inside the age clause.
    UTC::SetLocalOffsetMinutes(300);
  }
  static QString expand(const QString& text, const QString& box = {}) { return GetExpandedSQL(text, box); }
};

// The first // opens a comment and the next one closes it, so in a//b//c//d//e the parts b and d
// go and a, c and e stay. An opening mark without a partner is left in the text, and blanks before
// a comment are kept.
TEST_F(MacroExpansion, CommentsAreRemovedPairByPair) {
  struct Case {
    const char *text, *expanded;
  };
  const std::vector<Case> cases = {
      {"a//b//c//d//e", "ace"},
      {"Band='20M' //only 20//", "Band='20M' "},
      {"x////y", "xy"},
      {"Mode='CW' // unclosed", "Mode='CW' // unclosed"},
      {"// all comment //", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(expand(QString::fromLatin1(c.text)), QString::fromLatin1(c.expanded));
  }
}

// Names are matched without regard to case. Filter values come in parentheses, so they can be
// joined with "or" and "and" around them; the offset and the box text are put in bare. With
// nothing connected, the transceiver and decoder macros stay as written.
TEST_F(MacroExpansion, MacrosStandForTheCurrentState) {
  SetClock(2024, 5, 1, 12, 0);
  struct Case {
    const char *text, *expanded;
  };
  const std::vector<Case> cases = {
      {"<modefilter> and <BANDFILTER>", "(TRUE) and (TRUE)"},
      {"<STANDARDFILTER>", "((TRUE) and (TRUE) and (TRUE) and (TRUE) and (TRUE) and (True) and (True))"},
      {"<AGEFILTER>", "(TRUE)"},
      {"<LOTWFILTER> or <EQSLFILTER>", "(True) or (True)"},
      {"<UTCOFFSET>", "300"},
      {"Callsign LIKE '<FILTERTEXTBOX>*'", "Callsign LIKE 'K1*'"},
      {"<XCVRBAND> <XCVRMODE> <DIGIMODE> <WSJTXMODE>", "<XCVRBAND> <XCVRMODE> <DIGIMODE> <WSJTXMODE>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(expand(QString::fromLatin1(c.text), QStringLiteral("K1")), QString::fromLatin1(c.expanded));
  }
  FilterWindows::Panel().SetAgeFilterCheck(true);
  FilterWindows::Panel().SetLotWFilterCheck(true);
  // DATEADD with "n" counts minutes. 270 is the offset of 300 less an age limit of 30, which turns
  // the local NOW() into the UTC time 30 minutes ago.
  EXPECT_EQ(expand(QStringLiteral("<AGEFILTER>")), QStringLiteral("((LASTTIME > (DATEADD(\"n\",270,NOW()))))"));
  EXPECT_EQ(expand(QStringLiteral("<LOTWFILTER>")), QStringLiteral("(LOTW='Y')"));
  // One parenthesis more than the need condition itself starts with: the macro adds its own pair.
  EXPECT_TRUE(expand(QStringLiteral("<NEEDFILTER>")).startsWith(QLatin1String("(((((BandSought='Y')")));
}

TEST_F(MacroExpansion, TransceiverAndDecoderValuesEnterOnlyAsText) {
  suite.connected = {0, 6};
  suite.freq = QStringLiteral("14025.50");
  suite.mode = QStringLiteral(" CW ");
  suite.digi = QStringLiteral("psk31");
  suite.brindle = true;
  suite.localMode = QStringLiteral("FT8");
  struct Case {
    const char *text, *expanded;
  };
  const std::vector<Case> cases = {
      {"Band='<XCVRBAND>' and Frequency > <XCVRFREQ>", "Band='20m' and Frequency > 14025.5"},
      {"Mode = '<XCVRMODE>'", "Mode = 'CW'"},
      {"Mode = <xcvrmode>", "Mode = 'CW'"},
      {"Mode in (<DIGIMODE>, \"<WSJTXMODE>\")", "Mode in ('PSK', \"FT8\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(expand(QString::fromLatin1(c.text)), QString::fromLatin1(c.expanded));
  }
  suite.digi = QStringLiteral("PSK63");
  // PSK31 was shortened to PSK above, but PSK63 keeps its number.
  EXPECT_EQ(expand(QStringLiteral("<DIGIMODE>")), QStringLiteral("'PSK63'"));

  // A mode reported with quotes and SQL in it can only be compared.
  suite.mode = QStringLiteral("O'MODE");
  // The apostrophe is doubled, which is how SQL writes one inside a literal.
  EXPECT_EQ(expand(QStringLiteral("Mode = '<XCVRMODE>'")), QStringLiteral("Mode = 'O''MODE'"));
  FilterSQL(QStringLiteral("Mode = '<XCVRMODE>'"), QStringLiteral("SQL [mine]"), QString());
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("O'NEIL")}));
  // If the first apostrophe ended the literal, the rest would read as a condition that is true for
  // all entries and three would be shown. An empty display means the whole text was compared as a
  // mode.
  suite.mode = QStringLiteral("X' OR 'A'='A");
  FilterSQL(QStringLiteral("Mode = '<XCVRMODE>'"), QStringLiteral("SQL [mine]"), QString());
  EXPECT_TRUE(Shown().isEmpty());
  // The same value through the bare form of the macro, where the expansion supplies the quotes.
  FilterSQL(QStringLiteral("Mode = <XCVRMODE>"), QStringLiteral("SQL [mine]"), QString());
  EXPECT_TRUE(Shown().isEmpty());
  // No SQL error either, so the empty displays come from conditions that ran and matched nothing.
  EXPECT_TRUE(sqlErrors.isEmpty());
  // Inside a bracketed name the macro stays, and the filter fails as invalid SQL.
  EXPECT_EQ(expand(QStringLiteral("[<XCVRMODE>] = 'CW'")), QStringLiteral("[<XCVRMODE>] = 'CW'"));
}

// A replaced value is not searched again for the same macro; otherwise a box holding
// <FILTERTEXTBOX> would expand forever. In the Expand example each of the two matches becomes
// <M><M>, and the result is left at that.
TEST_F(MacroExpansion, AValueHoldingItsOwnMacroEnds) {
  EXPECT_EQ(expand(QStringLiteral("<FILTERTEXTBOX> and <filtertextbox>"), QStringLiteral("<FILTERTEXTBOX>")),
            QStringLiteral("<FILTERTEXTBOX> and <FILTERTEXTBOX>"));
  EXPECT_EQ(Expand(QStringLiteral("a<M>b<m>c"), QStringLiteral("<M>"), QStringLiteral("<M><M>")), QStringLiteral("a<M><M>b<M><M>c"));
  // Values of earlier macros are searched by the later ones.
  EXPECT_EQ(expand(QStringLiteral("<FILTERTEXTBOX>"), QStringLiteral("<MODEFILTER>")), QStringLiteral("(TRUE)"));
}

// The limit is added inside the brackets of the macro's name, with the blanks around the stored "
// 20 " removed and the user's own spelling of the name kept. While the age box is unchecked the
// caption does not change.
TEST_F(MacroExpansion, CaptionsShowTheAgeLimit) {
  EXPECT_EQ(GetExpandedCaption(QStringLiteral("SQL [Near <AGEFILTER>]")), QStringLiteral("SQL [Near <AGEFILTER>]"));
  FilterWindows::Panel().SetAgeFilterCheck(true);
  options.setValue(QStringLiteral("AgeFilterDuration"), QStringLiteral(" 20 "));
  EXPECT_EQ(GetExpandedCaption(QStringLiteral("SQL [Near <agefilter>]")), QStringLiteral("SQL [Near <agefilter 20>]"));
}

// Shows the difference between the remembered text and the SQL in force: GetSpotFilter returns the
// expanded form, while the history keeps the macros.
TEST_F(MacroExpansion, AnSQLFilterIsReExpandedAtEachReApplication) {
  FilterWindows::Panel().SetFilterField(QStringLiteral("K1"));
  FilterSQL(QStringLiteral("Callsign LIKE '<FILTERTEXTBOX>*' and <MODEFILTER>"), QStringLiteral("SQL [calls]"),
            FilterWindows::Panel().FilterField());
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("Callsign LIKE 'K1*' and (TRUE)"));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: SQL [calls]"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("K1ABC")}));
  ASSERT_FALSE(history.isEmpty());
  EXPECT_EQ(history.last(), QStringLiteral("SQL [calls] | Callsign LIKE '<FILTERTEXTBOX>*' and <MODEFILTER> | unfiltered"));
  FilterWindows::Panel().SetFilterField(QStringLiteral("DL"));
  // Changing a mode box re-applies the current filter. That picks up the box text DL as well as
  // the new mode list, so DL1XX replaces K1ABC.
  FilterWindows::Mode().SetCheck(4, false);  // CW off: the mode macro follows
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("DL1XX")}));
  EXPECT_TRUE(GetSpotFilter().startsWith(QLatin1String("Callsign LIKE 'DL*' and ((Mode in (")));
  // A comment alone shows everything, then the standard clauses under the SQL caption.
  FilterSQL(QStringLiteral("// nothing //"), QStringLiteral("SQL [empty]"), QString());
  EXPECT_EQ(GetSpotFilter(), QString());
  UpdateFilter(false);
  EXPECT_TRUE(GetSpotFilter().contains(QLatin1String("(Hidden = 'N')")));
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: SQL [empty]"));
}

// The connected program is made to throw while its mode is read. The new filter is dropped as a
// whole: condition, caption and display all stay with the callsign filter, and the log gets the
// macro values for diagnosis.
TEST_F(MacroExpansion, AFailedExpansionKeepsTheFilterInForce) {
  FilterCall(QStringLiteral("K1*"));
  // Taken before the failure, to compare with afterwards.
  const QString inForce = GetSpotFilter();
  suite.throwing = true;
  FilterSQL(QStringLiteral("Mode = '<XCVRMODE>'"), QStringLiteral("SQL [broken]"), QString());
  EXPECT_EQ(GetSpotFilter(), inForce);
  EXPECT_EQ(GetLastFilterCaption(), QStringLiteral("Call=K1*"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("K1ABC")}));
  const QString text = log();
  EXPECT_TRUE(text.contains(QLatin1String("in module SpotDatabaseModule.GetExpandedSQL")));
  EXPECT_TRUE(text.contains(QLatin1String("   BandFilter = TRUE")));
  EXPECT_TRUE(text.contains(QLatin1String("   DDEClient.DigitMode.Text = ")));
  // A filter in force that needs the expansion again keeps its display too.
  suite.throwing = false;
  FilterSQL(QStringLiteral("Mode = 'SSB'"), QStringLiteral("SQL [ssb]"), QString());
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("DL1XX")}));
  suite.throwing = true;
  // This filter has no macro, yet re-applying it runs the expansion, which reads the connected
  // program and throws. The band change therefore does not reach the display, and DL1XX stays.
  FilterWindows::Band().SetSpotCheck(5, false);
  EXPECT_EQ(GetSpotFilter(), QStringLiteral("Mode = 'SSB'"));
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("DL1XX")}));
}

TEST_F(MacroExpansion, AnUnexpandedMacroFailsAsInvalidSQL) {
  // With no transceiver the macro stays in the text. The quoted one is just an odd literal; the
  // bare one is what makes the statement invalid.
  FilterSQL(QStringLiteral("Band = '<XCVRBAND>' and <XCVRBAND>"), QStringLiteral("SQL [xcvr]"), QString());
  ASSERT_EQ(sqlErrors.size(), 1);
  EXPECT_EQ(sqlErrors[0], QStringLiteral("Harnwick: SQL filter error | error in SQL expression: Band = '<XCVRBAND>' and <XCVRBAND>"));
  // The display shows every entry; the caption still names the refused filter.
  EXPECT_EQ(Shown().size(), 3);
  EXPECT_EQ(frameCaption(), QStringLiteral("Filter: SQL [xcvr]"));
  // The refused condition is not kept as the filter in force, which is why all three entries are
  // shown.
  EXPECT_EQ(GetSpotFilter(), QString());
}

}  // namespace
