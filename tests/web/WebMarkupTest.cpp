// The spots page's markup, piece by piece: each line of the page as sent
// against the line its layout gives, blanks included. The spot rows are
// left to the page tests; here only their number is counted.
#include "WebTesting.h"

#include <QStringList>

namespace {

using filter_testing::Entry;
using namespace web_testing;

// Shared by the bar cells, the hide buttons and the panel cells, so a change here shifts the
// expected text of several tests at once.
const QString kStyle = QStringLiteral("font-family: Arial, Sans-Serif; font-weight:normal; font-size:8pt;");

// A line whose text varies (the time) is given as its start, "\x01", its end.
testing::AssertionResult SameLines(const QStringList& actual, const QStringList& expected) {
  // Runs to the end of the longer list, so a missing or an extra line is reported as a difference
  // against the placeholder text and not passed over.
  for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const QString a = actual.value(i, QStringLiteral("<no line>")), e = expected.value(i, QStringLiteral("<no line>"));
    // Finds the mark for varying text. An expected line reading DX Spots @, the mark, then Z
    // matches whatever time the page shows, as long as the text before and after the mark agrees;
    // a line without the mark must be equal throughout.
    const qsizetype any = e.indexOf(QChar(1));
    const bool same = any < 0 ? a == e : a.startsWith(e.left(any)) && a.endsWith(e.mid(any + 1));
    if (!same)
      return testing::AssertionFailure() << "line " << i + 1 << "\n  sent:     [" << a.toStdString() << "]\n  expected: ["
                                         << e.toStdString() << "]";
  }
  return testing::AssertionSuccess();
}

// A text that ends in CR LF gives an empty last entry, which is why several expected lists close
// with empty strings: one for a single line end, two for a line end followed by a blank line.
QStringList Lines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

// The selector brings its opening brace along, while the closing one is the indented last line
// added here. Only background and width differ between the boxes, so both are passed as whole
// lines with their indent.
QStringList StyleRule(const char* selector, const char* background, const char* width) {
  return {QLatin1String(selector), "   -moz-border-radius: 9px;", "   -webkit-border-radius: 9px;", "   -khtml-border-radius: 9px;",
          "   border-radius: 9px;", QLatin1String(background), "   color:#000000;", "   padding:15px;", "   line-height: 1.6em;",
          QLatin1String(width), "   font-size:10pt;", "   }"};
}

// The callers pair the open line with the wait flag. A request opened with false blocks until the
// server has answered, so the reload after it shows the new state; one opened with true returns at
// once and is followed by no reload.
QStringList RequestFunction(const char* name, const char* open, bool wait, bool upper = false) {
  QStringList f = {QStringLiteral("function ") + QLatin1String(name), "{"};
  // Puts the capitals into the box alone; the request that follows still carries the text as it
  // was typed.
  if (upper) f << "   document.ButtonFilterForm.FilterText.value = theText.toUpperCase();";
  f << "   if (window.XMLHttpRequest)"
    << "     {// code for IE7+, Firefox, Chrome, Opera, Safari"
    << "     xmlhttp=new XMLHttpRequest();"
    << "     }"
    << "   else"
    << "     {// code for IE6, IE5"
    << "     xmlhttp=new ActiveXObject(\"Microsoft.XMLHTTP\");"
    << "     }" << QLatin1String(open) << "   xmlhttp.send();";
  if (wait) f << "   window.location.reload(true);";
  // The empty string stands for the blank line that separates one function from the next.
  return f << "}" << "";
}

