/*
 * Reads latitudes and longitudes from two text forms into signed degree-minute-second records,
 * writes them back as text, and works out azimuth and distance between two locations on a
 * spherical earth. ParseLatLonString picks the parser by the text's first character; ComputeVector
 * reads the operator's two texts through it and hands the records to ComputePositionVector, which
 * converts them to radians. A failed parse travels as the record with 360 degrees, so Degrees has
 * to be tested before the angle is used. Nothing is kept between calls.
 */
#include "reference/LatLonModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "reference/DXGridModule.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDegreesPerRadian = 57.29577951308238;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kEarthRadiusKm = 6371;
constexpr double kMilesPerKm = 0.621371;
// The largest float below 1, so a float compares greater only once it has reached 1 itself.
constexpr float kCoincidence = 0.99999994f;

// A latitude of 42, 21, 30 with sign -1 becomes 42 21' 30" N; a sign other than -1 takes the
// positive letter.
QString angleText(const LatLonDMS& a, char negative, char positive) {
  return QString::number(a.Degrees) + QLatin1Char(' ') + QString::number(a.Minutes) + QStringLiteral("' ") +
         QString::number(a.Seconds) + QStringLiteral("\" ") + QLatin1Char(a.Sign == -1 ? negative : positive);
}

QString general(float v) { return Common::LocaleNumberText(double(v), 7); }

// A blank piece counts as missing, which makes the caller refuse the whole angle instead of
// reading it as 0.
std::optional<std::int16_t> wholePiece(const QString& piece) {
  if (piece.trimmed().isEmpty()) return std::nullopt;
  return Common::LocaleTextToInteger(piece);
}

// The text form with the hemisphere letter anywhere (the letter already known).
LatLonDMS parseMarkedAngle(QString work, QChar letter) {
  LatLonDMS r{0, 0, 0, std::int16_t(letter == QLatin1Char('N') || letter == QLatin1Char('W') ? -1 : 1)};
  // Blanking the letter lets one parse serve each position: at either end the trim removes it, and
  // between the numbers it becomes the separator, so 42N21' reads as 42 21'.
  work[work.indexOf(letter)] = QLatin1Char(' ');
  work = work.trimmed();
  const qsizetype blank = work.indexOf(QLatin1Char(' '));
  const qsizetype minutesMark = work.indexOf(QLatin1Char('\''));
  const qsizetype secondsMark = work.indexOf(QLatin1Char('"'));
  if (secondsMark >= 0 && minutesMark < 0) return LatLonModule::kInvalidAngle;
  // Marks in the wrong order give no piece, so the number stays unset and the angle is refused
  // below.
  auto piece = [&](qsizetype from, qsizetype to) -> std::optional<QString> {
    if (to < from) return std::nullopt;
    return work.mid(from, to - from);
  };
  std::optional<std::int16_t> degrees, minutes;
  // Degrees alone: 42N is 42 degrees, 0 minutes.
  if (blank < 0 && minutesMark < 0) {
    degrees = wholePiece(work);
    minutes = 0;
  } else if (blank < 0) {
    // Minutes alone: 21'N is 0 degrees, 21 minutes.
    degrees = 0;
    const auto m = piece(0, minutesMark);
    if (m) minutes = wholePiece(*m);
  } else {
    degrees = wholePiece(work.left(blank));
    if (minutesMark < 0) {
      minutes = 0;
    } else if (const auto m = piece(blank + 1, minutesMark)) {
      minutes = wholePiece(*m);
    }
    if (secondsMark >= 0) {
      const auto s = piece(minutesMark + 1, secondsMark);
      // Seconds are read as a double, so a fraction is accepted here and LatSeconds yields the
      // whole number the record stores.
      const auto value = s && !s->trimmed().isEmpty() ? Common::StoredTextToDouble(*s) : std::nullopt;
      if (!value) return LatLonModule::kInvalidAngle;
      r.Seconds = DXGridModule::LatSeconds(*value);
    }
  }
  if (!degrees || !minutes) return LatLonModule::kInvalidAngle;
  r.Degrees = *degrees;
  r.Minutes = *minutes;
  return r;
}

}  // namespace

