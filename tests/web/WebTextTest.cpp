/*
 * Checks the functions that make up the web server's texts, with no server or socket: escaping for
 * script and HTML, the date, whole responses with their headers, and the cells of the spot table.
 * Expected results are written out in full, blanks and line ends included, because column
 * alignment and the body count depend on them. Tests that need a certain locale set the
 * process-wide default and put the C locale back at their end, so that later tests do not inherit
 * it.
 */
#include "web/WebFields.h"
#include "web/WebResponses.h"

#include "platform/DateValue.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace WebServerModule;

TEST(WebText, ScriptStringsCannotBeClosedOrEndTheScript) {
  // The inputs are UTF-16 so that U+2028, which older JavaScript takes as a line end inside a
  // string, can be given directly. Each "<" becomes \x3C, so "</script>" can't end the script
  // element.
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"O'Brien", "O\\'Brien"},
      {u"a\\b", "a\\\\b"},
      {u"</script><b>", "\\x3C/script>\\x3Cb>"},
      {u"one\r\ntwo", "one\\r\\ntwo"},
      {u"tab\there", "tab\\u0009here"},
      {u"line\u2028sep", "line\\u2028sep"},
      {u"plain 20M", "plain 20M"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeQuotes(QString::fromUtf16(c.in)).toStdString(), c.out);
  // The ampersands of the entities themselves must not be escaped again: "<" gives "&lt;", not
  // "&amp;lt;".
  EXPECT_EQ(HtmlEscape(QStringLiteral("<a href=\"x\">Tom & 'Jerry'</a>")),
            QStringLiteral("&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;"));
}

TEST(WebText, DatesAreEnglishWhateverTheLocale) {
  // German would give other names, such as "Dez" for December, while HTTP dates must be in
  // English.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(WebDate({2001, 1, 1, 0, 0, 0, 0}), QStringLiteral("Mon, 01 Jan 2001 00:00:00 GMT"));
  // A leap day whose weekday has to be worked out from the date; minute 5 and second 9 are padded
  // to two digits.
  EXPECT_EQ(WebDate({2024, 2, 29, 23, 5, 9, 0}), QStringLiteral("Thu, 29 Feb 2024 23:05:09 GMT"));
  EXPECT_EQ(WebDate({2026, 12, 15, 18, 37, 0, 0}), QStringLiteral("Tue, 15 Dec 2026 18:37:00 GMT"));
  QLocale::setDefault(QLocale::c());
}

TEST(WebText, TheGonePageEscapesWhatItNamesAndCountsItsBody) {
  const QByteArray r = UnimplementedResponse(QStringLiteral("GET <script>alert(1)</script>"));
  ASSERT_TRUE(r.startsWith("HTTP/1.1 410 GONE\r\nDate: "));
  EXPECT_TRUE(r.contains("\r\nServer: Harnwick "));
  EXPECT_FALSE(r.contains("<script>"));
  EXPECT_TRUE(r.contains("<B>GET &lt;script&gt;alert(1)&lt;/script&gt;</B> is not supported"));
  const qsizetype bodyStart = r.indexOf("\r\n\r\n") + 4;
  const QByteArray length = r.mid(r.indexOf("Content-length: ") + 16).split('\r').first();
  EXPECT_EQ(length.toInt(), r.size() - bodyStart - 4);  // the closing CR LF CR LF is not counted
  // One request per connection: every answer says the connection closes after it.
  EXPECT_TRUE(r.contains("\r\nConnection: close\r\n\r\n"));
  // There is no body, yet one more CR LF follows the header's blank line, and the length of 0
  // leaves it out.
  EXPECT_TRUE(PositiveResponse().endsWith("Content-length: 0\r\nConnection: close\r\n\r\n\r\n"));
  EXPECT_TRUE(GenerateHeader(12).endsWith("\r\nContent-length: 12\r\nConnection: close\r\n\r\n"));
  EXPECT_TRUE(ErrorResponse(408, QStringLiteral("Request Timeout")).contains("\r\nConnection: close\r\n\r\n"));
  // Only the exact text "VARA" is changed; lower case and longer names pass through as they are.
  EXPECT_EQ(HandleVARA(QStringLiteral("VARA")), QStringLiteral("VARA HF"));
  EXPECT_EQ(HandleVARA(QStringLiteral("vara")), QStringLiteral("vara"));
  EXPECT_EQ(HandleVARA(QStringLiteral("VARA FM 1200")), QStringLiteral("VARA FM 1200"));
}

