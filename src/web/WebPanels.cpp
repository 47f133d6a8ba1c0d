/*
 * Builds the HTML of the web page's panels: check-box filters for band, mode, continent and
 * origin, a grid of SQL filter buttons, and a settings form. The four check-box panels share one
 * path: a Family holds their texts and the callables that read the filter window, row() lays out
 * cells from a list of box numbers, and checkPanel() wraps the rows with title and hide button.
 * The SQL and settings panels assemble their own tables but reuse the title row. GeneratePanel()
 * chooses a panel by number.
 */
#include "web/WebPanels.h"

#include "common/ErrorNumbers.h"
#include "filters/FilterWindows.h"
#include "web/WebResponses.h"

#include <functional>
#include <vector>

namespace WebServerModule {
namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kCellStyle = QStringLiteral("font-family: Arial, Sans-Serif; font-weight:normal; font-size:8pt;");

// One member of the check-box family.
struct Family {
  // These texts go into the markup unescaped, so they must be plain literals. `all` and `none` are
  // button ids; `allValue` and `noneValue` are what a click hands to the page's script.
  QString form, title, hide, all, allValue, none, noneValue, script, width;
  std::function<QString(int)> label;
  std::function<bool(int)> checked;
};

// The arguments are inserted unescaped: an apostrophe in `value` would end the script's string, a
// double quote the attribute.
QString buttonCell(const QString& id, const QString& value, const char* text) {
  return QStringLiteral("<td style=\"width:80px; align:left; ") + kCellStyle +
         QStringLiteral("\"><button type=\"button\" style=\"width:60px;\"id=\"") + id + QStringLiteral("\" name=\"") + id +
         QStringLiteral("\"  onclick=\"FilterButtonClick('") + value + QStringLiteral("')\">") + QLatin1String(text) +
         QStringLiteral("</button></td>");
}

QString hideCell(const QString& id) {
  return QStringLiteral("      <TD style=\"width:50px; align:left; ") + kCellStyle +
         QStringLiteral("\"><button type=\"button\" style=\"width:30px;\" id=\"") + id + QStringLiteral("\" name=\"") + id +
         QStringLiteral("\"  onclick=\"FilterButtonClick('hidefilter')\">X</button></td>") + kCRLF;
}

QString titleCell(const QString& title) {
  return QStringLiteral("      <TD valign=\"top\" align=\"left\" style=\"font-family: Arial, Sans-Serif; font-weight:bold; "
                        "font-size:10pt;\">") +
         title + QStringLiteral("</TD>") + kCRLF;
}

// The panel's title row, from its table tag to the end of that table.
QString titleTable(const QString& tableTag, const QString& cell, const QString& hide) {
  // Ends by closing the left element, which the caller must have opened before this text.
  return tableTag + kCRLF + QStringLiteral("   <TR>") + kCRLF + cell + hideCell(hide) + QStringLiteral("   </TR>") + kCRLF +
         QStringLiteral("</table>") + kCRLF + QStringLiteral("</left>") + kCRLF;
}

// One check box: its id and name are the caption, which its click posts.
QString checkCell(const Family& f, int index, const QString& shown) {
  // A null `shown` displays the caption itself; another text changes only what is seen, while id,
  // name and click keep the caption.
  const QString c = f.label(index);
  const QString id = HtmlEscape(c);
  // The caption sits in a script string within an HTML attribute. The browser undoes the HTML
  // escape first and the script then reads the string, so quotes are escaped first and HTML last.
  const QString arg = HtmlEscape(EscapeQuotes(c));
  return QStringLiteral("<td width=\"") + f.width +
         QStringLiteral("\" align=\"left\" style=\"font-family: Arial, Sans-Serif; font-weight:normal; font-size:10pt;\">"
                        "<input type=\"checkbox\" id=\"") +
         id + QStringLiteral("\" name=\"") + id + QStringLiteral("\"") +
         (f.checked(index) ? QStringLiteral(" checked=\"checked\"") : QString()) + QStringLiteral(" onclick=\"") + f.script + QStringLiteral("('") + arg + QStringLiteral("')\">") +
         HtmlEscape(shown.isNull() ? c : shown) + QStringLiteral("</td>") + kCRLF;
}

// A row's cells: -1 a spacer, -2 the All button, -3 the None button.
constexpr int kSpacer = -1, kAll = -2, kNone = -3;

// `lineAfterOpen` only adds line breaks to the page source. The default `varaIndex` of -100 equals
// neither a box number nor a marker, so no box is renamed.
QString row(const Family& f, const std::vector<int>& cells, bool lineAfterOpen, int varaIndex = -100) {
  QString out = QStringLiteral("<TR>") + (lineAfterOpen ? kCRLF : QString());
  for (int c : cells) {
    if (c == kSpacer) out += QStringLiteral("<TD> </TD>") + (lineAfterOpen ? kCRLF : QString());
    else if (c == kAll) out += buttonCell(f.all, f.allValue, "All");
    else if (c == kNone) out += buttonCell(f.none, f.noneValue, "None");
    else out += checkCell(f, c, c == varaIndex ? QStringLiteral("VARA") : QString());
  }
  return out + QStringLiteral("</TR>") + kCRLF;
}

// `rows` is finished markup. `band` changes only how the title table and its cell write their
// alignment; the rest is the same for the four panels.
QString checkPanel(const Family& f, const QString& rows, bool band = false) {
  const QString tableTag = band ? QStringLiteral("<table align:left;border=\"0\" width=\"180px\">")
                                : QStringLiteral("<table border=\"0\" width=\"180px\">");
  const QString cell = band ? QStringLiteral("      <TD valign=\"top\" style=\"align:left;font-family: Arial, Sans-Serif; "
                                             "font-weight:bold; font-size:10pt;\">") +
                                  f.title + QStringLiteral("</TD>") + kCRLF
                            : titleCell(f.title);
  return QStringLiteral("<form name=\"") + f.form + QStringLiteral("\">") + kCRLF +
         QStringLiteral("<div style='text-align:left;' class='filterbox'><left>") + kCRLF + titleTable(tableTag, cell, f.hide) +
         QStringLiteral("<table border=\"0\" width=\"90%\">") + kCRLF + rows + QStringLiteral("</table></div></form>");
}

// Derives ids and click values from two words: the stem "Mode" gives ModeFilterHideButton,
// ModeAllButton and ModeNoneButton, the value "mode" gives modeall and modenone.
Family checkFamily(CheckFilterUI& w, const char* form, const char* title, const char* stem, const char* value,
                   const char* script, const char* width) {
  const QString st = QLatin1String(stem), v = QLatin1String(value);
  // The callables hold `w` by reference, so the window must outlive the Family; here a Family
  // lives only for one build.
  return {QLatin1String(form), QLatin1String(title), st + QStringLiteral("FilterHideButton"), st + QStringLiteral("AllButton"),
          v + QStringLiteral("all"), st + QStringLiteral("NoneButton"), v + QStringLiteral("none"), QLatin1String(script),
          QLatin1String(width), [&w](int i) { return w.Label(i); }, [&w](int i) { return w.Check(i); }};
}

QString trapped(const char* name, const std::function<QString()>& build) {
  QString out;
  // `out` is assigned only after `build` has returned, so a build that throws leaves it empty and
  // not half written.
  Common::Trap(name, [&] { out = build(); });
  return out;
}

}  // namespace