// Builds the expected page from its first line to the opening of the body. The lines of the load
// function are left to the caller, because they depend on whether the settings panel is open.
QStringList Head(const QStringList& loadLines) {
  QStringList h = {"<HTML>", "<HEAD>", "<TITLE>Harnwick DX Spots</TITLE>", "<link rel=\"icon\" href=\"data:,\"/>",
                   "<STYLE TYPE=\"text/css\">"};
  h << StyleRule("div.buttonbox {", "   background-color:#80F080;", "   width:1440px;")
    << StyleRule("div.smallbuttonbox {", "   background-color:#80F080;", "   width:280px;")
    << StyleRule("div.filterbox {", "   background-color:#D0D0D0;", "   width:1440px;")
    << "pre span.c { display: inline-block; white-space: pre; overflow: hidden; vertical-align: top; }"
    << "</STYLE>" << "<script language=\"javascript\">" << "function SpotsLoad()" << "{" << loadLines << "}";
  // The functions must stand in the order in which the page sends them, since the comparison goes
  // line by line. The filter text, refresh interval and spot count requests do not reload the
  // page, so typing in those boxes is not interrupted; the others do.
  h << RequestFunction("FilterTextClick(theText)", "   xmlhttp.open(\"POST\",'SpotFilter?text='+theText,true);", false, true)
    << RequestFunction("FilterButtonClick(theButton)", "   xmlhttp.open(\"POST\",'SpotFilter?button='+theButton,false);", true)
    << RequestFunction("SQLFilterButtonClick(theIndex)", "   xmlhttp.open(\"POST\",'SpotFilter?SQL='+theIndex,false);", true)
    << RequestFunction("BandFilterClick(theBand)",
                       "   xmlhttp.open(\"POST\",'SpotFilter?band='+theBand+'&checked='+document.getElementById(theBand).checked,false);",
                       true)
    << RequestFunction("ModeFilterClick(theMode)",
                       "   xmlhttp.open(\"POST\",'SpotFilter?mode='+theMode+'&checked='+document.getElementById(theMode).checked,false);",
                       true)
    << RequestFunction("ContFilterClick(theCont)",
                       "   xmlhttp.open(\"POST\",'SpotFilter?Cont='+theCont+'&checked='+document.getElementById(theCont).checked,false);",
                       true)
    << RequestFunction("OrigFilterClick(theOrig)",
                       "   xmlhttp.open(\"POST\",'SpotFilter?Orig='+theOrig+'&checked='+document.getElementById(theOrig).checked,false);",
                       true)
    << RequestFunction("SettingButtonClick(theButton)", "   xmlhttp.open(\"POST\",'SpotSetting?button='+theButton,false);", true)
    << RequestFunction("SettingIntervalClick(theText)", "   xmlhttp.open(\"POST\",'SpotSetting?Interval='+theText,true);", false)
    << RequestFunction("SettingSpotCountClick(theText)", "   xmlhttp.open(\"POST\",'SpotSetting?SpotCount='+theText,true);", false);
  return h << "</script>" << "" << "</HEAD>" << "" << "<META HTTP-EQUIV=\"Pragma\" CONTENT=\"no-cache\">"
           << "<META HTTP-EQUIV=\"Refresh\" CONTENT=300>" << "" << "<body bgcolor=\"#FFFFFF\" onLoad =\"SpotsLoad()\"><left>";
}

QString Button(const char* id, const char* arg, const char* caption, const char* width = "60px", const char* gap = "") {
  // With the default gap the id follows the closing quote of the style directly, without a blank,
  // and the X button passes one blank to get its own form. The texts are filled in by a single arg
  // call, so a percent sign inside one of them is not taken for a further place mark.
  return QStringLiteral("<button type=\"button\" style=\"width:%1;\"%2id=\"%3\" name=\"%3\"  onclick=\"FilterButtonClick('%4')\">%5</button>")
      .arg(QLatin1String(width), QLatin1String(gap), QLatin1String(id), QLatin1String(arg), QLatin1String(caption));
}
// Joins the given style, one blank and the common style. The first part is passed exactly as the
// page spells it, with or without a blank after the semicolon, and the content goes in unescaped,
// so callers hand over finished markup.
QString BarCell(const char* widthAndAlign, const QString& content) {
  return QStringLiteral("      <td style=\"") + QLatin1String(widthAndAlign) + QLatin1Char(' ') + kStyle + QStringLiteral("\">") +
         content + QStringLiteral("</td>");
}
// The box keeps its name in both layouts and differs in width alone, 120px on the full page and
// 90px on the small one, so the same script functions serve both.
QString TextBox(const char* width) {
  return QStringLiteral("<input type=\"text\" style=\"width:%1;\" id=\"FilterText\" name=\"FilterText\" "
                        "onkeyup=\"FilterTextClick(document.ButtonFilterForm.FilterText.value)\">")
      .arg(QLatin1String(width));
}

