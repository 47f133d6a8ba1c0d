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
  const QString hex = QString::number(bbggrr & 0xFFFFFF, 16).toUpper().rightJustified(6, QLatin1Char('0'));
  return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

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
  QString f = line(QStringLiteral("function ") + QLatin1String(name) + QLatin1Char('(') + QLatin1String(parameter) +
                   QLatin1Char(')')) +
              line(QStringLiteral("{"));
  if (upper) f += line(QStringLiteral("   document.ButtonFilterForm.FilterText.value = theText.toUpperCase();"));
  f += line(QStringLiteral("   var xmlhttp = new XMLHttpRequest();"));
  f += line(QStringLiteral("   xmlhttp.open(\"POST\",") + QLatin1String(target) + (wait ? QStringLiteral(",false);") : QStringLiteral(",true);")));
  f += line(QStringLiteral("   xmlhttp.send();"));
  if (wait) f += line(QStringLiteral("   window.location.reload();"));
  return f + line(QStringLiteral("}")) + kCRLF;
}

QString head(const PageInputs& in) {
  QString h = line(QStringLiteral("<!DOCTYPE html>")) + line(QStringLiteral("<html lang=\"en\">")) + line(QStringLiteral("<head>")) +
              line(QStringLiteral("<meta charset=\"utf-8\">")) +
              line(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">")) +
              line(QStringLiteral("<title>Harnwick DX Spots</title>")) + line(QStringLiteral("<link rel=\"icon\" href=\"data:,\">")) +
              line(QStringLiteral("<style>")) + styleRule("div.buttonbox {", "   background-color:#80F080;", "   width:1440px;") +
              styleRule("div.smallbuttonbox {", "   background-color:#80F080;", "   width:280px;") +
              styleRule("div.filterbox {", "   background-color:#D0D0D0;", "   width:1440px;") +
              line(QStringLiteral("div.buttonbox, div.filterbox { max-width: 100%; box-sizing: border-box; overflow-x: auto; }")) +
              line(QStringLiteral("pre { overflow-x: auto; }")) +
              line(QStringLiteral("pre span.c { display: inline-block; white-space: pre; overflow: hidden; vertical-align: top; }")) + line(QStringLiteral("</style>")) + line(QStringLiteral("<script>")) +
              line(QStringLiteral("function SpotsLoad()")) + line(QStringLiteral("{")) +
              line(QStringLiteral("   document.ButtonFilterForm.FilterText.value='") + EscapeQuotes(in.filterText) + QStringLiteral("';"));
  if (!in.smallPage && in.panel == SettingsPanel) {
    h += line(QStringLiteral("   document.SettingForm.SettingSpotCount.value='") + EscapeQuotes(in.spotCountSetting) + QStringLiteral("';"));
    h += line(QStringLiteral("   document.SettingForm.SettingInterval.value='") + EscapeQuotes(in.intervalSetting) + QStringLiteral("';"));
  }
  h += line(QStringLiteral("}")) + kCRLF;
  h += requestFunction("FilterTextClick", "theText", "'SpotFilter?text='+theText", false, true);
  h += requestFunction("FilterButtonClick", "theButton", "'SpotFilter?button='+theButton", true);
  h += requestFunction("SQLFilterButtonClick", "theIndex", "'SpotFilter?SQL='+theIndex", true);
  h += requestFunction("BandFilterClick", "theBand", "'SpotFilter?band='+theBand+'&checked='+document.getElementById(theBand).checked", true);
  h += requestFunction("ModeFilterClick", "theMode", "'SpotFilter?mode='+theMode+'&checked='+document.getElementById(theMode).checked", true);
  h += requestFunction("ContFilterClick", "theCont", "'SpotFilter?Cont='+theCont+'&checked='+document.getElementById(theCont).checked", true);
  h += requestFunction("OrigFilterClick", "theOrig", "'SpotFilter?Orig='+theOrig+'&checked='+document.getElementById(theOrig).checked", true);
  h += requestFunction("SettingButtonClick", "theButton", "'SpotSetting?button='+theButton", true);
  h += requestFunction("SettingIntervalClick", "theText", "'SpotSetting?Interval='+theText", false);
  h += requestFunction("SettingSpotCountClick", "theText", "'SpotSetting?SpotCount='+theText", false);
  h += line(QStringLiteral("</script>"));
  h += line(QStringLiteral("<meta http-equiv=\"Pragma\" content=\"no-cache\">"));
  h += line(QStringLiteral("<meta http-equiv=\"Refresh\" content=\"") + QString::number(RefreshSeconds(in.intervalText)) + QStringLiteral("\">"));
  h += line(QStringLiteral("</head>")) + kCRLF;
  return h + line(QStringLiteral("<body style=\"background-color:#FFFFFF\" onload=\"SpotsLoad()\">"));
}

