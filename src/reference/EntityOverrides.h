#pragma once

#include <QString>

// The configuration window's override lookups: whether a callsign has an
// override valid at a spot's time, and the override's fields. They read the
// override database that OverrideModule keeps open; a closed one is re-opened
// by the next search.
namespace EntityOverrides {

// Opens the override database the entity-lookup application's settings name.
void InitializeEntityOverides();
bool GetOverrideDatabasePresent();
QString GetOverrideDatabasePathname();

// spotTime: a date text, empty for now; the override's row becomes current.
bool SeekOverride(const QString& callsign, const QString& spotTime);
QString GetOverridePrefix();
QString GetOverrideCountryCode();
QString GetOverrideContinent();
QString GetOverridePotaTag();
QString GetOverrideSotaTag();
// Any field of the current override by its number; empty when Null or absent.
QString GetOverrideField(int number);

// A callsign's entity with its override applied: the override's entity and
// continent when one is valid at the spot's time, else the prefix lookup's.
struct ResolvedEntity {
  bool overridden = false;
  QString DXCCPrefix;
  QString CountryCode;
  QString Continent;  // "?" when unknown
  QString CQZone, ITUZone;
  QString Location;   // the lookup's Location key; empty for an override
};
ResolvedEntity ResolveEntity(const QString& callsign, const QString& spotTime);

}  // namespace EntityOverrides
