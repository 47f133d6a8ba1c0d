/*
 * Looks up a summit by its code in the SOTA database and copies the row into a plain record.
 * Initialize or OpenSOTADatabase opens the file and selects the primary key of Summits; GetSOTA
 * seeks in that shared recordset and reads the row it lands on. When the database is not open or
 * the code is absent, the blank record comes back with Found false, so callers test Found before
 * using the fields.
 */
#include "reference/SOTADatabaseModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "reference/ReferenceFile.h"

#include <cmath>

namespace {

struct SummitState {
  ReferenceFile file{QStringLiteral("SOTADatabaseModule"), QStringLiteral("SOTA"), QStringLiteral("SOTADatabase"),
                     QStringLiteral("SOTADatabasePathname")};
  Jet::Recordset summits;
  bool supports = false;
};

SummitState& sota() {
  static SummitState s;
  return s;
}

// A missing or too large number leaves the target as it was, here the blank record's 0. The limit
// is the largest std::int16_t, tested before the cast because converting an out-of-range value is
// undefined: 8849.6 is stored as 8849, while 40000 leaves 0.
template <class T>
void read(T& target, const std::optional<double>& v) {
  if (v && std::fabs(*v) <= 32767) target = T(*v);
}

void openTables(Jet::Database& db) { sota().summits = ReferenceFile::KeyTable(db, "Summits"); }

SummitRecord noSummit() {
  SummitRecord r;
  r.ValidFrom = r.ValidTo = r.ActivationDate = DateValue::FromParts({4000, 1, 1, 0, 0, 0});
  return r;
}

void readDate(double& target, const Jet::Recordset& rs, const char* name) {
  if (const auto v = ReferenceFile::Number(rs, name)) target = *v;
}

}  // namespace

namespace SOTADatabaseModule {

void Initialize() {
  // Cleared first, so the old answer does not stand while the file is looked for. True afterwards
  // means that the file exists, not that it opened.
  sota().supports = false;
  sota().supports = sota().file.Initialize(openTables);
}
void OpenSOTADatabase() { sota().file.Open(QStringLiteral("SOTADatabaseModule.OpenSOTADatabase"), openTables); }
bool GetSOTADatabaseOpen() { return sota().file.open; }
QString GetSOTADatabaseVersion() { return sota().file.version; }
void CloseSOTADatabase() {
  // The recordset is closed ahead of the database it reads from.
  sota().summits.Close();
  sota().file.Close();
}
bool GetOrliskSupportsSOTA() { return sota().supports; }

SummitRecord GetSOTA(const QString& summitCode) {
  return Common::Trap("SOTADatabaseModule.GetSOTA", noSummit(), [&] {
    Common::DebugLog(QStringLiteral("SOTADatabaseModule.GetSOTA, SummitCode = ") + summitCode);
    SummitRecord r = noSummit();
    SummitState& s = sota();
    if (!s.file.open) return r;
    if (!s.summits.Seek(QStringLiteral("="), {summitCode})) {
      Common::DebugLog(QStringLiteral("   SummitCode not present in SOTA database"));
      return r;
    }
    // Seek has moved the shared recordset to the matching row, and the reads below take that
    // current row.
    const Jet::Recordset& rs = s.summits;
    r.Code = ReferenceFile::Text(rs, "Code").value_or(QString());
    r.DXCCID = ReferenceFile::Text(rs, "DXCCID").value_or(QString());
    r.PrimarySubdivision = ReferenceFile::Text(rs, "PrimarySubdivision").value_or(QString());
    r.Association = ReferenceFile::Text(rs, "Association").value_or(QString());
    r.Region = ReferenceFile::Text(rs, "Region").value_or(QString());
    r.Name = ReferenceFile::Text(rs, "Name").value_or(QString());
    read(r.AltitudeFeet, ReferenceFile::Number(rs, "AltitudeFeet"));
    if (const auto lat = ReferenceFile::Number(rs, "Latitude")) r.Latitude = float(*lat);
    if (const auto lon = ReferenceFile::Number(rs, "Longitude")) r.Longitude = float(*lon);
    read(r.Points, ReferenceFile::Number(rs, "Points"));
    read(r.BonusPoints, ReferenceFile::Number(rs, "BonusPoints"));
    readDate(r.ValidFrom, rs, "ValidFrom");
    readDate(r.ValidTo, rs, "ValidTo");
    read(r.ActivationCount, ReferenceFile::Number(rs, "ActivationCount"));
    readDate(r.ActivationDate, rs, "ActivationDate");
    r.ActivationCall = ReferenceFile::Text(rs, "ActivationCall").value_or(QString());
    // Set last, once the fields have been copied.
    r.Found = true;
    Common::DebugLog(QStringLiteral("   SummitCode = ") + r.Code + QStringLiteral(", SummitName = ") + r.Name);
    return r;
  });
}

}  // namespace SOTADatabaseModule