QString titleTable(const PageInputs& in) {
  const QString solarStyle = QStringLiteral("font-family: Arial, Sans-Serif; font-weight:bold; color:#0000FF;");
  const QString sfi = HtmlEscape(in.sfi), a = HtmlEscape(in.a), k = HtmlEscape(in.k);
  QString t;
  if (in.smallPage) {
    t = line(QStringLiteral("<table border=\"0\" style=\"width:300px\">")) + line(QStringLiteral("   <tr>")) +
        line(QStringLiteral("      <td style=\"width:100px; text-align:left; font-size:8pt; ") + solarStyle + QStringLiteral("\">SFI=") +
             sfi + QStringLiteral(", A=") + a + QStringLiteral(", K=") + k + QStringLiteral("</td>")) +
        line(QStringLiteral("      <td style=\"width:200px; text-align:center; font-family: Arial, Sans-Serif; font-weight:bold; "
                            "font-size:10pt;\">DX Spots @ ") +
             HtmlEscape(in.timeText) + QStringLiteral("Z</td>"));
  } else {
    t = line(QStringLiteral("<table border=\"0\" style=\"width:1280px; max-width:100%\">")) + line(QStringLiteral("   <tr>")) +
        line(QStringLiteral("      <td style=\"width:25%; text-align:left; font-size:12pt; ") + solarStyle + QStringLiteral("\">SFI = ") +
             sfi + QStringLiteral(", A = ") + a + QStringLiteral(", K = ") + k + QStringLiteral("</td>")) +
        line(QStringLiteral("      <td style=\"width:50%; text-align:center; font-family: Arial, Sans-Serif; font-weight:bold; "
                            "font-size:12pt;\">DX Spots @ ") +
             HtmlEscape(in.timeText) + QStringLiteral("Z</td>")) +
        line(QStringLiteral("      <td style=\"width:25%; text-align:right; font-size:12pt; ") + solarStyle + QStringLiteral("\">") +
             (in.transceiver ? HtmlEscape(*in.transceiver) : QStringLiteral(" ")) + QStringLiteral("</td>"));
  }
  return t + line(QStringLiteral("   </tr>")) + line(QStringLiteral("</table>"));
}

struct Button {
  const char *id, *arg, *caption;
  bool fullOnly;
};

const Button kButtons[] = {
    {"FilterNeedButton", "need", "Need", false}, {"FilterCallButton", "call", "Call", false},
    {"FilterDXCCButton", "dxcc", "DXCC", false}, {"FilterFreqButton", "freq", "Freq", false},
    {"FilterTagButton", "tag", "Tag", false},    {"FilterBandButton", "band", "Band", true},
    {"FilterModeButton", "mode", "Mode", true},  {"FilterContButton", "cont", "Cont", true},
    {"FilterOrigButton", "orig", "Orig", true},  {"FilterSQLButton", "sql", "SQL", true},
    {"FilterConfigButton", "config", "Config", true},
};

QString buttonCell(const Button& b, const char* width) {
  return QStringLiteral("      <td style=\"width:") + QLatin1String(width) +
         QStringLiteral("; font-family: Arial, Sans-Serif; font-size:8pt;\"><button type=\"button\" style=\"width:60px;\" id=\"") +
         QLatin1String(b.id) + QStringLiteral("\" name=\"") + QLatin1String(b.id) +
         QStringLiteral("\" onclick=\"FilterButtonClick('") + QLatin1String(b.arg) + QStringLiteral("')\">") +
         QLatin1String(b.caption) + QStringLiteral("</button></td>") + kCRLF;
}

