/*
 * Turns Maidenhead grid text into positions and back, and measures the distance between two
 * squares. IsGridSquare vets the text before GetGridCenterLocation does arithmetic on its letters,
 * and ComputeGridDX passes two such centres to LatLonModule. GetGridSquare goes the other way,
 * through AngleMinutes, in float minutes. Both directions share one sign rule: -1 means north for
 * a latitude but west for a longitude.
 */
#include "reference/DXGridModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"

#include <cmath>
#include <limits>

namespace {

char16_t upper(QChar c) { return c.toUpper().unicode(); }

// Indexes without a bounds check, like the two tests below, so callers check the length first.
// Only ASCII digits pass, as the later subtraction of u'0' needs.
bool digitAt(QStringView t, qsizetype i) { return t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); }
bool primaryAt(QStringView t, qsizetype i) { return upper(t[i]) >= u'A' && upper(t[i]) <= u'R'; }
bool secondaryAt(QStringView t, qsizetype i) { return upper(t[i]) >= u'A' && upper(t[i]) <= u'X'; }

QString dmsFields(const LatLonDMS& a) {
  return QString::number(a.Sign) + QStringLiteral(", ") + QString::number(a.Degrees) + QStringLiteral(", ") +
         QString::number(a.Minutes) + QStringLiteral(", ") + QString::number(a.Seconds);
}

// A signed angle in whole seconds as magnitude and hemisphere sign.
LatLonDMS fromSeconds(int signedSeconds) {
  const int magnitude = std::abs(signedSeconds);
  // The sign follows the latitude rule, and zero gets 1: 150225 becomes 41 degrees 43 minutes 45
  // seconds, sign -1.
  return {std::int16_t(magnitude / 3600), std::int16_t(magnitude % 3600 / 60), std::int16_t(magnitude % 60),
          std::int16_t(signedSeconds > 0 ? -1 : 1)};
}

}  // namespace

namespace DXGridModule {

bool IsDigit(QStringView text) { return text.size() == 1 && digitAt(text, 0); }
bool IsPrimaryGridChar(QStringView text) { return text.size() == 1 && primaryAt(text, 0); }
bool IsSecondaryGridChar(QStringView text) { return text.size() == 1 && secondaryAt(text, 0); }

bool IsGridSquare(QStringView text) {
  const qsizetype n = text.size();
  if (n != 4 && n != 6 && n != 8) return false;
  if (!primaryAt(text, 0) || !primaryAt(text, 1) || !digitAt(text, 2) || !digitAt(text, 3)) return false;
  if (n >= 6 && (!secondaryAt(text, 4) || !secondaryAt(text, 5))) return false;
  if (n == 8 && (!digitAt(text, 6) || !digitAt(text, 7))) return false;
  return true;
}

void GetGridCenterLocation(const QString& gridSquare, LatLonLocation& location) {
  Common::Trap([&] { return QStringLiteral("DXGridModule.GetGridCenterLocation, GridSquare = ") + gridSquare; }, [&] {
    // Marked before the test, so text that is no square leaves no stale position behind.
    location.Latitude.Degrees = LatLonModule::kNoAngle;
    location.Longitude.Degrees = LatLonModule::kNoAngle;
    if (!IsGridSquare(gridSquare)) return;
    // FN31 gives 20 * 5 - 180 + 2 * 3 = -74 for the west edge and 10 * 13 - 90 + 1 = 41 for the
    // south edge.
    const int west = 20 * (upper(gridSquare[0]) - u'A') - 180 + 2 * (gridSquare[2].unicode() - u'0');
    const int south = 10 * (upper(gridSquare[1]) - u'A') - 90 + (gridSquare[3].unicode() - u'0');
    // Centres in seconds: a square is 2 degrees by 1, a subsquare 5' by 2.5'.
    int lon = west * 3600, lat = south * 3600;
    if (gridSquare.size() == 4) {
      lon += 3600;
      lat += 1800;
    } else {
      // The added 150 and 75 are half a subsquare. For FN31pr, p is 15 and r is 17, adding 4650
      // and 2625 seconds.
      lon += 300 * (upper(gridSquare[4]) - u'A') + 150;
      lat += 150 * (upper(gridSquare[5]) - u'A') + 75;
    }
    location.Longitude = fromSeconds(lon);
    // fromSeconds sets the latitude sign; a longitude needs the reverse.
    location.Longitude.Sign = std::int16_t(lon < 0 ? -1 : 1);
    location.Latitude = fromSeconds(lat);
  });
}

QString GetGridSquare(const LatLonLocation& location) {
  return Common::Trap("DXGridModule.GetGridSquare", QString(), [&]() -> QString {
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("DXGridModule.GetGridSquare Lat = ") + LatLonModule::LatitudeString(location) +
                       QStringLiteral(", Lon = ") + LatLonModule::LongitudeString(location));
    float x = AngleMinutes(location.Longitude);
    // x counts minutes east from 180 west, and y below counts north from the south pole: 72
    // degrees 42.5 minutes west gives 10800 - 4362.5 = 6437.5.
    x = location.Longitude.Sign == -1 ? 10800.0f - x : 10800.0f + x;
    // The 360-degree no-angle mark falls outside with either sign. The result is then a text
    // starting with "undefined", not an empty one.
    if (x > 21600.0f || x < 0.0f)
      return QStringLiteral("undefined, Location.longitude = ") + dmsFields(location.Longitude);
    float y = AngleMinutes(location.Latitude);
    y = location.Latitude.Sign == -1 ? 5400.0f + y : 5400.0f - y;
    if (y > 10800.0f || y < 0.0f)
      return QStringLiteral("undefined, Location.Latitude = ") + dmsFields(location.Latitude);
    // 180 degrees east is the meridian the grid starts at; the north pole
    // belongs to the topmost row.
    if (x >= 21600.0f) x = 0.0f;
    // Exactly 10800 would give field index 18, the letter S; the next lower float ends in R, 9 and
    // x.
    if (y >= 10800.0f) y = std::nextafter(10800.0f, 0.0f);
    QString square(6, QLatin1Char(' '));
    // Each step keeps the whole cells and hands on the remainder: 6437.5 gives 5 (F) and 437.5,
    // then 3 and 77.5, then 15 (p).
    const float fx = std::floor(x / 1200.0f);
    const float x1 = x - 1200.0f * fx;
    const float sx = std::floor(x1 / 120.0f);
    const float x2 = x1 - 120.0f * sx;
    const float fy = std::floor(y / 600.0f);
    const float y1 = y - 600.0f * fy;
    const float sy = std::floor(y1 / 60.0f);
    const float y2 = y1 - 60.0f * sy;
    square[0] = QChar(u'A' + int(fx));
    square[1] = QChar(u'A' + int(fy));
    square[2] = QChar(u'0' + int(sx));
    square[3] = QChar(u'0' + int(sy));
    square[4] = QChar(u'a' + int(std::floor(x2 / 5.0f)));
    square[5] = QChar(u'a' + int(std::floor(y2 / 2.5f)));
    if (Common::GetDebug()) Common::DebugLog(QStringLiteral("   GetGridSquare = ") + square);
    return square;
  });
}

