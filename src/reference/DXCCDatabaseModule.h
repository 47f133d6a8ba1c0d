#pragma once

#include "reference/CallGridDatabaseModule.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What a callsign resolves to: the entity's DXCC prefix (empty when none was
// found), its entity code as decimal text, the call area, and the key of the
// entity database's Location table ("*" when the US callsign-to-grid
// database gave the location).
struct EntityLookupResult {
  QString DXCCPrefix;
  QString CountryCode;
  QString CallArea;
  QString Location;
};

// One row of the entity table DXCC as the entity lists show it.
struct EntityTableRow {
  bool hasCountryCode = true;  // false for a row that is no entity
  QString dxccPrefix;
  QString endDate;  // text for a deleted entity; empty for a current one, or when the table has no EndDate
};

// One row of the Location table.
struct EntityLocation {
  std::optional<double> Latitude, Longitude;  // decimal degrees, north and east positive
  QString CQZone, ITUZone, Continent;
};

// The entity database: entities, their prefixes and locations, read only.
// The tables are read into memory when the database opens, so a lookup is a
// few hash probes; the lookups seek them as the tables' indexes would.
namespace DXCCDatabaseModule {

QString GetDXCCDatabasePathname();
void OpenDXCCDatabase();
bool GetDXCCDatabaseOpen();
// The program keeps the database to its end; tools and tests release it here.
void CloseDXCCDatabase();
void Terminate();

QString GetPrefixFromCode(std::int16_t code);
QString GetDXCCCountry(const QString& dxccPrefix);
// The entity table's rows in its order; none while the database is closed.
std::vector<EntityTableRow> EntityTableRows();

EntityLookupResult Lookup(const QString& callsign);
EntityLookupResult GetPrefix(const QString& fragment, bool useCallGridDatabase);
QString GetCallArea(const QString& callsign);
QString GetPrefixGrid(const QString& dxccPrefix);
QString GetLookedUpGrid(const QString& location);
QString GetLocationGrid();
QString LookupGrid(const QString& callsign);
QString GetLastOriginPrefix();

// Left by the last lookup that resolved through the US callsign-to-grid database.
QString LastCallGridGrid();
QString LastCallGridState();
StateLocationInfo LastStateInfo();

// The Location row of a key (which becomes the table's current row).
std::optional<EntityLocation> FindLocation(const QString& location);

// Origin codes and the state of the origin classification.
void Initialize();
QString OriginString(double code);

std::int16_t GetOrigin(const QString& callsign, const QString& spotNotes, bool rememberPrefix);
QString GetOriginStringList(const QString& callsign, const QString& spotNotes);
QString GetOriginNotesList();
QString GetLocationContinent(const QString& location);

}  // namespace DXCCDatabaseModule