QString buttonBar(const PageInputs& in) {
  const QString text = QStringLiteral("<input type=\"text\" style=\"width:") + (in.smallPage ? QStringLiteral("90") : QStringLiteral("120")) +
                       QStringLiteral("px;\" id=\"FilterText\" name=\"FilterText\" "
                                      "onkeyup=\"FilterTextClick(document.ButtonFilterForm.FilterText.value)\">");
  const QString clear = QStringLiteral("<button type=\"button\" style=\"width:30px;\" id=\"FilterClearButton\" name=\"FilterClearButton\" "
                                       "onclick=\"FilterButtonClick('clear')\">X</button>");
  const QString cellStyle = QStringLiteral("font-family: Arial, Sans-Serif; font-size:8pt;");
  QString bar = line(QStringLiteral("<form name=\"ButtonFilterForm\">"));
  if (in.smallPage) {
    bar += line(QStringLiteral("<div style='text-align:left;' class='smallbuttonbox'>")) +
           line(QStringLiteral("<table border=\"0\" style=\"width:140px\">")) + line(QStringLiteral("   <tr>")) +
           line(QStringLiteral("      <td style=\"width:100px; ") + cellStyle + QStringLiteral("\">") + text + QStringLiteral("</td>")) +
           line(QStringLiteral("      <td style=\"width:60px; ") + cellStyle + QStringLiteral("\">") + clear + QStringLiteral("</td>"));
    bar += buttonCell(kButtons[0], "60px") + buttonCell(kButtons[1], "60px");
    bar += line(QStringLiteral("   </tr>")) + line(QStringLiteral("   <tr>")) +
           line(QStringLiteral("      <td style=\"width:100px; ") + cellStyle + QStringLiteral("\"></td>"));
    for (int i = 2; i < 5; ++i) bar += buttonCell(kButtons[i], "60px");
  } else {
    bar += line(QStringLiteral("<div class='buttonbox'>")) + line(QStringLiteral("<table border=\"0\" style=\"width:1440px; max-width:100%\">")) +
           line(QStringLiteral("   <tr>")) +
           line(QStringLiteral("        <td style=\"font-family: Arial, Sans-Serif; font-weight:bold; font-size:10pt;\">") +
                HtmlEscape(in.filterCaption) + QStringLiteral("</td>")) +
           line(QStringLiteral("   </tr>")) + line(QStringLiteral("</table>")) +
           line(QStringLiteral("<table border=\"0\" style=\"width:800px\">")) + line(QStringLiteral("   <tr>")) +
           line(QStringLiteral("      <td style=\"width:100px; ") + cellStyle + QStringLiteral("\">") + text + QStringLiteral("</td>")) +
           line(QStringLiteral("      <td style=\"width:50px; ") + cellStyle + QStringLiteral("\">") + clear + QStringLiteral("</td>"));
    const QString wide = line(QStringLiteral("      <td style=\"width:80px; ") + cellStyle + QStringLiteral("\">") +
                              QStringLiteral("&nbsp;").repeated(8) + QStringLiteral("</td>"));
    const QString narrow = line(QStringLiteral("      <td style=\"width:80px; ") + cellStyle + QStringLiteral("\">&nbsp;</td>"));
    // Gaps before each button: wide before Need, Call, SQL and Config, narrow between the others.
    for (const Button& b : kButtons) {
      const QString arg = QLatin1String(b.arg);
      const bool wideGap = arg == QLatin1String("need") || arg == QLatin1String("call") || arg == QLatin1String("sql") ||
                           arg == QLatin1String("config");
      bar += (wideGap ? wide : narrow) + buttonCell(b, "80px");
    }
    bar += narrow + line(QStringLiteral("      <td style=\"width:80%; ") + cellStyle + QStringLiteral("\">      </td>"));
  }
  return bar + line(QStringLiteral("   </tr>")) + line(QStringLiteral("</table>")) + line(QStringLiteral("</div>")) +
         line(QStringLiteral("</form>"));
}