// Builds the full page's button bar: a table with the filter caption, then a table whose single
// row holds the text box, the X button and the eleven filter buttons with spacers between them.
QStringList FullBar(const QString& caption) {
  QStringList b = {"<form name=\"ButtonFilterForm\">",
                   "<div class='buttonbox'>",
                   "<left>",
                   "<table align:left; border=\"0\" width=\"1440px\">",
                   "   <TR>",
                   "        <td style=\"align:left; font-family: Arial, Sans-Serif; font-weight:bold; font-size:10pt;\">" + caption + "</td>",
                   "   </TR>",
                   "</table>",
                   "<table align:left; border=\"0\" width=\"800px\">",
                   "   <TR>",
                   BarCell("width:100px;align:left;", TextBox("120px")),
                   BarCell("width:50px; align:left;", Button("FilterClearButton", "clear", "X", "30px", " "))};
  // The eight hard blanks set groups of buttons apart, the single one below separates neighbours
  // within a group.
  const QString wide = BarCell("width:80px; align:left;", QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"));
  const QString narrow = BarCell("width:80px; align:left;", QStringLiteral("&nbsp;"));
  const struct {
    // Chooses the spacer that comes before the button: Need, Call, SQL and Config follow a wide
    // one, the others a narrow one.
    bool wide;
    const char *id, *arg, *caption;
  } buttons[] = {{true, "FilterNeedButton", "need", "Need"},     {true, "FilterCallButton", "call", "Call"},
                 {false, "FilterDXCCButton", "dxcc", "DXCC"},    {false, "FilterFreqButton", "freq", "Freq"},
                 {false, "FilterTagButton", "tag", "Tag"},       {false, "FilterBandButton", "band", "Band"},
                 {false, "FilterModeButton", "mode", "Mode"},    {false, "FilterContButton", "cont", "Cont"},
                 {false, "FilterOrigButton", "orig", "Orig"},    {true, "FilterSQLButton", "sql", "SQL"},
                 {true, "FilterConfigButton", "config", "Config"}};
  for (const auto& x : buttons) b << (x.wide ? wide : narrow) << BarCell("width:80px; align:left;", Button(x.id, x.arg, x.caption));
  // After the last button come one more narrow spacer and a filler cell with six plain blanks,
  // which takes up the rest of the row.
  return b << narrow << BarCell("width:80%;align:left;", QStringLiteral("      ")) << "   </TR>" << "</table>" << "</left>"
           << "</div>" << "</form>";
}

// The panels' X buttons differ in id but send the same hidefilter command, so the server needs no
// word of which panel to close.
QString Hide(const char* id) {
  return QStringLiteral("      <TD style=\"width:50px; align:left; ") + kStyle +
         QStringLiteral("\"><button type=\"button\" style=\"width:30px;\" id=\"%1\" name=\"%1\"  "
                        "onclick=\"FilterButtonClick('hidefilter')\">X</button></td>")
             .arg(QLatin1String(id));
}
// The title cell of the panels other than the band panel, whose cell orders its style and
// alignment differently and is written out in its test.
QString Title(const char* title) {
  return QStringLiteral("      <TD valign=\"top\" align=\"left\" style=\"font-family: Arial, Sans-Serif; font-weight:bold; "
                        "font-size:10pt;\">") +
         QLatin1String(title) + QStringLiteral("</TD>");
}

class WebMarkupTest : public WebServerTest {
 protected:
  // The base class prepares first, then the single spot is opened and the server started, so the
  // tests begin with a running server and a page of one spot.
  void SetUp() override {
    WebServerTest::SetUp();
    OpenWith({Entry(QStringLiteral("K1ABC"))});
    Start();
  }
  QString page(const char* path = "/spots") {
    const QByteArray response = Get(port, path);
    // Drops the response's head: the 4 is the length of the two line ends that close it, so the
    // text starts with the body's first character.
    return QString::fromUtf8(response.mid(response.indexOf("\r\n\r\n") + 4));
  }
  void choose(const char* panel) {
    // The server keeps the chosen panel, so a later page() shows it. The assertion leaves just
    // this helper when it fails, and the calling test goes on.
    ASSERT_TRUE(Post(port, QByteArray("/SpotFilter?button=") + panel).startsWith("HTTP/1.1 200 OK\r\n")) << panel;
  }
  // The page's lines before its column header, and from the end of its rows on.
  static QStringList before(const QString& page) { return Lines(page.left(page.indexOf(QStringLiteral("<STRONG>\r\n")) + 8)); }
  // Starts at the end of the rows, so the spots themselves stay out of the comparison and this
  // part can be checked whatever they hold.
  static QStringList after(const QString& page) { return Lines(page.mid(page.indexOf(QStringLiteral("</pre>\r\n")))); }
  // The panel: what stands between the button bar and the page's end.
  static QString panelOf(const QString& page) {
    // The first closed form is the button bar, and 9 is the length of its closing tag with CR LF,
    // so the panel starts on the next line. The end is searched from the back, because a panel may
    // close boxes of its own.
    const qsizetype from = page.indexOf(QStringLiteral("</form>\r\n")) + 9;
    return page.mid(from, page.lastIndexOf(QStringLiteral("</div>\r\n</body></HTML>")) - from);
  }
};

}  // namespace