QString GenerateBandFilter() {
  return trapped("WebServerModule.GenerateBandFilter", [] {
    BandFilterUI& b = FilterWindows::Band();
    // The band window is read through SpotBandLabel and SpotCheck, which checkFamily() does not
    // call, so this Family is filled in by hand, in the order of its members.
    const Family f{QStringLiteral("BandFilterForm"), QStringLiteral("Band Filter"), QStringLiteral("BandFilterHideButton"),
                   QStringLiteral("BandAllButton"), QStringLiteral("bandall"), QStringLiteral("BandNoneButton"),
                   QStringLiteral("bandnone"), QStringLiteral("BandFilterClick"), QStringLiteral("8%"),
                   [&b](int i) { return b.SpotBandLabel(i); }, [&b](int i) { return b.SpotCheck(i); }};
    // The lists give the display order, not the numeric one. Each row has eleven boxes and a
    // button, so the two line up as twelve columns of 8%, 96% in all; together they hold the
    // numbers 0 to 21 once each.
    const QString rows = row(f, {19, 1, 2, 18, 3, 4, 5, 6, 7, 8, 9, kAll}, false) +
                         row(f, {20, 10, 21, 17, 11, 12, 13, 14, 15, 16, 0, kNone}, false);
    return checkPanel(f, rows, true);
  });
}

