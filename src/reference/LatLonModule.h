#pragma once

#include <QString>

#include <cstdint>

// One angle: magnitude in whole degrees, minutes and seconds, and a sign that
// is -1 for north or west and +1 for south or east. Degrees 360 marks a record
// holding no angle.
struct LatLonDMS {
  std::int16_t Degrees = 360;
  std::int16_t Minutes = 0;
  std::int16_t Seconds = 0;
  std::int16_t Sign = 1;
};

struct LatLonLocation {
  LatLonDMS Latitude;
  LatLonDMS Longitude;
};

// Azimuth in degrees clockwise from true north (-1 when none was computed)
// and distance in kilometres or statute miles.
struct LatLonVector {
  float Azimuth = -1;
  float Distance = 0;
};

// Angles and locations in text and numbers, and the great-circle vector
// between two locations on the short or the long path.
namespace LatLonModule {

constexpr std::int16_t kNoAngle = 360;
constexpr LatLonDMS kInvalidAngle{360, 0, 0, 1};

// Degrees, a blank, minutes, "' ", seconds, '" ' and the hemisphere letter.
QString LatitudeString(const LatLonLocation& location);
QString LongitudeString(const LatLonLocation& location);

// The form written above with the letter anywhere, or the hemisphere-first
// decimal-minutes form ("N012 21.500"); the invalid marker when neither reads.
LatLonDMS ParseLatLonString(const QString& text);
LatLonDMS ParseDecimalMinutesString(const QString& text);
// Signed decimal degrees (negative for north or west as passed).
LatLonDMS DegreesToDMS(double degrees);

float ToRadians(const LatLonDMS& angle);
float arcsin(float x);
float arccos(float x);

// From the operator's latitude and longitude texts to a DX location.
LatLonVector ComputeVector(const QString& qthLat, const QString& qthLon, const LatLonLocation& dx,
                           const QString& antPath, bool distanceMiles);
// antPath "S" short or "L" long, either case; anything else gives no vector.
LatLonVector ComputePositionVector(const LatLonLocation& from, const LatLonLocation& to, const QString& antPath,
                                   bool distanceMiles);

}  // namespace LatLonModule
