/*
 * Turns one alarm entry into the subject, body and addresses of a mail; sending is left to the
 * caller. Compose decides once, through Present, which award lines apply, and hands that decision
 * to the short or the full body. RegionsOf and OriginInfo stand apart: they build the origin text
 * that the alarm must already carry when Compose is called. Options, award settings and the clock
 * are read while composing, so the same alarm can give a different message later.
 */
#include "services/EmailMessage.h"

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "reference/DXCCDatabaseModule.h"

#include <QDateTime>

namespace EmailMessage {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Which award lines the message holds.
struct Lines {
  // Present() fills these by position, so a change of order here needs the same change there.
  bool dxcc, waz, marathonZone, marathonCountry, iota, vucc, was, wpx;
};

Lines Present(const EmailAlarm& a) {
  using namespace LogDatabaseModule;
  // Each award line needs its text and an active award, except DXCC, for which the prefix alone is
  // enough.
  return {!a.dxccPrefix.isEmpty(),
          !a.cqZone.isEmpty() && GetWAZActive(),
          !a.marathonZone.isEmpty() && GetMarathonActive(),
          !a.marathonCountry.isEmpty() && GetMarathonActive(),
          !a.iota.isEmpty() && GetIOTAActive(),
          !a.grid.isEmpty() && GetVUCCActive(),
          !a.state.isEmpty() && GetWASActive(),
          !a.wpxPrefix.isEmpty() && GetWPXActive()};
}

QString Subject(const EmailAlarm& a) {
  QString s = a.callsign;
  // An unknown band or mode is left out instead of showing "?": with both known the subject goes
  // on as " on 20M in CW", then the UTC time.
  if (a.band != QLatin1String("?")) s += QStringLiteral(" on ") + a.band;
  if (a.mode != QLatin1String("?")) s += QStringLiteral(" in ") + a.mode;
  const QDateTime now = DateValue::ToDateTime(UTC::CurrentTime());
  return s + QStringLiteral(" @ ") + now.toString(QStringLiteral("yyyy-MM-dd HHmm")) + QLatin1Char('Z');
}

QString FilterDescription() {
  const bool unconfirmed = Options::Read(OptionKeys::EmailUnconfirmed);
  const QString needed = unconfirmed ? QStringLiteral("Needed (unworked or unconfirmed)") : QStringLiteral("Needed (unworked)");
  const bool special = Options::Read(OptionKeys::EmailSpecialCreation);
  switch (Options::Read(OptionKeys::EmailAlarmStyle)) {
    case 0:
      return needed + (special ? QStringLiteral(" and Special Callsign") : QString());
    case 1:
      return needed + (special ? QStringLiteral(" and Special Callsigns") : QString()) +
             QStringLiteral(" with band, mode, origin, and continent filtering");
    // This style describes itself by its SQL text. With the SQL option off it gives an empty text,
    // and FullBody then leaves out the filter line.
    case 2:
      return Options::Read(OptionKeys::EmailSQL)
                 ? Options::Read(OptionKeys::EmailSQLFilter).trimmed()
                 : QString();
    default:
      // A style outside 0 to 2 still gets its filter line, with "?" as the description.
      return QStringLiteral("?");
  }
}

QString FullBody(const EmailAlarm& a, const Lines& l) {
  QString b;
  const auto line = [&](const QString& text) { b += text + kCrLf; };
  line(QStringLiteral("Frequency: ") + a.frequency);
  if (a.special) line(QStringLiteral("Special callsign"));
  if (l.dxcc) line(QStringLiteral("DXCC entity: ") + DXCCDatabaseModule::GetDXCCCountry(a.dxccPrefix));
  if (l.waz) line(QStringLiteral("CQ WAZ Zone: ") + a.cqZone);
  if (l.marathonZone) line(QStringLiteral("CQ Marathon Zone: ") + a.marathonZone);
  if (l.marathonCountry)
    line(QStringLiteral("CQ Marathon country: ") + MarathonProgressTableDefinitions::GetMarathonCountryName(a.marathonCountry));
  if (l.iota) line(QStringLiteral("IOTA group: ") + a.iota);
  // Only the first four characters count for the award line: FN31pr is shown as FN31.
  if (l.vucc) line(QStringLiteral("VUCC gridsquare: ") + a.grid.left(4));
  // The subdivisions appear only when there is no WAS line, so the state is not named twice.
  if (l.was) line(QStringLiteral("WAS state: ") + a.state);
  else if (!a.subdivisions.isEmpty()) line(a.subdivisions);
  if (l.wpx) line(QStringLiteral("WPX prefix: ") + a.wpxPrefix);
  // An origin text of blanks only is treated as none, which also saves the empty line after it.
  if (!a.originInfo.trimmed().isEmpty()) {
    line(a.originInfo);
    line(QString());
  }
  // A QSL service is named only beside an award line it is paired with here: LotW with DXCC, WAZ,
  // VUCC, WAS or WPX, eQSL with WAZ or WPX. An entry needed for IOTA or the Marathon alone names
  // neither.
  if (a.lotw && (l.dxcc || l.waz || l.vucc || l.was || l.wpx)) line(QStringLiteral("QSLs via LotW"));
  if (a.eqsl && (l.waz || l.wpx)) line(QStringLiteral("QSLs via eQSL AG"));
  const QString filter = FilterDescription();
  if (!filter.isEmpty()) line(QStringLiteral("Email Filter: ") + filter);
  if (Options::Read(OptionKeys::EmailSpotNotes)) {
    line(QString());
    // Cumulative notes may run over several lines, so they start on their own line below a
    // heading.
    if (Options::Read(OptionKeys::RecordCumulative)) {
      line(QStringLiteral("Spots:"));
      line(a.notes);
    } else {
      line(QStringLiteral("Spot Notes: ") + a.notes);
    }
  }
  return b;
}

// Keeps the order of FullBody with shorter labels, and leaves out the filter description and the
// empty lines.
QString ShortBody(const EmailAlarm& a, const Lines& l) {
  QString b;
  const auto line = [&](const QString& text) { b += text + kCrLf; };
  line(QStringLiteral("Freq: ") + a.frequency);
  if (a.special) line(QStringLiteral("Special"));
  if (l.dxcc) line(QStringLiteral("DXCC: ") + DXCCDatabaseModule::GetDXCCCountry(a.dxccPrefix));
  // Equal zones share one line: 14 and 14 give "WAZ & Marathon: 14", while 14 and 15 give two
  // lines.
  if (l.waz && l.marathonZone && a.cqZone == a.marathonZone) {
    line(QStringLiteral("WAZ & Marathon: ") + a.cqZone);
  } else {
    if (l.waz) line(QStringLiteral("WAZ: ") + a.cqZone);
    if (l.marathonZone) line(QStringLiteral("Marathon: ") + a.marathonZone);
  }
  if (l.marathonCountry)
    line(QStringLiteral("Marathon: ") + MarathonProgressTableDefinitions::GetMarathonCountryName(a.marathonCountry));
  if (l.iota) line(QStringLiteral("IOTA: ") + a.iota);
  if (l.vucc) line(QStringLiteral("VUCC: ") + a.grid.left(4));
  if (l.was) line(QStringLiteral("WAS: ") + a.state);
  else if (!a.subdivisions.isEmpty()) line(a.subdivisions);
  if (l.wpx) line(QStringLiteral("WPX: ") + a.wpxPrefix);
  if (!a.originInfo.trimmed().isEmpty()) line(a.originInfo);
  // The same pairing of services and awards as in FullBody, to be changed in both together; here
  // the two services share one line when both apply.
  const bool lotw = a.lotw && (l.dxcc || l.waz || l.vucc || l.was || l.wpx);
  const bool eqsl = a.eqsl && (l.waz || l.wpx);
  if (lotw) line(eqsl ? QStringLiteral("eQSL AG, LotW") : QStringLiteral("LotW"));
  else if (eqsl) line(QStringLiteral("eQSL AG"));
  // Without a heading, so empty notes leave an empty line.
  if (Options::Read(OptionKeys::EmailSpotNotes)) line(a.notes);
  return b;
}

}  // namespace