// One call of DisplayField for a data cell and the text expected back, padding included. The value
// is a QVariant because columns take texts, numbers, dates as doubles, or Null.
struct FieldCase {
  const char* field;
  bool small;
  QVariant value;
  const char* cell;
};

TEST(WebFields, CellsAreCutFilledAlignedAndEscaped) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const double at2130 = DateValue::FromParts({2025, 6, 5, 21, 30, 0});
  // Width, alignment and cutting belong to the column and page size. The small page's callsign
  // holds 11 characters, so a twelfth is dropped, while a frequency too long for its column keeps
  // all its digits and pushes the row wider.
  const FieldCase cases[] = {
      {"Callsign", true, QStringLiteral("VP2V/AA7VVV"), "VP2V/AA7VVV"},
      {"Callsign", true, QStringLiteral("VP2V/AA7VVVX"), "VP2V/AA7VVV"},
      {"Callsign", false, QStringLiteral("K1ABC"), "K1ABC          "},
      {"Frequency", false, 14074.5, "      14,074.5"},
      {"Frequency", true, 14074.5, "  14074.5 "},
      {"Frequency", true, 1234567890.5, "1234567890.5 "},  // never cut
      {"Mode", false, QStringLiteral("FT8"), "   FT8   "},
      {"LastTime", true, at2130, "2130Z"},
      {"LastTime", false, at2130, "05-Jun-25 2130Z"},
      {"SPProb", false, 7, "     7"},
      {"Needed", false, QStringLiteral("DXCC"), "      DXCC"},
      {"EU", false, QStringLiteral("Y"), "Y    "},
      {"Tags", false, QString(""), "                               "},
      {"Tags", false, QVariant(), "                               "},  // Null: an empty cell of the column's width
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(DisplayField(QLatin1String(c.field), c.small, false, c.value).toStdString(), c.cell) << c.field;
  // Placed by the characters as stored, then escaped: the column lines up in the browser.
  EXPECT_EQ(DisplayField(QStringLiteral("Notes"), false, false, QStringLiteral("<b>up</b> 5")),
            QStringLiteral("   &lt;b&gt;up&lt;/b&gt; 5") + QString(21, QLatin1Char(' ')));
  EXPECT_EQ(DisplayField(QStringLiteral("DXCCCountry"), false, false, QStringLiteral("Tom & Jerry")),
            QStringLiteral("   Tom &amp; Jerry") + QString(19, QLatin1Char(' ')));
  // Characters beyond the 16-bit range count one each and are never cut in
  // two; a line break or tab in a stored text is a blank, so the row stays one
  // line and every column after the cell stays where it is.
  const QString emoji = QStringLiteral("emoji \U0001F4E1\U0001F600 ok");
  EXPECT_EQ(DisplayField(QStringLiteral("Notes"), false, false, emoji), QStringLiteral("   ") + emoji + QString(21, QLatin1Char(' ')));
  // The text column holds 32 characters: 31 letters and the first emoji fit, and the second is
  // dropped whole. Counted in 16-bit units, the cut would split the first one.
  EXPECT_EQ(DisplayField(QStringLiteral("Notes"), false, false, QString(31, QLatin1Char('a')) + QStringLiteral("\U0001F600\U0001F600")),
            QStringLiteral("   ") + QString(31, QLatin1Char('a')) + QStringLiteral("\U0001F600"));
  // Tab, CR and LF each become one blank, so "b\r\nc" has two between its letters and the cell
  // keeps its 31 columns.
  EXPECT_EQ(DisplayField(QStringLiteral("Tags"), false, false, QStringLiteral("a\tb\r\nc")),
            QStringLiteral(" a b  c") + QString(24, QLatin1Char(' ')));
  // With the third argument true the column's heading is returned and no value is needed. Headings
  // have the width of their cells, here 6 as in "     7" above.
  EXPECT_EQ(DisplayField(QStringLiteral("SPProb"), false, true), QStringLiteral("  SP %"));
  EXPECT_EQ(DisplayField(QStringLiteral("LastTime"), true, true), QStringLiteral("Time "));
  EXPECT_EQ(DisplayField(QStringLiteral("Notes"), false, true), QStringLiteral("   Notes") + QString(27, QLatin1Char(' ')));
  QLocale::setDefault(QLocale::c());
}

}  // namespace