namespace LatLonModule {

QString LatitudeString(const LatLonLocation& location) {
  return Common::Trap("LatLonModule.LatitudeString", QString(), [&] { return angleText(location.Latitude, 'N', 'S'); });
}

QString LongitudeString(const LatLonLocation& location) {
  return Common::Trap("LatLonModule.LongitudeString", QString(),
                      [&] { return angleText(location.Longitude, 'W', 'E'); });
}

LatLonDMS ParseLatLonString(const QString& text) {
  try {
    const QString work = text.trimmed().toUpper();
    if (work.isEmpty()) return kInvalidAngle;
    const QChar first = work[0];
    if (first == QLatin1Char('N') || first == QLatin1Char('S') || first == QLatin1Char('E') || first == QLatin1Char('W'))
      return ParseDecimalMinutesString(text);
    // Counts which of the four letters occur, not how often. Exactly one must, since a text
    // holding both N and W would leave the sign undecided.
    QChar letter;
    int letters = 0;
    for (QChar c : {QLatin1Char('N'), QLatin1Char('S'), QLatin1Char('E'), QLatin1Char('W')}) {
      if (work.contains(c)) {
        letter = c;
        ++letters;
      }
    }
    if (letters != 1) return kInvalidAngle;
    return parseMarkedAngle(work, letter);
  } catch (...) {
    return kInvalidAngle;
  }
}

// Reads fixed columns: three characters of degrees after the letter, one skipped, then six of
// decimal minutes. N012 21.500 gives sign -1, 12 degrees, 21 minutes, and 0.5 * 60 = 30 for the
// seconds.
LatLonDMS ParseDecimalMinutesString(const QString& text) {
  try {
    const QString work = text.trimmed().toUpper();
    if (work.isEmpty()) return kInvalidAngle;
    const QChar letter = work[0];
    LatLonDMS r;
    r.Sign = std::int16_t(letter == QLatin1Char('N') || letter == QLatin1Char('W') ? -1 : 1);
    const auto degrees = Common::StoredTextToSingle(text.mid(1, 3));
    if (!degrees) return kInvalidAngle;
    const double whole = std::nearbyint(double(*degrees));
    // 360 is refused because it would read as the no-angle marker; the other bounds keep the
    // narrowing to 16 bits in range.
    if (whole == 360 || whole < -32768 || whole > 32767) return kInvalidAngle;
    const auto minutes = Common::StoredTextToSingle(text.mid(5, 6));
    if (!minutes || *minutes == -1.0f) return kInvalidAngle;
    const float m = *minutes;
    const float floorMinutes = std::floor(m);
    if (floorMinutes < -32768 || floorMinutes > 32767) return kInvalidAngle;
    r.Degrees = std::int16_t(whole);
    r.Minutes = std::int16_t(floorMinutes);
    r.Seconds = DXGridModule::LatSeconds(double((m - floorMinutes) * 60.0f));
    return r;
  } catch (...) {
    return kInvalidAngle;
  }
}

// Peels off whole degrees, then whole minutes, from the magnitude, so the floors work the same for
// both signs. -71.2578125 gives sign -1, 71 degrees, 15 minutes (from 15.46875), and 0.46875 * 60
// = 28.125 goes to LatSeconds.
LatLonDMS DegreesToDMS(double degrees) {
  try {
    if (degrees >= 360 || std::isnan(degrees)) return kInvalidAngle;
    LatLonDMS r;
    const double magnitude = degrees < 0 ? -degrees : degrees;
    r.Sign = std::int16_t(degrees < 0 ? -1 : 1);
    const double d = std::floor(magnitude);
    if (d > 32767) return kInvalidAngle;
    const double f = (magnitude - d) * 60;
    const double m = std::floor(f);
    r.Degrees = std::int16_t(d);
    r.Minutes = std::int16_t(m);
    r.Seconds = DXGridModule::LatSeconds((f - m) * 60);
    return r;
  } catch (...) {
    return kInvalidAngle;
  }
}

// The result keeps the record's sign, so north and west come out negative. The 360 marker is not
// tested here and would convert to a full turn.
float ToRadians(const LatLonDMS& angle) {
  return Common::Trap("LatLonModule.ToRadians", 0.0f, [&] {
    const double magnitude = angle.Degrees + angle.Minutes / 60.0 + angle.Seconds / 3600.0;
    return float((angle.Sign < 0 ? -magnitude : magnitude) / kDegreesPerRadian);
  });
}

float arcsin(float x) {
  return Common::Trap("LatLonModule.arcsin", 0.0f, [&] {
    // At 1 the formula below would divide by zero, and beyond it take the root of a negative
    // number; rounding can bring a cosine there, so the end values are returned directly.
    if (std::fabs(x) >= 1) return float(x < 0 ? -kHalfPi : kHalfPi);
    return float(std::atan(double(x) / std::sqrt(1.0 - double(x) * double(x))));
  });
}

float arccos(float x) {
  return Common::Trap("LatLonModule.arccos", 0.0f, [&] { return float(kHalfPi - double(arcsin(x))); });
}

LatLonVector ComputeVector(const QString& qthLat, const QString& qthLon, const LatLonLocation& dx,
                           const QString& antPath, bool distanceMiles) {
  LatLonVector result;
  Common::Trap("LatLonModule.ComputeVector", [&] {
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("LatLonModule.ComputeVector, QTHLat = ") + qthLat + QStringLiteral(", QTHLon = ") +
                       qthLon + QStringLiteral(", AntPath = ") + antPath + QStringLiteral(", DistanceMiles = ") +
                       (distanceMiles ? QStringLiteral("True") : QStringLiteral("False")));
    LatLonLocation qth;
    qth.Latitude = ParseLatLonString(qthLat);
    qth.Longitude = ParseLatLonString(qthLon);
    // Without a readable home position the result keeps its initial azimuth of -1, which tells the
    // caller that nothing was computed.
    if (qth.Latitude.Degrees == kNoAngle || qth.Longitude.Degrees == kNoAngle) return;
    result = ComputePositionVector(qth, dx, antPath, distanceMiles);
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("LatLonModule.ComputeVector complete, Azimuth = ") + general(result.Azimuth) +
                       QStringLiteral(", Distance = ") + general(result.Distance));
  });
  return result;
}

