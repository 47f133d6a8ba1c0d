/*
 * Turns PageInputs and a recordset of spots into the HTML text of the spots page, in a small and a
 * full layout. A PageRowReader walks the recordset from its newest end, a slice at a time, making
 * one coloured line per spot, and Take hands over the finished text. BuildSpotsPage then sets that
 * text between the script, title and headings above it and the buttons and panel below it.
 * Headings and rows both take their columns from PageColumns, so the same PageInputs must serve
 * both steps.
 */
#include "web/WebSpotsPage.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/RowStyle.h"
#include "mainwindow/SpotNeed.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "web/WebFields.h"
#include "web/WebPanels.h"
#include "web/WebResponses.h"
#include "common/NumberText.h"


#include <cmath>

namespace WebServerModule {
namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString line(const QString& s) { return s + kCRLF; }

// A colour value (blue * 65536 + green * 256 + red) as "RRGGBB".
QString webColour(std::uint32_t bbggrr) {
  // The padding to six digits keeps the pairs in place: pure red, 255, becomes "0000FF" and leaves
  // as "FF0000". Unpadded it would be "FF", and mid(4, 2) would find nothing. The mask drops
  // anything above the three colour bytes.
  const QString hex = QString::number(bbggrr & 0xFFFFFF, 16).toUpper().rightJustified(6, QLatin1Char('0'));
  return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

// The selector brings its own opening brace, and the rule is closed here; background and width are
// whole declarations, semicolon included.
QString styleRule(const char* selector, const char* background, const char* width) {
  QString r = line(QLatin1String(selector));
  for (const char* l : {"   -moz-border-radius: 9px;", "   -webkit-border-radius: 9px;", "   -khtml-border-radius: 9px;",
                        "   border-radius: 9px;"})
    r += line(QLatin1String(l));
  r += line(QLatin1String(background)) + line(QStringLiteral("   color:#000000;")) + line(QStringLiteral("   padding:15px;")) +
       line(QStringLiteral("   line-height: 1.6em;")) + line(QLatin1String(width)) + line(QStringLiteral("   font-size:10pt;")) +
       line(QStringLiteral("   }"));
  return r;
}

// A script function posting one request; the waiting ones reload the page after the answer.
QString requestFunction(const char* name, const char* parameter, const char* target, bool wait, bool upper = false) {
  // The target is pasted in as a JavaScript expression, not as a quoted address, so it can join
  // the function's parameter to the query. FilterButtonClick('need') therefore posts to
  // SpotFilter?button=need.
  QString f = line(QStringLiteral("function ") + QLatin1String(name) + QLatin1Char('(') + QLatin1String(parameter) +
                   QLatin1Char(')')) +
              line(QStringLiteral("{"));
  // Changes only what the box shows; the request is built from theText, which still holds the text
  // as typed.
  if (upper) f += line(QStringLiteral("   document.ButtonFilterForm.FilterText.value = theText.toUpperCase();"));
  for (const char* l : {"   if (window.XMLHttpRequest)", "     {// code for IE7+, Firefox, Chrome, Opera, Safari",
                        "     xmlhttp=new XMLHttpRequest();", "     }", "   else", "     {// code for IE6, IE5",
                        "     xmlhttp=new ActiveXObject(\"Microsoft.XMLHTTP\");", "     }"})
    f += line(QLatin1String(l));
  f += line(QStringLiteral("   xmlhttp.open(\"POST\",") + QLatin1String(target) + (wait ? QStringLiteral(",false);") : QStringLiteral(",true);")));
  f += line(QStringLiteral("   xmlhttp.send();"));
  // The request was opened as synchronous, so the command has been answered by the time the page
  // reloads and the new page can show its effect. The functions that do not wait leave the page
  // alone, so a reload does not interrupt typing.
  if (wait) f += line(QStringLiteral("   window.location.reload(true);"));
  return f + line(QStringLiteral("}")) + kCRLF;
}

// Everything up to the opening body tag. The values go into the boxes through SpotsLoad, which the
// body's onLoad calls once the forms exist; the form and field names in the script must match
// those written by the button bar and the panel.
QString head(const PageInputs& in) {
  QString h = line(QStringLiteral("<HTML>")) + line(QStringLiteral("<HEAD>")) + line(QStringLiteral("<TITLE>Harnwick DX Spots</TITLE>")) +
              // An icon of its own, so that the browser asks the server for none.
              line(QStringLiteral("<link rel=\"icon\" href=\"data:,\"/>")) + line(QStringLiteral("<STYLE TYPE=\"text/css\">")) +
              styleRule("div.buttonbox {", "   background-color:#80F080;", "   width:1440px;") +
              styleRule("div.smallbuttonbox {", "   background-color:#80F080;", "   width:280px;") +
              styleRule("div.filterbox {", "   background-color:#D0D0D0;", "   width:1440px;") +
              // Each cell of a row a box of its column's width, so a wide character moves no column after it.
              line(QStringLiteral("pre span.c { display: inline-block; white-space: pre; overflow: hidden; vertical-align: top; }")) +
              line(QStringLiteral("</STYLE>")) + line(QStringLiteral("<script language=\"javascript\">")) +
              line(QStringLiteral("function SpotsLoad()")) + line(QStringLiteral("{")) +
              line(QStringLiteral("   document.ButtonFilterForm.FilterText.value='") + EscapeQuotes(in.filterText) + QStringLiteral("';"));
  // Only the full layout with this panel has the two setting boxes to fill. Assigning to a form
  // that is not on the page would raise a script error in SpotsLoad.
  if (!in.smallPage && in.panel == SettingsPanel) {
    h += line(QStringLiteral("   document.SettingForm.SettingSpotCount.value='") + EscapeQuotes(in.spotCountSetting) + QStringLiteral("';"));
    h += line(QStringLiteral("   document.SettingForm.SettingInterval.value='") + EscapeQuotes(in.intervalSetting) + QStringLiteral("';"));
  }
  h += line(QStringLiteral("}"));
  h += requestFunction("FilterTextClick", "theText", "'SpotFilter?text='+theText", false, true);
  h += requestFunction("FilterButtonClick", "theButton", "'SpotFilter?button='+theButton", true);
  h += requestFunction("SQLFilterButtonClick", "theIndex", "'SpotFilter?SQL='+theIndex", true);
  // The argument serves twice, as the value posted and as the id of the tick box to look up. With
  // a ticked box whose id is 20, BandFilterClick('20') posts SpotFilter?band=20&checked=true. The
  // mode, continent and origin functions below work the same way.
  h += requestFunction("BandFilterClick", "theBand", "'SpotFilter?band='+theBand+'&checked='+document.getElementById(theBand).checked", true);
  h += requestFunction("ModeFilterClick", "theMode", "'SpotFilter?mode='+theMode+'&checked='+document.getElementById(theMode).checked", true);
  h += requestFunction("ContFilterClick", "theCont", "'SpotFilter?Cont='+theCont+'&checked='+document.getElementById(theCont).checked", true);
  h += requestFunction("OrigFilterClick", "theOrig", "'SpotFilter?Orig='+theOrig+'&checked='+document.getElementById(theOrig).checked", true);
  h += requestFunction("SettingButtonClick", "theButton", "'SpotSetting?button='+theButton", true);
  h += requestFunction("SettingIntervalClick", "theText", "'SpotSetting?Interval='+theText", false);
  h += requestFunction("SettingSpotCountClick", "theText", "'SpotSetting?SpotCount='+theText", false);
  h += line(QStringLiteral("</script>")) + kCRLF + line(QStringLiteral("</HEAD>")) + kCRLF;
  h += line(QStringLiteral("<META HTTP-EQUIV=\"Pragma\" CONTENT=\"no-cache\">"));
  h += line(QStringLiteral("<META HTTP-EQUIV=\"Refresh\" CONTENT=") + QString::number(RefreshSeconds(in.intervalText)) + QLatin1Char('>')) + kCRLF;
  return h + QStringLiteral("<body bgcolor=\"#FFFFFF\" onLoad =\"SpotsLoad()\">") + line(QStringLiteral("<left>"));
}

// The solar indices, the time and, in the full layout, the transceiver; what
// a sibling or a node sent is shown as text.
QString titleTable(const PageInputs& in) {
  // Escaped once, ahead of the choice of layout, so both branches use the same prepared texts.
  const QString sfi = HtmlEscape(in.sfi), a = HtmlEscape(in.a), k = HtmlEscape(in.k), time = HtmlEscape(in.timeText);
  QString t;
  if (in.smallPage) {
    t = line(QStringLiteral("<table border=\"0\" width=\"300px\">")) + line(QStringLiteral("   <tr>")) +
        line(QStringLiteral("      <td width=\"100px\" valign=\"center\" align=\"left\" style=\"font-family: Arial, Sans-Serif; "
                            "font-size:8pt;font-weight:bold; color:#0000FF;\">SFI=") +
             sfi + QStringLiteral(", A=") + a + QStringLiteral(", K=") + k + QStringLiteral("</td>")) +
        line(QStringLiteral("      <td width=\"200x\" valign=\"center\" align=\"center\" style=\"font-family: Arial, Sans-Serif; "
                            "font-weight:bold; font-size:10pt;\">DX Spots @ ") +
             time + QStringLiteral("Z</td>"));
  } else {
    // The cell is written even without a transceiver, holding a single space, so the row keeps its
    // three columns of 25, 50 and 25 percent.
    const QString xcvrCell = QStringLiteral("      <td width=\"25%\" valign=\"center\" align=\"right\" style=\"font-family: Arial, "
                                            "Sans-Serif; font-weight:bold; color:#0000FF; font-size:12pt;\">");
    t = line(QStringLiteral("<table border=\"0\" width=\"1280px\">")) + line(QStringLiteral("   <tr>")) +
        line(QStringLiteral("      <td width=\"25%\" valign=\"center\" align=\"left\" style=\"font-family: Arial, Sans-Serif; "
                            "font-size:12pt;font-weight:bold; color:#0000FF;\">SFI = ") +
             sfi + QStringLiteral(", A = ") + a + QStringLiteral(", K = ") + k + QStringLiteral("</td>")) +
        line(QStringLiteral("      <td width=\"50%\" valign=\"center\" align=\"center\" style=\"font-family: Arial, Sans-Serif; "
                            "font-weight:bold; font-size:12pt;\">DX Spots @ ") +
             time + QStringLiteral("Z</td>")) +
        line(xcvrCell + (in.transceiver ? HtmlEscape(*in.transceiver) : QStringLiteral(" ")) + QStringLiteral("</td>"));
  }
  return t + line(QStringLiteral("   </tr>")) + line(QStringLiteral("</table>")) + line(QStringLiteral("</left>"));
}

struct Button {
  const char *id, *arg, *caption;
};

const Button kClear{"FilterClearButton", "clear", "X"};
// The order matters beyond looks: smallButtonBar picks the first five entries by position, so one
// inserted among them changes the small page as well.
const Button kButtons[] = {
    {"FilterNeedButton", "need", "Need"}, {"FilterCallButton", "call", "Call"},    {"FilterDXCCButton", "dxcc", "DXCC"},
    {"FilterFreqButton", "freq", "Freq"}, {"FilterTagButton", "tag", "Tag"},       {"FilterBandButton", "band", "Band"},
    {"FilterModeButton", "mode", "Mode"}, {"FilterContButton", "cont", "Cont"},    {"FilterOrigButton", "orig", "Orig"},
    {"FilterSQLButton", "sql", "SQL"},    {"FilterConfigButton", "config", "Config"},
};

// A cell of the bar: its style's width and alignment, then the content.
QString barCell(const char* widthAndAlign, const QString& content) {
  return line(QStringLiteral("      <td style=\"") + QLatin1String(widthAndAlign) +
              QStringLiteral(" font-family: Arial, Sans-Serif; font-weight:normal; font-size:8pt;\">") + content + QStringLiteral("</td>"));
}

QString button(const Button& b, const char* width, const char* gap) {
  return QStringLiteral("<button type=\"button\" style=\"width:") + QLatin1String(width) + QStringLiteral(";\"") +
         QLatin1String(gap) + QStringLiteral("id=\"") + QLatin1String(b.id) + QStringLiteral("\" name=\"") + QLatin1String(b.id) +
         QStringLiteral("\"  onclick=\"FilterButtonClick('") + QLatin1String(b.arg) + QStringLiteral("')\">") +
         QLatin1String(b.caption) + QStringLiteral("</button>");
}

QString filterTextBox(const char* width) {
  return QStringLiteral("<input type=\"text\" style=\"width:") + QLatin1String(width) +
         QStringLiteral(";\" id=\"FilterText\" name=\"FilterText\" onkeyup=\"FilterTextClick(document.ButtonFilterForm.FilterText.value)\">");
}

// Two rows of four cells: the text box, X, Need and Call, then an empty cell with DXCC, Freq and
// Tag, the empty cell holding the place under the text box. The second row, the table, the div and
// the form are left open for buttonBar to close.
QString smallButtonBar() {
  QString bar = line(QStringLiteral("<form name=\"ButtonFilterForm\" >")) +
                QStringLiteral("<div style='align:left;' class='smallbuttonbox'>") + line(QStringLiteral("<left>")) +
                line(QStringLiteral("<table align:left; border=\"0\" width=\"140px\">")) + line(QStringLiteral("   <TR>")) +
                barCell("width:100px; align:left;", filterTextBox("90px")) + barCell("width:60px; align:left;", button(kClear, "30px", " "));
  for (int i = 0; i < 2; ++i) bar += barCell("width:60px; align:center;", button(kButtons[i], "60px", ""));
  bar += line(QStringLiteral("   </TR>")) + line(QStringLiteral("   <TR>")) + barCell("width:100px; align:left;", QString());
  for (int i = 2; i < 5; ++i) bar += barCell("width:60px; align:center;", button(kButtons[i], "60px", ""));
  return bar;
}

// A table for the filter caption, closed here, and a second one for the buttons, whose row is left
// open for buttonBar to close as in the small layout.
QString fullButtonBar(const PageInputs& in) {
  QString bar = line(QStringLiteral("<form name=\"ButtonFilterForm\">")) + line(QStringLiteral("<div class='buttonbox'>")) +
                line(QStringLiteral("<left>")) + line(QStringLiteral("<table align:left; border=\"0\" width=\"1440px\">")) +
                line(QStringLiteral("   <TR>")) +
                line(QStringLiteral("        <td style=\"align:left; font-family: Arial, Sans-Serif; font-weight:bold; font-size:10pt;\">") +
                     HtmlEscape(in.filterCaption) + QStringLiteral("</td>")) +
                line(QStringLiteral("   </TR>")) + line(QStringLiteral("</table>")) +
                line(QStringLiteral("<table align:left; border=\"0\" width=\"800px\">")) + line(QStringLiteral("   <TR>")) +
                barCell("width:100px;align:left;", filterTextBox("120px")) + barCell("width:50px; align:left;", button(kClear, "30px", " "));
  const QString wide = barCell("width:80px; align:left;", QStringLiteral("&nbsp;").repeated(8));
  const QString narrow = barCell("width:80px; align:left;", QStringLiteral("&nbsp;"));
  // Wide gaps before Need, Call, SQL and Config, narrow ones before the others and after the last.
  for (const Button& b : kButtons) {
    const QString arg = QLatin1String(b.arg);
    const bool wideGap = arg == QLatin1String("need") || arg == QLatin1String("call") || arg == QLatin1String("sql") ||
                         arg == QLatin1String("config");
    bar += (wideGap ? wide : narrow) + barCell("width:80px; align:left;", button(b, "60px", ""));
  }
  return bar + narrow + barCell("width:80%;align:left;", QStringLiteral("      "));
}

// Closes what either bar left open, innermost first, so a change to the tags opened in one bar
// must also suit the other.
QString buttonBar(const PageInputs& in) {
  const QString bar = in.smallPage ? smallButtonBar() : fullButtonBar(in);
  return bar + line(QStringLiteral("   </TR>")) + line(QStringLiteral("</table>")) + line(QStringLiteral("</left>")) +
         line(QStringLiteral("</div>")) + line(QStringLiteral("</form>"));
}

// One row of the table: the record's cells on its colours.
QString rowLine(Jet::Recordset& r, const QStringList& columns, bool smallPage) {
  // Colours and cells all come from the recordset's current row, so the caller must have it
  // standing on one. A row that has gone shows up as a RuntimeError, which PageRowReader::Read
  // handles.
  const std::uint32_t background = SpotDatabaseUI::SpotBackgroundColor(r);
  const std::uint32_t text = DisplaySettings::Instance().NeedColor(SpotDatabaseUI::SpotNeed(r));
  QString cells;
  for (const QString& c : columns) cells += DisplayCell(c, smallPage, false, r.Value(c));
  return QStringLiteral("<span style=\"background-color: #") + webColour(background) + QStringLiteral("; color: #") +
         webColour(text) + QStringLiteral("; \" >") + cells + QStringLiteral("</SPAN>") + kCRLF;
}

}  // namespace

// Used for the headings and for the rows, which keeps each value under its own heading. The full
// layout has 11 columns, or 14 when a region field and both probability columns are added.
QStringList PageColumns(const PageInputs& in) {
  if (in.smallPage)
    return {QStringLiteral("Callsign"), QStringLiteral("DXCCPrefix"), QStringLiteral("Frequency"), QStringLiteral("Mode"),
            QStringLiteral("LastTime")};
  QStringList c = {QStringLiteral("Callsign"), QStringLiteral("DXCCPrefix"), QStringLiteral("Frequency"), QStringLiteral("Mode"),
                   QStringLiteral("Source")};
  if (IsRegionField(in.regionField)) c << in.regionField;
  c << QStringLiteral("LastTime") << QStringLiteral("Needed");
  if (in.probabilities) c << QStringLiteral("SPProb") << QStringLiteral("LPProb");
  c << QStringLiteral("Notes") << QStringLiteral("DXCCCountry") << QStringLiteral("Network") << QStringLiteral("Tags");
  return c;
}

// Turns minutes into whole seconds for the page's refresh tag: "5" gives 300 and "0.5" gives 30.
// Text that is not a finite number falls back to 300, and so does a result above 32767, such as
// the 36000 seconds of "600".
int RefreshSeconds(const QString& minutesText) {
  const std::optional<double> read = Common::StoredTextToDouble(minutesText);
  if (!read || !std::isfinite(*read)) return 300;
  const double minutes = *read;
  const double seconds = std::nearbyint(minutes * 60.0);
  if (seconds > 32767) return 300;
  // At least one second, so "0" reloads every second and not without pause.
  return std::max(1, int(seconds));
}

// Zero, a negative number or one above kMaxPageRows asks for the largest page, while unreadable
// text or a number outside -32768 to 32767 gives 25. So "0" means kMaxPageRows rows but "40000"
// means 25. The range is checked before the conversion to int, which keeps that conversion
// defined.
int RowLimit(const QString& text) {
  const std::optional<double> read = Common::StoredTextToDouble(text);
  if (!read || !std::isfinite(*read)) return 25;
  const double n = *read;
  const double rounded = std::nearbyint(n);
  if (rounded < -32768 || rounded > 32767) return 25;
  return rounded <= 0 || rounded > kMaxPageRows ? kMaxPageRows : int(rounded);
}

// A null or empty recordset is kept as null, so Done() is true from the start and Take() returns
// blank lines only. The limit and the columns are fixed here and do not change between slices.
PageRowReader::PageRowReader(Jet::Recordset* recordset, const PageInputs& in)
    : recordset_(recordset && recordset->RecordCount() > 0 ? recordset : nullptr),
      ascending_(in.ascending),
      smallPage_(in.smallPage),
      limit_(RowLimit(in.rowLimitText)),
      columns_(PageColumns(in)) {
  if (recordset_) toStart();
}

// These three must agree on the direction. An ascending recordset has its newest row last, so it
// is walked backwards from there and ends at Bof; otherwise the walk runs forwards to Eof.
void PageRowReader::toStart() { ascending_ ? recordset_->MoveLast() : recordset_->MoveFirst(); }
void PageRowReader::step() { ascending_ ? recordset_->MovePrevious() : recordset_->MoveNext(); }
bool PageRowReader::atEnd() const { return ascending_ ? recordset_->Bof() : recordset_->Eof(); }

// A row that went while it was read is stepped over by counting again from the newest end.
bool PageRowReader::Read(int rows) {
  // The budget counts attempts, not rows, so a slice that meets a vanished row returns one row
  // fewer. The return value tells the caller whether another slice is needed.
  for (int n = 0; n < rows && !Done(); ++n) {
    QString row;
    try {
      row = rowLine(*recordset_, columns_, smallPage_);
    } catch (const Common::RuntimeError&) {
      // A second failure with no good row in between ends the reading with what was gathered.
      // Without this, a row that fails each time would be retried without end, since Done() would
      // not become true.
      if (recovered_) {
        finished_ = true;
        break;
      }
      recovered_ = true;
      toStart();
      // With 10 rows read and the 11th gone, ten steps from the start land on the row that has
      // moved up into 11th place, and reading goes on from there.
      for (int i = 0; i < read_ && !atEnd(); ++i) step();
      continue;
    }
    // A good row earns the reader another recovery, so several separate rows may vanish during one
    // page.
    recovered_ = false;
    ++read_;
    // Walking backwards and prepending restores the recordset's own order: with 100 ascending rows
    // and a limit of 25, rows 100 down to 76 are read and shown as 76 to 100.
    if (ascending_) rows_.prepend(row);
    else rows_.append(row);
    step();
  }
  return Done();
}

// The null check must stay ahead of atEnd(), which uses the recordset.
bool PageRowReader::Done() const { return finished_ || !recordset_ || read_ >= limit_ || atEnd(); }

// To be called once, after Done(): it empties the gathered rows, so a second call would return
// only the padding. The read field counts real rows and leaves the padding out.
PageRows PageRowReader::Take() {
  PageRows out;
  out.read = read_;
  out.text = rows_.join(QString());
  rows_.clear();
  // Fills the page up to the limit with white lines, so that what follows the table stays at the
  // same height: 10 rows with a limit of 25 get 15 of them.
  for (int i = read_; i < limit_; ++i) out.text += QStringLiteral("<span style=\"background-color: #FFFFFF;\"> </SPAN>") + kCRLF;
  return out;
}

// Reads everything in one go, without returning to the caller between slices. One pass is usually
// enough, but failed attempts use up budget, hence the loop.
PageRows ReadPageRows(Jet::Recordset* recordset, const PageInputs& in) {
  PageRowReader reader(recordset, in);
  while (!reader.Read(kMaxPageRows)) {
  }
  return reader.Take();
}

// The rows' text goes in as it stands, being HTML already, and must come from a reader given the
// same inputs, or headings and cells would not match.
QString BuildSpotsPage(const PageInputs& in, const PageRows& rows) {
  QString page = head(in) + titleTable(in) + line(QStringLiteral("<left>")) + line(QStringLiteral("<pre>")) + line(QStringLiteral("<STRONG>"));
  for (const QString& c : PageColumns(in)) page += DisplayCell(c, in.smallPage, true);
  // An extra line break in the full layout only, on top of the one that follows the closing STRONG
  // tag.
  if (!in.smallPage) page += kCRLF;
  page += line(QStringLiteral("</STRONG>")) + rows.text + line(QStringLiteral("</pre>")) + line(QStringLiteral("</left>"));
  page += buttonBar(in);
  if (!in.smallPage) page += GeneratePanel(in.panel);
  return page + line(QStringLiteral("</div>")) + line(QStringLiteral("</body></HTML>"));
}

// Takes no inputs and reads no state, so it can be sent when building the real page has failed.
QString ErrorPage() {
  return QStringLiteral("<HTML><HEAD><TITLE>Harnwick</TITLE></HEAD>\r\n<BODY>Harnwick Error - see errorlog.txt file</BODY></HTML>");
}

}  // namespace WebServerModule