TEST_F(WebMarkupTest, TheFullPageIsItsLayoutsPiecesInOrder) {
  // Set before the page is fetched, as the text is expected in the right-hand cell of the table
  // above the spots.
  neighbours.xcvr = QStringLiteral("14025.0  CW");
  const QString full = page();
  // With no settings panel open the load function has a single line, the one that fills the filter
  // box.
  QStringList expected = Head({"   document.ButtonFilterForm.FilterText.value='';"});
  expected << "<table border=\"0\" width=\"1280px\">" << "   <tr>"
           << "      <td width=\"25%\" valign=\"center\" align=\"left\" style=\"font-family: Arial, Sans-Serif; font-size:12pt;"
              "font-weight:bold; color:#0000FF;\">SFI = 150, A = 7, K = 2</td>"
           << "      <td width=\"50%\" valign=\"center\" align=\"center\" style=\"font-family: Arial, Sans-Serif; font-weight:bold; "
              "font-size:12pt;\">DX Spots @ \x01Z</td>"
           << "      <td width=\"25%\" valign=\"center\" align=\"right\" style=\"font-family: Arial, Sans-Serif; font-weight:bold; "
              "color:#0000FF; font-size:12pt;\">14025.0  CW</td>"
           << "   </tr>" << "</table>" << "</left>" << "<left>" << "<pre>" << "<STRONG>";
  EXPECT_TRUE(SameLines(before(full), expected));
  // The two empty strings at the end mean that the page is sent with two line ends after its last
  // tag.
  EXPECT_TRUE(SameLines(after(full), QStringList{"</pre>", "</left>"} << FullBar(QStringLiteral("Filter: All")) << "</div>"
                                                                      << "</body></HTML>" << "" << ""));
  // The header line ends with its own line end, then the limit's 25 rows.
  const qsizetype rows = full.indexOf(QStringLiteral("</STRONG>\r\n"));
  // Looks at the two characters just before the closing strong tag, which must be the header
  // line's own line end.
  EXPECT_TRUE(full.mid(rows - 2, 2) == QStringLiteral("\r\n"));
  // Counts from the end of the column header to the end of the rows, so a matching line end
  // elsewhere on the page cannot make up the number.
  EXPECT_EQ(full.mid(rows, full.indexOf(QStringLiteral("</pre>")) - rows).count(QStringLiteral("</SPAN>\r\n")), 25);
  // One opened spot and a limit of 25 leave 25 - 1 = 24 rows, which are filled with a white blank
  // so that the page keeps its length.
  EXPECT_EQ(full.count(QStringLiteral("<span style=\"background-color: #FFFFFF;\"> </SPAN>\r\n")), 24);
}

