/*
 * Answers two questions from one database file: which district a callsign belonged to at a given
 * moment, and what location record an oblast has. The file and its two keyed tables live in a
 * single shared state; openRDATables is handed to the file's Initialize and Open to fill in the
 * tables. Both lookups return an empty result while the file is not open. GetRDA parses the dated
 * entries stored with a callsign, and GetOblastLocationInfo seeks by the first two letters of a
 * district.
 */
#include "reference/RDADatabaseModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/UTC.h"
#include "common/ValueTests.h"
#include "platform/Recordset.h"
#include "reference/ReferenceFile.h"

namespace {

struct RDAState {
  ReferenceFile file{QStringLiteral("RDADatabaseModule"), QStringLiteral("RDA"), QStringLiteral("RDADatabase"),
                     QStringLiteral("RDADatabasePathname")};
  Jet::Recordset callsigns, oblasts;
};

// A function-local static is built on the first call, so no other static object can reach it
// before it exists.
RDAState& rda() {
  static RDAState s;
  return s;
}

void openRDATables(Jet::Database& db) {
  rda().callsigns = ReferenceFile::KeyTable(db, "RDACallsigns");
  rda().oblasts = ReferenceFile::KeyTable(db, "RDAOblasts");
}

// Unreadable text raises a type mismatch, so one bad date ends the whole lookup instead of merely
// dropping its entry.
double dateOf(const QString& text) {
  const auto d = Common::DateFromText(text.trimmed());
  if (!d) Common::Raise(Common::kTypeMismatch);
  return *d;
}

}  // namespace

namespace RDADatabaseModule {

void Initialize() { rda().file.Initialize(openRDATables); }
void OpenRDADatabase() { rda().file.Open(QStringLiteral("RDADatabaseModule.OpenRDADatabase"), openRDATables); }
bool GetRDADatabaseOpen() { return rda().file.open; }
QString GetRDADatabaseVersion() { return rda().file.version; }
void CloseRDADatabase() {
  // The tables are closed before the file they were opened from.
  rda().callsigns.Close();
  rda().oblasts.Close();
  rda().file.Close();
}

QString GetRDA(const QString& callsign, double dateTime) {
  return Common::Trap("RDADatabaseModule.GetRDA", QString(), [&]() -> QString {
    Common::DebugLog(QStringLiteral("RDADatabaseModule.GetRDA, Callsign = ") + callsign +
                     QStringLiteral(", CurrentDateTime = ") + Common::ISODateTime(dateTime, QStringLiteral(" ")));
    RDAState& s = rda();
    if (!s.file.open) return {};
    if (!s.callsigns.Seek(QStringLiteral("="), {callsign})) {
      Common::DebugLog(QStringLiteral("   callsign not present in RDA database"));
      return {};
    }
    const QVariant v = s.callsigns.Value(QStringLiteral("RDA"));
    const QString entries = v.isNull() ? QString() : v.toString();
    // A value that does not begin with "<" is a plain district without dates. It is returned as it
    // stands, whatever dateTime is.
    if (entries.isEmpty() || !entries.startsWith(QLatin1Char('<'))) return entries;
    Common::DebugLog(QStringLiteral("   Entry = ") + entries);
    // Entries "<from,to,district>" one after another; each walked in a single pass.
    QString candidate;
    // p stands on the first character after a "<". For "<2001-01-01,2005-12-31,AB-12><..." the
    // commas are at 11 and 22 and the ">" at 28, so the next p is 30, just past the "<" at 29.
    qsizetype p = 1;
    for (;;) {
      const qsizetype comma1 = entries.indexOf(QLatin1Char(','), p);
      const qsizetype comma2 = comma1 < 0 ? -1 : entries.indexOf(QLatin1Char(','), comma1 + 1);
      const qsizetype close = comma2 < 0 ? -1 : entries.indexOf(QLatin1Char('>'), comma2 + 1);
      // A delimiter that is not found makes each later position -1 as well, so this one test
      // covers all three.
      if (close < 0) Common::Raise(Common::kInvalidProcedureCall);
      const double from = dateOf(entries.mid(p, comma1 - p));
      const double to = dateOf(entries.mid(comma1 + 1, comma2 - comma1 - 1));
      const QString district = entries.mid(comma2 + 1, close - comma2 - 1);
      // Both ends of the period count as inside it.
      if (from <= dateTime && dateTime <= to) {
        // Overlapping periods are accepted when they name the same district. Two different
        // districts leave no way to choose, so the result is empty.
        if (candidate.isEmpty()) {
          candidate = district;
        } else if (district != candidate) {
          Common::DebugLog(QStringLiteral("   more than one active RDA: ") + candidate + QStringLiteral(" and ") +
                           district);
          candidate.clear();
          break;
        }
      }
      // The last ">" must be the last character of the value. Anything after it starts another
      // pass, which raises unless it forms a full entry.
      if (close == entries.size() - 1) break;
      p = close + 2;
    }
    Common::DebugLog(QStringLiteral("   Result = ") + candidate);
    return candidate;
  });
}

OblastLocationInfo GetOblastLocationInfo(const QString& district) {
  OblastLocationInfo info;
  Common::Trap("RDADatabaseModule.GetOblastLocationInfo", [&] {
    RDAState& s = rda();
    if (!s.file.open || district.size() < 5) return;
    // The table is keyed by two letters, so a seek for this district could only return the record
    // shared by all of "AR". Its own values are given here, in the order of the struct's fields.
    if (district == QLatin1String("AR-32")) {
      info = {true,
              QStringLiteral("61"),
              QStringLiteral("R1F"),
              QStringLiteral("Franz Josef Land"),
              QStringLiteral("EU"),
              QStringLiteral("40"),
              QStringLiteral("75"),
              QStringLiteral("EU-019"),
              QStringLiteral("-4"),
              QStringLiteral("R1F"),
              QStringLiteral("R1F")};
      return;
    }
    if (!s.oblasts.Seek(QStringLiteral("="), {district.left(2)})) return;
    info.Found = true;
    // A Null column raises instead of passing for empty text. IOTA is not read, since the oblast
    // table has no such column, and stays empty.
    auto field = [&](const char* name) {
      const QVariant v = s.oblasts.Value(QString::fromLatin1(name));
      if (v.isNull()) Common::Raise(Common::kInvalidUseOfNull);
      return v.toString();
    };
    info.Name = field("Name");
    info.DXCCID = field("DXCCID");
    info.DXCCPrefix = field("DXCCPrefix");
    info.Cont = field("Cont");
    info.CQ = field("CQ");
    info.ITU = field("ITU");
    info.Time = field("Time");
    info.Map = field("Map");
    info.Search = field("Search");
  });
  return info;
}

}  // namespace RDADatabaseModule

