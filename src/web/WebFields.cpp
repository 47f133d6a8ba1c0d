/*
 * Turns one field of a spot into text of a fixed column width, either the field's caption or its
 * value. Both display functions take the same path: choose the text, place it in the column that
 * the field and the page layout select, then escape it for HTML. The cell form also wraps the
 * result in a box whose width is counted from the placed text. A field without a column gives
 * empty text, and then no box.
 */
#include "web/WebFields.h"

#include "common/LocaleInfo.h"
#include "platform/Characters.h"
#include "platform/DateValue.h"
#include "web/WebResponses.h"

#include <QLocale>

#include <algorithm>

namespace WebServerModule {
namespace {

// Placed by characters, never inside one, so that no text shifts the columns after it.
QString left(const QString& t, int w) { return Characters::LeftJustified(t, w); }
QString right(const QString& t, int w) { return Characters::RightJustified(t, w); }
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
QString two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// Gives "05-Mar-24 1430Z" on the full page and "1430Z" on the small one, where the column is five
// characters wide.
QString timeText(const QVariant& v, bool smallPage) {
  const DateValue::Parts p = DateValue::ToParts(v.toDouble());
  const QString hhnn = two(p.hour) + two(p.minute) + QLatin1Char('Z');
  if (smallPage) return hhnn;
  return two(p.day) + QLatin1Char('-') + LocaleInfo::MonthAbbreviation(p.month) + QLatin1Char('-') + two(p.year % 100) +
         QLatin1Char(' ') + hhnn;
}

// "dd-mmm-yy hhnnZ" takes 15 characters with three-letter month names, and
// as many more as the locale's longest name needs ("févr."), so no time is cut.
int fullTimeWidth() {
  // The fixed part is 2 + 1 + 1 + 2 + 1 + 5 = 12 characters, so a longest month name of five gives
  // 17.
  qsizetype longest = 3;
  for (int m = 1; m <= 12; ++m) longest = std::max(longest, LocaleInfo::MonthAbbreviation(m).size());
  return int(12 + longest);
}

// One decimal in the default locale: an English one shows 14074 as "14,074.0" on the full page and
// as "14074.0" on the small page, which has nine places for it.
QString frequencyText(const QVariant& v, bool smallPage) {
  QLocale locale;
  if (smallPage) locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(v.toDouble(), 'f', 1);
}

QString valueText(const QString& field, const QVariant& v, bool smallPage) {
  // A missing value still goes through place(), which fills its column with blanks so that the row
  // stays aligned.
  if (v.isNull() || !v.isValid()) return {};
  if (field == QLatin1String("LastTime")) return timeText(v, smallPage);
  if (field == QLatin1String("Frequency")) return frequencyText(v, smallPage);
  // At most fifteen significant digits and no trailing zeros, so 50.0 reads "50".
  if (v.typeId() == QMetaType::Double) return QLocale().toString(v.toDouble(), 'g', 15);
  // A line break or tab in a stored text would break the row or widen the cell.
  return Characters::BlankControls(v.toString());
}

QString caption(const QString& field, bool smallPage) {
  static const QHash<QString, QString> captions = {
      {QStringLiteral("Callsign"), QStringLiteral("Callsign")}, {QStringLiteral("DXCCPrefix"), QStringLiteral("DXCC")},
      {QStringLiteral("Frequency"), QStringLiteral("Freq")},    {QStringLiteral("Mode"), QStringLiteral("Mode")},
      {QStringLiteral("Source"), QStringLiteral("Source")},     {QStringLiteral("Needed"), QStringLiteral("Needed")},
      {QStringLiteral("SPProb"), QStringLiteral("  SP %")},     {QStringLiteral("LPProb"), QStringLiteral("  LP %")},
      {QStringLiteral("Notes"), QStringLiteral("Notes")},       {QStringLiteral("DXCCCountry"), QStringLiteral("DXCC Entity")},
      {QStringLiteral("Network"), QStringLiteral("Network")},   {QStringLiteral("Tags"), QStringLiteral("Tags")},
  };
  if (field == QLatin1String("LastTime")) return smallPage ? QStringLiteral("Time") : QStringLiteral("LastTime");
  // A field not in the table, such as a region, is its own caption: "EU" heads the EU column.
  return captions.value(field, field);
}

// The text placed in its column, by field and layout.
QString place(const QString& f, bool smallPage, const QString& t) {
  if (smallPage) {
    if (f == QLatin1String("Callsign")) return left(t, 11);
    if (f == QLatin1String("DXCCPrefix")) return left(t, 5);
    // This rightJustified does not cut, so a longer frequency widens the cell rather than losing
    // digits; the added blank parts it from the next column.
    if (f == QLatin1String("Frequency")) return t.rightJustified(9, QLatin1Char(' ')) + QLatin1Char(' ');
    if (f == QLatin1String("Mode")) return left(t, 7);
    if (f == QLatin1String("LastTime")) return left(t, 5);
    return {};
  }
  if (f == QLatin1String("Callsign") || f == QLatin1String("Network")) return left(t, 15);
  if (f == QLatin1String("DXCCPrefix")) return left(t, 6);
  if (f == QLatin1String("Frequency")) return right(t, 14);
  // Leading blanks are part of a column's width: Mode takes 3 + 6 = 9 characters. The captions
  // pass through the same widths, so a width changed here moves header and values together.
  if (f == QLatin1String("Mode")) return blanks(3) + left(t, 6);
  if (f == QLatin1String("Source")) return blanks(3) + left(t, 13);
  if (IsRegionField(f)) return left(t, 3) + blanks(2);
  if (f == QLatin1String("LastTime")) return left(t, fullTimeWidth());
  if (f == QLatin1String("Needed")) return right(t, 10);
  if (f == QLatin1String("SPProb") || f == QLatin1String("LPProb")) return left(right(t, 6), 6);
  if (f == QLatin1String("Notes")) return blanks(3) + left(t, 32);
  if (f == QLatin1String("DXCCCountry")) return blanks(3) + left(t, 30);
  if (f == QLatin1String("Tags")) return blanks(1) + left(t, 30);
  return {};
}

}  // namespace

// The match is exact, so "eu" is no region field and gets no column.
bool IsRegionField(const QString& f) {
  static const QStringList regions = {QStringLiteral("NAE"), QStringLiteral("NAM"), QStringLiteral("NAW"),
                                      QStringLiteral("SA"),  QStringLiteral("EU"),  QStringLiteral("AF"),
                                      QStringLiteral("AS"),  QStringLiteral("OC"),  QStringLiteral("UN")};
  return regions.contains(f);
}

namespace {

QString placed(const QString& fieldName, bool smallPage, bool title, const QVariant& value) {
  const QString text = title ? caption(fieldName, smallPage) : valueText(fieldName, value, smallPage);
  return place(fieldName, smallPage, text);
}

}  // namespace

QString DisplayField(const QString& fieldName, bool smallPage, bool title, const QVariant& value) {
  // Every text is escaped, after placing, so a cell's width is its characters as stored.
  return HtmlEscape(placed(fieldName, smallPage, title, value));
}

QString DisplayCell(const QString& fieldName, bool smallPage, bool title, const QVariant& value) {
  const QString text = placed(fieldName, smallPage, title, value);
  if (text.isEmpty()) return {};
  // A character stored as a surrogate pair counts once, by its first half, so an emoji adds 1ch
  // and not 2.
  const qsizetype width = std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); });
  return QStringLiteral("<span class=\"c\" style=\"width:%1ch\">").arg(width) + HtmlEscape(text) + QStringLiteral("</span>");
}

}  // namespace WebServerModule
