// The macro command language, case by case.
#include "sources/MacroExpansion.h"

#include "common/LocaleInfo.h"
#include "common/UTC.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MacroExpansion;

namespace {

// Checks the macro expander with a table of inputs run by one parameterized test, and with two
// further tests for what a table row cannot show: the actions handed back and the default file
// reader. This function builds the surroundings for the expansions, with a fixed time and a reader
// that knows a single path, so no row reads the real clock or disk. A row runs either as a macro
// or as a source parameter, because the two accept different commands and report errors under
// different prefixes.
Context context() {
  Context c;
  // 0xD8 is the letter O with a stroke. The expander turns it into a plain zero, so the rows
  // expect Q10OP.
  c.myCallsign = QStringLiteral("Q1") + QChar(0xD8) + QStringLiteral("OP");  // shown with a slashed zero
  c.substitution = QStringLiteral("Q4DX");
  // The clock is replaced just for the one CurrentTime call and then given back, since it is
  // shared by the whole program. The reading makes <utc> 09:07 and "hh:nn:ss" 09:07:05, where nn
  // is the minutes because mm is the month.
  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 9, 7, 5, 0}; });
  c.now = UTC::CurrentTime();
  UTC::SetClock({});
  c.version = QStringLiteral("1.2.3");
  // nullopt means that the file does not exist, which is different from a file with no lines.
  c.readLines = [](const QString& path) -> std::optional<QStringList> {
    if (path == QLatin1String("/home/op/Scripts/Two.txt")) return QStringList{QStringLiteral("a"), QStringLiteral("b")};
    return std::nullopt;
  };
  return c;
}

// The kinds differ in the table: "<>" stays as it is in a macro and vanishes in a parameter, file
// lines end with CR in a macro and CR LF in a parameter, the lower and upper case callsign
// commands work in parameters, and textbox and display are refused there.
enum class Kind { Macro, Parameter };

struct Case {
  Kind kind;
  const char* contents;
  QString text;
  QString message;  // the first message shown, "" for none
};

}  // namespace

class MacroExpansionTest : public ::testing::TestWithParam<Case> {};

TEST_P(MacroExpansionTest, Expands) {
  const Case& c = GetParam();
  // The number 3 and the parameter name matter for the error prefixes: kMsg and kPar repeat them,
  // so a change here needs the same change there.
  const Result r = c.kind == Kind::Macro ? ExpandMacroContents(3, QString::fromUtf8(c.contents), context())
                                         : ExpandParameter(QStringLiteral("TelnetCluster0 Username"),
                                                           QString::fromUtf8(c.contents), context());
  // Dates name the month as the platform's locale abbreviates it.
  QString text = c.text;
  // The rows are written with "Dec" and adapted here, so they also hold under a locale with
  // another abbreviation. Texts without "-Dec-" pass unchanged.
  text.replace(QStringLiteral("-Dec-"), u'-' + LocaleInfo::MonthAbbreviation(12) + u'-');
  EXPECT_EQ(r.text, text);
  // value(0) gives an empty string when there is no message, and Qt compares a null string equal
  // to an empty one, so {} in a row means that nothing was reported.
  EXPECT_EQ(r.messages.value(0), c.message);
}

const QString kCR = QStringLiteral("\r");
const QString kMsg = QStringLiteral("Error in macro 3: ");
const QString kPar = QStringLiteral("Error in source parameter TelnetCluster0 Username: ");