LatLonVector ComputePositionVector(const LatLonLocation& from, const LatLonLocation& to, const QString& antPath,
                                   bool distanceMiles) {
  return Common::Trap("LatLonModule.ComputePositionVector", LatLonVector{}, [&] {
    const bool debug = Common::GetDebug();
    if (debug) Common::DebugLog(QStringLiteral("ComputePositionVector"));
    const QString path = antPath.toUpper();
    if (path != QLatin1String("S") && path != QLatin1String("L")) return LatLonVector{};
    if (debug)
      Common::DebugLog(QStringLiteral("   Lat = ") + LatitudeString(to) + QStringLiteral(", Lon = ") +
                       LongitudeString(to));
    // Records carry north as -1, while the formulas below want north positive, so latitudes are
    // negated. Longitudes already have east positive and stay as they are.
    const float p1 = -ToRadians(from.Latitude);
    const float l1 = ToRadians(from.Longitude);
    const float p2 = -ToRadians(to.Latitude);
    const float l2 = ToRadians(to.Longitude);
    const double sp1 = std::sin(double(p1)), cp1 = std::cos(double(p1));
    const double sp2 = std::sin(double(p2)), cp2 = std::cos(double(p2));
    // The cosine of the angle between the two points at the earth's centre, by the spherical law
    // of cosines.
    const float c = float(sp1 * sp2 + cp1 * cp2 * std::cos(double(l2 - l1)));
    // The same point: the sine of the distance would be 0 and the azimuth formula would divide by
    // it.
    if (c > kCoincidence) {
      if (debug) Common::DebugLog(QStringLiteral("ComputePositionVector complete A, .Distance = 0, .Azimuth = 0"));
      return LatLonVector{0, 0};
    }
    // Opposite points: every direction leads there over half the circumference, about 20015 km, so
    // both paths have the same length and azimuth 0 is returned.
    if (c < -kCoincidence) {
      float distance = float(kPi * kEarthRadiusKm);
      if (distanceMiles) distance = float(distance * kMilesPerKm);
      if (debug)
        Common::DebugLog(QStringLiteral("ComputePositionVector complete B, .Distance = ") + general(distance) +
                         QStringLiteral(", .Azimuth = 0"));
      return LatLonVector{0, distance};
    }
    const float d = arccos(c);
    float distance = float(double(d) * kEarthRadiusKm);
    // The cosine of the azimuth, from the same spherical triangle. Rounding can carry it to 1 or
    // past it, hence the two end cases before arccos.
    const float a = float((sp2 - sp1 * std::cos(double(d))) / (cp1 * std::sin(double(d))));
    float azimuth;
    if (a > kCoincidence)
      azimuth = 0;
    else if (a < -kCoincidence)
      azimuth = 180;
    else
      azimuth = float(double(arccos(a)) * kDegreesPerRadian);
    // arccos only covers 0 to 180 degrees. A destination to the west has a negative sine here and
    // is mirrored, so 60 becomes 300.
    if (std::sin(double(l2 - l1)) < 0) azimuth = 360 - azimuth;
    if (path == QLatin1String("L")) {
      // The long path leaves in the opposite direction and covers the rest of the circle: azimuth
      // 300 becomes 120, and 5000 km becomes about 35030 km.
      azimuth = azimuth > 180 ? azimuth - 180 : azimuth + 180;
      distance = float(2 * kPi * kEarthRadiusKm - double(distance));
    }
    // Converted last, because the long path's subtraction is done in kilometres.
    if (distanceMiles) distance = float(double(distance) * kMilesPerKm);
    if (debug)
      Common::DebugLog(QStringLiteral("ComputePositionVector complete C, .Distance = ") + general(distance) +
                       QStringLiteral(", .Azimuth = ") + general(azimuth));
    return LatLonVector{azimuth, distance};
  });
}

}  // namespace LatLonModule
