#pragma once

#include <QString>

// The Russian district (RDA) database: the district of a callsign at a time,
// and the location record of an oblast.
struct OblastLocationInfo {
  bool Found = false;
  QString DXCCID, DXCCPrefix, Name, Cont, CQ, ITU, IOTA, Time, Map, Search;
};

namespace RDADatabaseModule {

void Initialize();
void OpenRDADatabase();
bool GetRDADatabaseOpen();
QString GetRDADatabaseVersion();
// The program keeps the database to its end; tests release it here.
void CloseRDADatabase();

// dateTime is a UTC date value.
QString GetRDA(const QString& callsign, double dateTime);
OblastLocationInfo GetOblastLocationInfo(const QString& district);

}  // namespace RDADatabaseModule