INSTANTIATE_TEST_SUITE_P(
    Tokens, MacroExpansionTest,
    ::testing::Values(
        Case{Kind::Macro, "abc", QStringLiteral("abc"), {}}, Case{Kind::Macro, "", {}, {}},
        Case{Kind::Macro, "a<<b", QStringLiteral("a<b"), {}},
        Case{Kind::Macro, "<<mycall>", QStringLiteral("<mycall>"), {}},
        Case{Kind::Macro, "x>y", QStringLiteral("x>y"), {}}, Case{Kind::Macro, "<>", QStringLiteral("<>"), {}},
        Case{Kind::Parameter, "<>", {}, {}}, Case{Kind::Macro, "<7>", QString(QChar(7)), {}},
        Case{Kind::Macro, "<013>", kCR, {}}, Case{Kind::Macro, "<0>", QString(QChar(0)), {}},
        Case{Kind::Macro, "<256>", {}, kMsg + QStringLiteral("control code larger than 255")},
        Case{Kind::Macro, "<", {}, kMsg + QStringLiteral("malformed command")},
        Case{Kind::Macro, "ab<", {}, kMsg + QStringLiteral("< without matching >")},
        Case{Kind::Macro, "ab<cd", {}, kMsg + QStringLiteral("< without matching >")},
        Case{Kind::Macro, "de <MYCALL>", QStringLiteral("de Q10OP"), {}},
        Case{Kind::Parameter, "<mylowercasecall>", QStringLiteral("q10op"), {}},
        Case{Kind::Parameter, "<myuppercasecall>", QStringLiteral("Q10OP"), {}},
        Case{Kind::Macro, "<mylowercasecall>", {}, kMsg + QStringLiteral("unknown command: mylowercasecall")},
        Case{Kind::Macro, "<utc>", QStringLiteral("09:07"), {}},
        Case{Kind::Macro, "<date>", QStringLiteral("15-Dec-2026"), {}},
        Case{Kind::Macro, "<datetime yyyy-mm-dd hh:nn:ss>", QStringLiteral("2026-12-15 09:07:05"), {}},
        Case{Kind::Macro, "<datetimeyyyy>", QStringLiteral("2026"), {}},
        Case{Kind::Macro, "sh/dx<enter>", QStringLiteral("sh/dx\r"), {}},
        Case{Kind::Macro, "a<newline>b", QStringLiteral("a\nb"), {}},
        Case{Kind::Macro, "v<revision>", QStringLiteral("v1.2.3"), {}},
        Case{Kind::Macro, "dx 14025 <textbox> 599", QStringLiteral("dx 14025 Q4DX 599"), {}},
        Case{Kind::Parameter, "<textbox>", {}, kPar + QStringLiteral("unknown command: textbox")},
        Case{Kind::Macro, "<file: /home/op/Scripts/Two.txt>", QStringLiteral("a\rb\r"), {}},
        Case{Kind::Parameter, "<file: /home/op/Scripts/Two.txt>", QStringLiteral("a\r\nb\r\n"), {}},
        Case{Kind::Macro, "<file: /home/op/missing.txt>rest", QStringLiteral("rest"),
             kMsg + QStringLiteral("Filename does not exist: /home/op/missing.txt")},
        Case{Kind::Macro, "<file:x>", {}, kMsg + QStringLiteral("unknown command: file:x")},
        Case{Kind::Macro, "< enter>", {}, kMsg + QStringLiteral("unknown command:  enter")},
        Case{Kind::Macro, "<packetconnect N0CALL-1><bogus>", {}, kMsg + QStringLiteral("unknown command: bogus")},
        Case{Kind::Macro, "<packetdisconnect>ok", QStringLiteral("ok"), {}},
        Case{Kind::Macro, "<display: https://example.org/Page.htm>", {}, {}},
        Case{Kind::Parameter, "<display: x>", {}, kPar + QStringLiteral("unknown command: display: x")}));

TEST(MacroExpansion, ActionsAreReturnedWithTheOperatorsLetterCaseAndNeverRun) {
  const Result r = ExpandMacroContents(
      1, QStringLiteral("<display: https://example.org/Page.htm><packetconnect N0CALL-1><bogus>"), context());
  // <bogus> ends the expansion, yet the two actions before it remain in the result next to the
  // abandoned flag.
  EXPECT_TRUE(r.abandoned);
  EXPECT_EQ(r.documents, QStringList{QStringLiteral("https://example.org/Page.htm")});
  ASSERT_TRUE(r.packetConnect.has_value());
  // The document keeps its capital P, but the packet call comes back in lower case: N0CALL-1
  // becomes n0call-1.
  EXPECT_EQ(*r.packetConnect, QStringLiteral("n0call-1"));
}

TEST(MacroExpansion, TheDefaultReaderTakesALinesEndAtCarriageReturns) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Lines.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The three kinds of line end in one file: CR LF and a lone CR end a line, while a lone LF stays
  // inside it. The last line counts although nothing ends it.
  f.write("one\r\ntwo\rthree\nstill three");
  // Closing writes the buffered bytes out before the reader opens the same path.
  f.close();
  const auto lines = ReadFileLines(path);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three\nstill three")}));
  EXPECT_FALSE(ReadFileLines(dir.path() + QStringLiteral("/none.txt")).has_value());
}