QString GenerateModeFilter() {
  return trapped("WebServerModule.GenerateModeFilter", [] {
    const Family f = checkFamily(FilterWindows::Mode(), "ModeFilterForm", "Mode Filter", "Mode", "mode",
                                 "ModeFilterClick", "12%");
    // A mode is shown only if its number stands in a row: 79 and 87, for instance, have no box. A
    // spacer leaves its column empty so that the boxes after it keep their place, and rows may
    // differ in length.
    static const std::vector<std::vector<int>> rows = {
        {1, 2, 3, kSpacer, 4, 44, 5, 0, kAll},
        {14, 55, 15, kSpacer, 8, 52, 51, 53, kNone},
        {16, 18, 9, kSpacer, 21, 48, 49, kSpacer},
        {11, 17, 20, kSpacer, 26, 27, 28, 62, 89},
        {6, 29, 30, 73, 42, 43, kSpacer, 13},
        {34, 35, 36, 74, 38, 37, kSpacer, 31},
        {39, 40, 41, kSpacer, 24, 7, 10, 19},
        {32, 54, 61, 60, 33, 50, kSpacer, 57},
        {25, 46, 47, 56, 12, 45, 85, 75},
        {22, 66, 67, 68, 69, 70, 71, 72},
        {93, 86, 84, 63, 59, 23, 58, 64, 65},
        {77, 76, 78, 88, 94, 95, 96, 97, 98},
    };
    QString body;
    // Box 89 is shown as "VARA", while its id and its click still carry the caption from the
    // filter window.
    for (const auto& r : rows) body += row(f, r, true, 89);
    return checkPanel(f, body);
  });
}

QString GenerateContFilter() {
  return trapped("WebServerModule.GenerateContFilter", [] {
    const Family f = checkFamily(FilterWindows::Cont(), "ContFilterForm", "Continent Filter", "Cont", "cont",
                                 "ContFilterClick", "8%");
    // Seven boxes and two spacers here, eight boxes and one spacer in the origin panel: both rows
    // come to twelve cells, with box 0 in the tenth and the buttons after it.
    return checkPanel(f, row(f, {1, 2, 3, 4, 5, 6, 7, kSpacer, kSpacer, 0, kAll, kNone}, false));
  });
}

QString GenerateOrigFilter() {
  return trapped("WebServerModule.GenerateOrigFilter", [] {
    const Family f = checkFamily(FilterWindows::Origin(), "OrigFilterForm", "Origin Filter", "Orig", "orig",
                                 "OrigFilterClick", "8%");
    return checkPanel(f, row(f, {1, 2, 3, 4, 5, 6, 7, 8, kSpacer, 0, kAll, kNone}, false));
  });
}

QString GenerateSQLFilter() {
  return trapped("WebServerModule.GenerateSQLFilter", [] {
    SQLFilterUI& sql = FilterWindows::SQL();
    const QString spacer = QStringLiteral("      <td style=\"width:80px; align:left; ") + kCellStyle +
                           QStringLiteral("\">&nbsp;</td>") + kCRLF;
    // Gives one button and the empty cell after it. Number 20 has the id FilterSQLButton20 and
    // passes '20' to the script, so the click is known by number and not by caption.
    auto cell = [&](int n) {
      // A caption may come from a sibling's "updatefilter": it is shown as text.
      const QString caption = sql.SQLCaption(n);
      const QString t = caption.trimmed().isEmpty() ? QStringLiteral("&nbsp;") : HtmlEscape(caption);
      const QString d = QString::number(n);
      return QStringLiteral("      <td style=\"width:80px; align:left; ") + kCellStyle +
             QStringLiteral("\"><button type=\"button\" style=\"width:70px;\"id=\"FilterSQLButton") + d +
             QStringLiteral("\" name=\"FilterSQLButton") + d + QStringLiteral("\"  onclick=\"SQLFilterButtonClick('") + d +
             QStringLiteral("')\">") + t + QStringLiteral("</button></td>") + kCRLF + spacer;
    };
    QString out = QStringLiteral("<form name=\"SQLFilterForm\">") + kCRLF + QStringLiteral("<div class='buttonbox'>") + kCRLF +
                  QStringLiteral("<left>") + kCRLF +
                  titleTable(QStringLiteral("<table align:left;border=\"0\" width=\"180px\">"), titleCell(QStringLiteral("SQL Filter")),
                             QStringLiteral("SQLFilterHideButton")) +
                  QStringLiteral("<left>") + kCRLF + QStringLiteral("<table align:left; border=\"0\" width=\"800px\">") + kCRLF +
                  QStringLiteral("   <TR>") + kCRLF;
    // Buttons 0 to 15 fill the first row and 16 to 31 the second; with the spacers each row has 32
    // cells.
    for (int n = 0; n < 16; ++n) out += cell(n);
    out += QStringLiteral("   </TR>") + kCRLF + QStringLiteral("   <TR>") + kCRLF;
    for (int n = 16; n < 32; ++n) out += cell(n);
    return out + QStringLiteral("   </TR>") + kCRLF + QStringLiteral("</table>") + kCRLF + QStringLiteral("</left>") + kCRLF +
           QStringLiteral("</div>") + kCRLF + QStringLiteral("</form>") + kCRLF;
  });
}