TEST_F(WebMarkupTest, TheSmallPageIsItsLayoutsPiecesInOrder) {
  const QString small = page("/smallspots");
  // The small page carries the same head as the full one, with the style rules and functions it
  // does not need included, so one helper serves both tests.
  QStringList expected = Head({"   document.ButtonFilterForm.FilterText.value='';"});
  expected << "<table border=\"0\" width=\"300px\">" << "   <tr>"
           << "      <td width=\"100px\" valign=\"center\" align=\"left\" style=\"font-family: Arial, Sans-Serif; font-size:8pt;"
              "font-weight:bold; color:#0000FF;\">SFI=150, A=7, K=2</td>"
           << "      <td width=\"200x\" valign=\"center\" align=\"center\" style=\"font-family: Arial, Sans-Serif; font-weight:bold; "
              "font-size:10pt;\">DX Spots @ \x01Z</td>"
           << "   </tr>" << "</table>" << "</left>" << "<left>" << "<pre>" << "<STRONG>";
  EXPECT_TRUE(SameLines(before(small), expected));
  // The small bar has no caption table and holds six buttons in two rows of one table. The second
  // row opens with an empty cell below the text box, which keeps its buttons under those of the
  // first row.
  QStringList bar = {"</pre>",
                     "</left>",
                     "<form name=\"ButtonFilterForm\" >",
                     "<div style='align:left;' class='smallbuttonbox'><left>",
                     "<table align:left; border=\"0\" width=\"140px\">",
                     "   <TR>",
                     BarCell("width:100px; align:left;", TextBox("90px")),
                     BarCell("width:60px; align:left;", Button("FilterClearButton", "clear", "X", "30px", " ")),
                     BarCell("width:60px; align:center;", Button("FilterNeedButton", "need", "Need")),
                     BarCell("width:60px; align:center;", Button("FilterCallButton", "call", "Call")),
                     "   </TR>",
                     "   <TR>",
                     BarCell("width:100px; align:left;", QString()),
                     BarCell("width:60px; align:center;", Button("FilterDXCCButton", "dxcc", "DXCC")),
                     BarCell("width:60px; align:center;", Button("FilterFreqButton", "freq", "Freq")),
                     BarCell("width:60px; align:center;", Button("FilterTagButton", "tag", "Tag")),
                     "   </TR>",
                     "</table>",
                     "</left>",
                     "</div>",
                     "</form>",
                     "</div>",
                     "</body></HTML>",
                     "",
                     ""};
  EXPECT_TRUE(SameLines(after(small), bar));
  // The small header line runs straight into the end of its strong text.
  EXPECT_FALSE(small.contains(QStringLiteral("\r\n</STRONG>")));
}

