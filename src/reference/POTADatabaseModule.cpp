/*
 * Looks up one park by its reference and copies its fields into a ParkRecord. A shared
 * ReferenceFile manages the database file, and openTables, handed to it on both Initialize and
 * Open, supplies the Parks table that GetPOTA searches. Callers tell a missing park from one with
 * blank fields by Found.
 */
#include "reference/POTADatabaseModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "platform/Recordset.h"
#include "reference/ReferenceFile.h"

#include <cmath>

namespace {

struct ParkState {
  ReferenceFile file{QStringLiteral("POTADatabaseModule"), QStringLiteral("POTA"), QStringLiteral("POTADatabase"),
                     QStringLiteral("POTADatabasePathname")};
  Jet::Recordset parks;
  bool supports = false;
};

ParkState& pota() {
  static ParkState s;
  return s;
}

// Leaves the target at its default when the value is absent, not a number or beyond 32767 either
// way: 291 is stored, 40000 is ignored. The test comes before the cast because converting a double
// that does not fit an integer type is undefined.
template <class T>
void read(T& target, const std::optional<double>& v) {
  if (v && std::fabs(*v) <= 32767) target = T(*v);
}

void openTables(Jet::Database& db) { pota().parks = ReferenceFile::KeyTable(db, "Parks"); }

}  // namespace

namespace POTADatabaseModule {

void Initialize() {
  // Reset first, so an earlier success does not linger if Initialize is left by an error.
  pota().supports = false;
  pota().supports = pota().file.Initialize(openTables);
}
void OpenPOTADatabase() { pota().file.Open(QStringLiteral("POTADatabaseModule.OpenPOTADatabase"), openTables); }
bool GetPOTADatabaseOpen() { return pota().file.open; }
QString GetPOTADatabaseVersion() { return pota().file.version; }
void ClosePOTADatabase() {
  // The table goes before the file because it belongs to the database that file holds.
  pota().parks.Close();
  pota().file.Close();
}
bool GetOrliskSupportsPOTA() { return pota().supports; }

ParkRecord GetPOTA(const QString& parkReference) {
  return Common::Trap("POTADatabaseModule.GetPOTA", ParkRecord{}, [&] {
    Common::DebugLog(QStringLiteral("POTADatabaseModule.GetPOTA, ParkReference = ") + parkReference);
    ParkRecord r;
    ParkState& s = pota();
    if (!s.file.open) return r;
    if (!s.parks.Seek(QStringLiteral("="), {parkReference})) {
      Common::DebugLog(QStringLiteral("   ParkReference not present in POTA database"));
      return r;
    }
    r.Found = true;
    const Jet::Recordset& rs = s.parks;
    r.Name = ReferenceFile::Text(rs, "Name").value_or(QString());
    // Accepts "true" or "Y" in any case, or a nonzero integer such as "1" or "-1". Other words
    // give 0 from toInt and so count as inactive; an absent field leaves the default.
    if (const auto active = ReferenceFile::Text(rs, "Active"))
      r.Active = active->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                 active->compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 || active->toInt() != 0;
    read(r.DXCCID, ReferenceFile::Number(rs, "DXCCID"));
    r.Location = ReferenceFile::Text(rs, "Location").value_or(QString());
    if (const auto lat = ReferenceFile::Number(rs, "Latitude")) r.Latitude = float(*lat);
    if (const auto lon = ReferenceFile::Number(rs, "Longitude")) r.Longitude = float(*lon);
    r.Grid = ReferenceFile::Text(rs, "Grid").value_or(QString());
    // Stricter than Active: only a capital "Y" counts, and an absent field gives false.
    r.LocationValid = ReferenceFile::Text(rs, "LocationValid").value_or(QString()) == QLatin1String("Y");
    Common::DebugLog(QStringLiteral("   Name = ") + r.Name + QStringLiteral(", DXCCID = ") + QString::number(r.DXCCID) +
                     QStringLiteral(", Grid = ") + r.Grid);
    return r;
  });
}

}  // namespace POTADatabaseModule