// One row of the table: the record's cells on its colours.
QString rowLine(Jet::Recordset& r, const QStringList& columns, bool smallPage) {
  const std::uint32_t background = SpotDatabaseUI::SpotBackgroundColor(r);
  const std::uint32_t text = DisplaySettings::Instance().NeedColor(SpotDatabaseUI::SpotNeed(r));
  QString cells;
  for (const QString& c : columns) cells += DisplayCell(c, smallPage, false, r.Value(c));
  return QStringLiteral("<span style=\"background-color: #") + webColour(background) + QStringLiteral("; color: #") +
         webColour(text) + QStringLiteral("; \" >") + cells + QStringLiteral("</span>") + kCRLF;
}

}  // namespace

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

int RefreshSeconds(const QString& minutesText) {
  const std::optional<double> read = Common::StoredTextToDouble(minutesText);
  if (!read || !std::isfinite(*read)) return 300;
  const double minutes = *read;
  const double seconds = std::nearbyint(minutes * 60.0);
  if (seconds > 32767) return 300;
  return std::max(1, int(seconds));
}

int RowLimit(const QString& text) {
  const std::optional<double> read = Common::StoredTextToDouble(text);
  if (!read || !std::isfinite(*read)) return 25;
  const double n = *read;
  const double rounded = std::nearbyint(n);
  if (rounded < -32768 || rounded > 32767) return 25;
  return rounded <= 0 || rounded > kMaxPageRows ? kMaxPageRows : int(rounded);
}

PageRowReader::PageRowReader(Jet::Recordset* recordset, const PageInputs& in)
    : recordset_(recordset && recordset->RecordCount() > 0 ? recordset : nullptr),
      ascending_(in.ascending),
      smallPage_(in.smallPage),
      limit_(RowLimit(in.rowLimitText)),
      columns_(PageColumns(in)) {
  if (recordset_) toStart();
}

void PageRowReader::toStart() { ascending_ ? recordset_->MoveLast() : recordset_->MoveFirst(); }
void PageRowReader::step() { ascending_ ? recordset_->MovePrevious() : recordset_->MoveNext(); }
bool PageRowReader::atEnd() const { return ascending_ ? recordset_->Bof() : recordset_->Eof(); }

// A row that went while it was read is stepped over by counting again from the newest end.
bool PageRowReader::Read(int rows) {
  for (int n = 0; n < rows && !Done(); ++n) {
    QString row;
    try {
      row = rowLine(*recordset_, columns_, smallPage_);
    } catch (const Common::RuntimeError&) {
      if (recovered_) {
        finished_ = true;
        break;
      }
      recovered_ = true;
      toStart();
      for (int i = 0; i < read_ && !atEnd(); ++i) step();
      continue;
    }
    recovered_ = false;
    ++read_;
    if (ascending_) rows_.prepend(row);
    else rows_.append(row);
    step();
  }
  return Done();
}

bool PageRowReader::Done() const { return finished_ || !recordset_ || read_ >= limit_ || atEnd(); }

PageRows PageRowReader::Take() {
  PageRows out;
  out.read = read_;
  out.text = rows_.join(QString());
  rows_.clear();
  for (int i = read_; i < limit_; ++i) out.text += QStringLiteral("<span style=\"background-color: #FFFFFF;\"> </span>") + kCRLF;
  return out;
}

PageRows ReadPageRows(Jet::Recordset* recordset, const PageInputs& in) {
  PageRowReader reader(recordset, in);
  while (!reader.Read(kMaxPageRows)) {
  }
  return reader.Take();
}

QString BuildSpotsPage(const PageInputs& in, const PageRows& rows) {
  QString page = head(in) + titleTable(in) + line(QStringLiteral("<pre>")) + line(QStringLiteral("<strong>"));
  for (const QString& c : PageColumns(in)) page += DisplayCell(c, in.smallPage, true);
  if (!in.smallPage) page += kCRLF;
  page += line(QStringLiteral("</strong>")) + rows.text + line(QStringLiteral("</pre>"));
  page += buttonBar(in);
  if (!in.smallPage) page += GeneratePanel(in.panel);
  return page + line(QStringLiteral("</body></html>"));
}

QString ErrorPage() {
  return QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Harnwick</title></head>\r\n"
                        "<body>Harnwick Error - see errorlog.txt file</body></html>");
}

}  // namespace WebServerModule
