#pragma once

#include <QString>

#include <cstdint>

// The summit (SOTA) reference database. Dates are date values; 4000-01-01
// stands for none.
struct SummitRecord {
  QString Code, DXCCID, PrimarySubdivision, Association, Region, Name;
  std::int16_t AltitudeFeet = 0;
  float Latitude = 0, Longitude = 0;
  std::int16_t Points = 0, BonusPoints = 0;
  double ValidFrom = 0, ValidTo = 0;
  std::int16_t ActivationCount = 0;
  double ActivationDate = 0;
  QString ActivationCall;
  bool Found = false;
};

namespace SOTADatabaseModule {

void Initialize();
void OpenSOTADatabase();
bool GetSOTADatabaseOpen();
QString GetSOTADatabaseVersion();
void CloseSOTADatabase();
bool GetOrliskSupportsSOTA();
SummitRecord GetSOTA(const QString& summitCode);

}  // namespace SOTADatabaseModule
