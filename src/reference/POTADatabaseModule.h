#pragma once

#include <QString>

#include <cstdint>

// The park (POTA) reference database.
struct ParkRecord {
  bool Found = false;
  QString Name;
  bool Active = false;
  std::int16_t DXCCID = 0;
  QString Location;
  float Latitude = 0, Longitude = 0;  // degrees, north and east positive
  QString Grid;
  bool LocationValid = false;
};

namespace POTADatabaseModule {

void Initialize();
void OpenPOTADatabase();
bool GetPOTADatabaseOpen();
QString GetPOTADatabaseVersion();
void ClosePOTADatabase();
// True when Initialize found a file at the configured path.
bool GetOrliskSupportsPOTA();
ParkRecord GetPOTA(const QString& parkReference);

}  // namespace POTADatabaseModule