TEST_F(WebMarkupTest, EachPanelIsItsPiecesInOrder) {
  // Builds the part the panels have in common: the title and the X button in a small table of
  // their own. The table tag is passed in because its spelling differs from panel to panel.
  const auto titleRows = [](const QString& tableTag, const QString& title, const char* hide) {
    return QStringList{tableTag, "   <TR>", title, Hide(hide), "   </TR>", "</table>", "</left>"};
  };
  // Check-box panels: the head, then the body table whose rows the filter window fills.
  const struct {
    const char *button, *form, *title, *hide;
    // Set for the band panel alone, which spells its table tag and title cell in its own way.
    bool band;
  } boxes[] = {{"band", "BandFilterForm", "Band Filter", "BandFilterHideButton", true},
               {"mode", "ModeFilterForm", "Mode Filter", "ModeFilterHideButton", false},
               {"cont", "ContFilterForm", "Continent Filter", "ContFilterHideButton", false},
               {"orig", "OrigFilterForm", "Origin Filter", "OrigFilterHideButton", false}};
  for (const auto& b : boxes) {
    // Adds the panel's name to a failure inside the loop, since the same lines check four panels.
    SCOPED_TRACE(b.button);
    choose(b.button);
    const QString panel = panelOf(page());
    QStringList head = {QStringLiteral("<form name=\"%1\">").arg(QLatin1String(b.form)),
                        "<div style='text-align:left;' class='filterbox'><left>"};
    head << titleRows(b.band ? QStringLiteral("<table align:left;border=\"0\" width=\"180px\">")
                             : QStringLiteral("<table border=\"0\" width=\"180px\">"),
                      b.band ? QStringLiteral("      <TD valign=\"top\" style=\"align:left;font-family: Arial, Sans-Serif; "
                                              "font-weight:bold; font-size:10pt;\">Band Filter</TD>")
                             : Title(b.title),
                      b.hide)
         << "<table border=\"0\" width=\"90%\">";
    const QStringList lines = Lines(panel);
    // Compares as many lines as the head has; the rows of check boxes that follow are not compared
    // one by one, but the panel's ending is checked below.
    EXPECT_TRUE(SameLines(lines.mid(0, head.size()), head));
    EXPECT_TRUE(panel.endsWith(QStringLiteral("</TR>\r\n</table></div></form>"))) << panel.right(80).toStdString();
  }
  // The band panel's first row: 630m first, the All button last, "All" glued to its style.
  choose("band");
  const QString band = panelOf(page());
  // The table tag is part of the text searched for, so 630m must be the first box and not merely
  // somewhere in the panel. It is checked because no band has been switched off in this test.
  EXPECT_TRUE(band.contains(QStringLiteral("<table border=\"0\" width=\"90%\">\r\n<TR><td width=\"8%\" align=\"left\" "
                                           "style=\"font-family: Arial, Sans-Serif; font-weight:normal; font-size:10pt;\">"
                                           "<input type=\"checkbox\" id=\"630m\" name=\"630m\" checked=\"checked\" "
                                           "onclick=\"BandFilterClick('630m')\">630m</td>\r\n")))
      << band.toStdString();
  // The row end after the button is included, so the All button must be the last cell of its row.
  EXPECT_TRUE(band.contains(QStringLiteral("<td style=\"width:80px; align:left; ") + kStyle +
                            QStringLiteral("\"><button type=\"button\" style=\"width:60px;\"id=\"BandAllButton\" "
                                           "name=\"BandAllButton\"  onclick=\"FilterButtonClick('bandall')\">All</button></td></TR>\r\n")));

  choose("sql");
  QStringList sql = {"<form name=\"SQLFilterForm\">", "<div class='buttonbox'>", "<left>"};
  sql << titleRows(QStringLiteral("<table align:left;border=\"0\" width=\"180px\">"), Title("SQL Filter"), "SQLFilterHideButton")
      << "<left>" << "<table align:left; border=\"0\" width=\"800px\">" << "   <TR>";
  // The 32 buttons stand in two rows of 16: numbers 0 to 15 in the first, and at 16 the row is
  // closed and a new one opened. The number serves as the end of the id and as the argument of the
  // click.
  for (int n = 0; n < 32; ++n) {
    if (n == 16) sql << "   </TR>" << "   <TR>";
    // A caption that is empty or just blanks gives a hard blank, so the button still has content.
    // Any other caption is expected with its outer blanks, as the trimmed text is used for the
    // test alone.
    const QString caption = FilterWindows::SQL().SQLCaption(n).trimmed().isEmpty() ? QStringLiteral("&nbsp;")
                                                                                     : FilterWindows::SQL().SQLCaption(n);
    sql << QStringLiteral("      <td style=\"width:80px; align:left; ") + kStyle +
               QStringLiteral("\"><button type=\"button\" style=\"width:70px;\"id=\"FilterSQLButton%1\" name=\"FilterSQLButton%1\"  "
                              "onclick=\"SQLFilterButtonClick('%1')\">%2</button></td>")
                   .arg(n)
                   .arg(caption)
        << BarCell("width:80px; align:left;", QStringLiteral("&nbsp;"));
  }
  // The empty last entry stands for the line end after the closed form, which panelOf leaves in
  // the text.
  sql << "   </TR>" << "</table>" << "</left>" << "</div>" << "</form>" << "";
  EXPECT_TRUE(SameLines(Lines(panelOf(page())), sql));

  choose("config");
  // The settings cells use 10pt where the shared style has 8pt; the filler cell at the end of the
  // row keeps the shared one.
  const QString font10 = QStringLiteral("align:left; font-family: Arial, Sans-Serif; font-weight:normal; font-size:10pt;");
  QStringList settings = {"<form name=\"SettingForm\">", "<div class='filterbox'>", "<left>"};
  settings << titleRows(QStringLiteral("<table align:left;border=\"0\" width=\"180px\">"), Title("Configuration"),
                        "ConfigFilterHideButton")
           << "<left>" << "<left>" << "<table align:left; border=\"0\" width=\"800px\">" << "   <TR>"
           << "      <td style=\"width:200px;" + font10 + "\">spots&nbsp;per&nbsp;page</td>"
           << "      <td style=\"width:20px;" + font10 +
                  "\"><input type=\"text\" style=\"width:40px;\" id=\"SettingSpotCount\" name=\"SettingSpotCount\" "
                  "onkeyup=\"SettingSpotCountClick(document.SettingForm.SettingSpotCount.value)\"></td>"
           << "      <td style=\"width:200px;" + font10 +
                  "\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;refresh&nbsp;interval&nbsp;(mins)</td>"
           << "      <td style=\"width:20px;" + font10 +
                  "\"><input type=\"text\" style=\"width:40px;\" id=\"SettingInterval\" name=\"SettingInterval\" "
                  "onkeyup=\"SettingIntervalClick(document.SettingForm.SettingInterval.value)\"></td>"
           << "      <td style=\"width:200px;" + font10 + "\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</td>"
           << "      <td style=\"width:60px; " + font10 +
                  "\"><button type=\"button\" style=\"width:60px;\" id=\"SettingUpdateButton\" name=\"SettingUpdateButton\"  "
                  "onclick=\"SettingButtonClick('update')\">Update</button></td>"
           << "      <td style=\"width:80%;align:left; " + kStyle + "\">      </td>"
           << "   </TR>" << "</table>" << "</left>" << "</div>" << "</form>" << "";
  // Kept in a variable because two parts of the same page are checked: the panel here and the load
  // function near the top below.
  const QString withSettings = page();
  EXPECT_TRUE(SameLines(Lines(panelOf(withSettings)), settings));
  // The settings panel's boxes are filled by the load function.
  EXPECT_TRUE(withSettings.contains(QStringLiteral("{\r\n   document.ButtonFilterForm.FilterText.value='';\r\n"
                                                   "   document.SettingForm.SettingSpotCount.value='25';\r\n"
                                                   "   document.SettingForm.SettingInterval.value='5';\r\n}\r\n")))
      << withSettings.left(3000).toStdString();
}