// A line break inside a header value would end that header and begin another, so both characters
// are removed wherever they stand. The body does not pass through here, since it needs its line
// ends.
QString HeaderSafe(const QString& value) {
  QString v = value;
  v.remove(QLatin1Char('\r'));
  v.remove(QLatin1Char('\n'));
  return v;
}

MailMessage Compose(const EmailAlarm& a) {
  const Lines lines = Present(a);
  MailMessage m;
  m.subject = HeaderSafe(Subject(a));
  // Both bodies receive the same award decision, so the option changes the wording and layout, not
  // which awards are named.
  m.body = Options::Read(OptionKeys::EmailSMS) ? ShortBody(a, lines) : FullBody(a, lines);
  m.to = HeaderSafe(Options::Read(OptionKeys::EmailToAddress)).trimmed();
  m.from = HeaderSafe(Options::Read(OptionKeys::EmailFromAddress)).trimmed();
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SendEmail: ") + m.subject);
  Common::DebugLog(m.body);
  return m;
}

// Turns the list of originators into display names: "NAE, EU, Un" gives "NA-E" and "EU". Blank
// items and "Un" are dropped, so the result can be empty, for which OriginInfo returns an empty
// text.
QStringList RegionsOf(const QString& originators) {
  QStringList out;
  for (const QString& raw : originators.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = raw.trimmed();
    if (name == QLatin1String("Un") || name.isEmpty()) continue;
    // Exactly three characters are required, so a plain "NA" is kept as it is.
    if (name.size() == 3 && name.startsWith(QLatin1String("NA"))) out << QStringLiteral("NA-") + name.at(2);
    else out << name;
  }
  return out;
}

// Joins the regions as a sentence would: "EU", "EU and AS", or "EU, AS, and OC". With a single
// region the spotter's own origin is left out in both forms.
QString OriginInfo(const QStringList& regions, const QString& source, const QString& origin, bool shortForm) {
  const int n = int(regions.size());
  if (n == 0) return {};
  const QString last = regions.last();
  // All regions but the last; empty for a single one, which is why that case returns before head
  // is used.
  const QString head = QStringList(regions.mid(0, n - 1)).join(QStringLiteral(", "));
  if (shortForm) {
    if (n == 1) return QStringLiteral("from ") + last + QStringLiteral(" by ") + source;
    return QStringLiteral("from ") + head + (n == 2 ? QStringLiteral(" and ") : QStringLiteral(", and ")) + last +
           QStringLiteral(" by ") + source + QStringLiteral(" in ") + origin;
  }
  if (n == 1) return QStringLiteral("Spotted from ") + last + QStringLiteral("; last spotted by ") + source;
  return QStringLiteral("Spotted from ") + head + (n == 2 ? QStringLiteral(" and ") : QStringLiteral(", and ")) + last +
         QStringLiteral("; last spotted by ") + source + QStringLiteral(" from ") + origin;
}

}  // namespace EmailMessage