float AngleMinutes(const LatLonDMS& angle) {
  return Common::Trap(
      [&] { return QStringLiteral("DXGridModule.AngleMinutes, DMS = ") + dmsFields(angle); }, 0.0f, [&] {
        const int whole = int(angle.Degrees) * 60 + int(angle.Minutes);
        if (whole > std::numeric_limits<std::int16_t>::max() || whole < std::numeric_limits<std::int16_t>::min())
          Common::Raise(Common::kOverflow);
        return float(whole) + float(angle.Seconds) / 60.0f;
      });
}

std::int16_t LatSeconds(double seconds) {
  return Common::Trap([&] { return QStringLiteral("DXGridModule.LatSeconds ") + QString::number(seconds, 'g', 15); },
                      std::int16_t(0), [&]() -> std::int16_t {
                        const double x = seconds;
                        // Plain rounding would make 0.3 into 0, 29.7 into 30 and 59.6 into 60;
                        // these cases give 1, 29 and 59. Only exactly 30 yields 30.
                        if (x > 0 && x < 1) return 1;
                        if (x > 29 && x < 30) return 29;
                        if (x > 30 && x < 31) return 31;
                        if (x > 59) return 59;
                        const double r = std::nearbyint(x);
                        // Written as a negation so that NaN, which fails both comparisons, raises
                        // too.
                        if (!(r >= -32768 && r <= 32767)) Common::Raise(Common::kOverflow);
                        return std::int16_t(r);
                      });
}

std::int32_t ComputeGridDX(const QString& first, const QString& second, bool distanceMiles) {
  return Common::Trap("DXGridModule.ComputeGridDX", std::int32_t(-1), [&]() -> std::int32_t {
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty()) return -1;
    LatLonLocation a, b;
    GetGridCenterLocation(first, a);
    // Testing the latitude is enough, since both angles are marked together and a real centre
    // stays below 90 degrees.
    if (a.Latitude.Degrees == LatLonModule::kNoAngle) {
      Common::DebugLog(QStringLiteral("SpotDatabase.ComputeGridDX: invalid grid square: ") + first);
      return -1;
    }
    GetGridCenterLocation(second, b);
    if (b.Latitude.Degrees == LatLonModule::kNoAngle) {
      Common::DebugLog(QStringLiteral("SpotDatabase.ComputeGridDX: invalid grid square: ") + second);
      return -1;
    }
    const LatLonVector v = LatLonModule::ComputePositionVector(a, b, QStringLiteral("S"), distanceMiles);
    return std::int32_t(std::nearbyint(double(v.Distance)));
  });
}

}  // namespace DXGridModule