QString GenerateSettingsPanel() {
  return trapped("WebServerModule.GenerateSettingsPanel", [] {
    const QString style = QStringLiteral("align:left; font-family: Arial, Sans-Serif; font-weight:normal; font-size:10pt;");
    auto td = [&](const char* width, const QString& content) {
      return QStringLiteral("      <td style=\"width:") + QLatin1String(width) + QLatin1Char(';') + style +
             QStringLiteral("\">") + content + QStringLiteral("</td>") + kCRLF;
    };
    // The id doubles as the field name, because the script argument finds the box through the
    // form: SettingInterval passes document.SettingForm.SettingInterval.value to
    // SettingIntervalClick at each key release. The form's name below must therefore stay
    // SettingForm. The markup gives the box no starting value.
    auto box = [](const char* id, const char* script) {
      return QStringLiteral("<input type=\"text\" style=\"width:40px;\" id=\"") + QLatin1String(id) + QStringLiteral("\" name=\"") +
             QLatin1String(id) + QStringLiteral("\" onkeyup=\"") + QLatin1String(script) +
             QStringLiteral("(document.SettingForm.") + QLatin1String(id) + QStringLiteral(".value)\">");
    };
    // HTML folds a run of ordinary blanks into one, so the gaps are made of no-break spaces.
    const QString nbsp8 = QStringLiteral("&nbsp;").repeated(8);
    return QStringLiteral("<form name=\"SettingForm\">") + kCRLF + QStringLiteral("<div class='filterbox'>") + kCRLF +
           QStringLiteral("<left>") + kCRLF +
           titleTable(QStringLiteral("<table align:left;border=\"0\" width=\"180px\">"), titleCell(QStringLiteral("Configuration")),
                      QStringLiteral("ConfigFilterHideButton")) +
           QStringLiteral("<left>") + kCRLF + QStringLiteral("<left>") + kCRLF +
           QStringLiteral("<table align:left; border=\"0\" width=\"800px\">") + kCRLF + QStringLiteral("   <TR>") + kCRLF +
           td("200px", QStringLiteral("spots&nbsp;per&nbsp;page")) + td("20px", box("SettingSpotCount", "SettingSpotCountClick")) +
           td("200px", nbsp8 + QStringLiteral("refresh&nbsp;interval&nbsp;(mins)")) +
           td("20px", box("SettingInterval", "SettingIntervalClick")) + td("200px", QStringLiteral("&nbsp;").repeated(10)) +
           QStringLiteral("      <td style=\"width:60px; ") + style +
           QStringLiteral("\"><button type=\"button\" style=\"width:60px;\" id=\"SettingUpdateButton\" name=\"SettingUpdateButton\"  "
                          "onclick=\"SettingButtonClick('update')\">Update</button></td>") +
           kCRLF + QStringLiteral("      <td style=\"width:80%;align:left; font-family: Arial, Sans-Serif; font-weight:normal; font-size:8pt;\">      </td>") +
           kCRLF + QStringLiteral("   </TR>") + kCRLF + QStringLiteral("</table>") + kCRLF + QStringLiteral("</left>") + kCRLF +
           QStringLiteral("</div>") + kCRLF + QStringLiteral("</form>") + kCRLF;
  });
}

QString GeneratePanel(int selector) {
  switch (selector) {
    case BandPanel: return GenerateBandFilter();
    case ModePanel: return GenerateModeFilter();
    case ContPanel: return GenerateContFilter();
    case OrigPanel: return GenerateOrigFilter();
    case SQLPanel: return GenerateSQLFilter();
    case SettingsPanel: return GenerateSettingsPanel();
    // An unknown selector gives empty text rather than some default panel.
    default: return {};
  }
}

}  // namespace WebServerModule
