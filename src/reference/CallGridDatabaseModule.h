#pragma once

#include <QString>

#include <cstdint>

// The US callsign-to-grid database beside the entity database: the grid
// square and state of US licensees, and a location record per state.
struct CallGridRecord {
  bool Found = false;
  QString Grid;
  QString State;
};

struct StateLocationInfo {
  bool Found = false;
  QString STATE, DXCC, LOCATION, CONT, CQ, ITU, IOTA;
  double TIME = 0;
  QString SEARCH, MAP;
};

namespace CallGridDatabaseModule {

QString GetUSAPFilename();
// Opens USAP.mdb in the folder; a missing file leaves the module closed quietly.
void OpenCallGridDatabase(const QString& folder);
bool GetCallGridDatabaseOpen();
// Counts the opens and closes of the database: what was read from it holds while the count stays.
quint64 OpenCount();
// Releases the database (the program keeps it to its end; tests reopen).
void CloseCallGridDatabase();

CallGridRecord QueryCallGridDB(const QString& callsign);
StateLocationInfo QueryCallGridInfo(const QString& state);

// The entity codes for which the database is consulted.
bool AppropriateEntity(std::int16_t code);
// Upper-cased first: 291 for the states, the territory's own entity, -1 for
// the military mail codes, 0 for anything else.
std::int16_t StateToEntity(const QString& state);
// Exact: the full name, or empty text.
QString LocationName(const QString& state);
// Exact: the US call area, -1 for a territory without one, 0 for anything else.
std::int16_t USCallArea(const QString& state);

}  // namespace CallGridDatabaseModule