// What came from outside stays text on the page: a node's solar report, a
// sibling's SQL caption, the operator's filter text in the load script.
TEST_F(WebMarkupTest, TextFromOutsideStaysText) {
  FilterWindows::SQL().SetSQLCaption(2, QStringLiteral("<b>DX</b>"));
  // A quote and a closing script tag together try both ways out of the script's string: ending the
  // string itself and ending the whole script element.
  FilterWindows::Panel().SetFilterField(QStringLiteral("'</script>"));
  // The SQL captions appear on the page only while their panel is open, so it has to be chosen
  // before the fetch.
  choose("sql");
  const QString p = page();
  // The caption must arrive with its angle brackets as entities, so the browser shows them as
  // characters; the next check makes sure that it is not also sent raw somewhere else.
  EXPECT_TRUE(p.contains(QStringLiteral(">&lt;b&gt;DX&lt;/b&gt;</button>")));
  EXPECT_FALSE(p.contains(QStringLiteral("<b>DX")));
  // The quote is expected behind a backslash and the angle bracket as a script escape. An entity
  // would not do here, since HTML does not decode entities inside a script, and the browser looks
  // for the closing tag before it reads the strings.
  EXPECT_TRUE(p.contains(QStringLiteral("FilterText.value='\\'\\x3C/script>';")));
}
