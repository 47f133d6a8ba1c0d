/*
 * Loads, checks and stores the operator's position as degrees, minutes, seconds and sign for each
 * axis, and derives the grid square from it. Loading and the grid prompt both fill qth_ and then
 * go through showLocation(), which turns it into texts and feeds them to UpdateLatitude() and
 * UpdateLongitude(), the same path an edited text takes. Those two set the validity flags and save
 * the values, and the grid is computed only while both flags are true.
 */
#include "services/OperatorLocation.h"

#include "common/ErrorLog.h"
#include "common/Prompts.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "reference/DXGridModule.h"

#include <cmath>

namespace {

const QString kQTH = QStringLiteral("QTH");
const QString kLookup = QStringLiteral("Orlisk");
// Both tables run in parallel, and GetDefaultQTH relies on their order: entries 0 to 3 fill the
// latitude, 4 to 7 the longitude. 1000 degrees is outside either range, so it can mark an axis
// that was never stored.
const char* const kKeys[] = {"LatDeg", "LatMin", "LatSec", "LatSign", "LonDeg", "LonMin", "LonSec", "LonSign"};
const char* const kDefaults[] = {"1000", "0", "0", "1", "1000", "0", "0", "1"};

QString App() { return Common::Program().productName; }

// The sign is kept apart from the magnitude, so 41 degrees 30 minutes with sign -1 gives -41.5,
// and a position less than a degree from zero keeps its side.
double Decimal(const LatLonDMS& a) {
  return (a.Degrees + a.Minutes / 60.0 + a.Seconds / 3600.0) * (a.Sign < 0 ? -1.0 : 1.0);
}

}  // namespace

OperatorLocation::OperatorLocation(QObject* parent) : QObject(parent) {}

void OperatorLocation::save(const char* key, int value) {
  Common::SaveSetting(App(), kQTH, QString::fromLatin1(key), QString::number(value));
}

void OperatorLocation::GetDefaultQTH(bool ask) {
  grid_.clear();
  std::int16_t v[8];
  for (int i = 0; i < 8; ++i) {
    // The value read under the lookup name becomes the default for the program's own key. A stored
    // own value therefore wins, then the lookup's, and 1000 or the other table default remains
    // when neither exists.
    const std::int16_t lookup = Common::GetIntegerSetting(kLookup, kQTH, QString::fromLatin1(kKeys[i]), QString::fromLatin1(kDefaults[i]));
    v[i] = Common::GetIntegerSetting(App(), kQTH, QString::fromLatin1(kKeys[i]), QString::number(lookup));
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.GetDefaultQTH: ") + QLatin1String(kKeys[i]) + QStringLiteral(" = ") +
                     QString::number(v[i]));
  }
  qth_.Latitude = {v[0], v[1], v[2], v[3]};
  qth_.Longitude = {v[4], v[5], v[6], v[7]};
  // Degrees must be non-negative from here on, because the sign field alone carries the direction.
  // The repaired pair is written back at once, so the next load finds it already split.
  if (qth_.Latitude.Degrees < 0) {
    qth_.Latitude.Degrees = std::int16_t(-qth_.Latitude.Degrees);
    qth_.Latitude.Sign = -1;
    save("LatDeg", qth_.Latitude.Degrees);
    save("LatSign", -1);
  }
  if (qth_.Longitude.Degrees < 0) {
    qth_.Longitude.Degrees = std::int16_t(-qth_.Longitude.Degrees);
    qth_.Longitude.Sign = -1;
    save("LonDeg", qth_.Longitude.Degrees);
    save("LonSign", -1);
  }
  if (qth_.Latitude.Minutes < 0 || qth_.Latitude.Minutes > 60) {
    qth_.Latitude.Minutes = 0;
    save("LatMin", 0);
  }
  if (qth_.Longitude.Minutes < 0 || qth_.Longitude.Minutes > 60) {
    qth_.Longitude.Minutes = 0;
    save("LonMin", 0);
  }
  // Only both axes at 1000 count as unset. A single 1000 takes the other branch, where it exceeds
  // the range and becomes 0.
  if (qth_.Latitude.Degrees == 1000 && qth_.Longitude.Degrees == 1000) {
    if (!ask) {
      // Nothing is wrong: the start-up asks for the grid square next, so this is no error.
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.GetDefaultQTH: no operator location is set; distances "
                                      "and bearings wait until a QTH grid square is given"));
      return;
    }
    const std::optional<QString> answer =
        Common::Prompt().inputBox(QStringLiteral("please specify your QTH grid square: "), App() + QStringLiteral(" initialization"));
    const QString grid = answer ? answer->trimmed() : QString();
    if (DXGridModule::IsGridSquare(grid)) {
      // Fills qth_ only; the settings are written when showLocation() below passes the texts
      // through the update methods.
      DXGridModule::GetGridCenterLocation(grid, qth_);
    } else {
      Common::ShowNotice(QStringLiteral("until you specify a QTH latitude and longitude, (0,0) will be assumed"), App());
      qth_.Latitude = {0, 0, 0, 1};
      qth_.Longitude = {0, 0, 0, 1};
    }
  } else {
    if (qth_.Latitude.Degrees > 90) {
      qth_.Latitude.Degrees = 0;
      save("LatDeg", 0);
    }
    if (qth_.Longitude.Degrees > 180) {
      qth_.Longitude.Degrees = 0;
      save("LonDeg", 0);
    }
  }
  showLocation();
}

void OperatorLocation::showLocation() {
  // Both texts come from this copy, because UpdateLatitude() writes its parsed value back into
  // qth_ before the longitude text is made.
  const LatLonLocation shown = qth_;
  UpdateLatitude(LatLonModule::LatitudeString(shown));
  UpdateLongitude(LatLonModule::LongitudeString(shown));
  Q_EMIT textsChanged(latitudeText_, longitudeText_);
  if (latitudeValid_ && longitudeValid_) grid_ = DXGridModule::GetGridSquare(qth_);
}

void OperatorLocation::UpdateLatitude(const QString& text) {
  latitudeText_ = text;
  const QString upper = text.toUpper();
  const LatLonDMS parsed = LatLonModule::ParseLatLonString(upper);
  // The text needs a hemisphere letter as well as degrees in range, so a bare number is invalid.
  // Case does not matter, as the text was put in capitals first.
  latitudeValid_ = (upper.contains(QLatin1Char('S')) || upper.contains(QLatin1Char('N'))) && parsed.Degrees <= 90;
  Q_EMIT validityChanged(0, latitudeValid_);
  // An invalid text drops the grid but leaves qth_ and the settings at the last valid latitude, so
  // half-typed input is never saved.
  if (!latitudeValid_) {
    grid_.clear();
    return;
  }
  qth_.Latitude = parsed;
  save("LatDeg", parsed.Degrees);
  save("LatMin", parsed.Minutes);
  save("LatSec", parsed.Seconds);
  save("LatSign", parsed.Sign);
  // While the longitude is still invalid the grid waits; UpdateLongitude() computes it once that
  // axis becomes valid too.
  if (longitudeValid_) grid_ = DXGridModule::GetGridSquare(qth_);
}

void OperatorLocation::UpdateLongitude(const QString& text) {
  longitudeText_ = text;
  const QString upper = text.toUpper();
  const LatLonDMS parsed = LatLonModule::ParseLatLonString(upper);
  longitudeValid_ = (upper.contains(QLatin1Char('W')) || upper.contains(QLatin1Char('E'))) && parsed.Degrees <= 180;
  Q_EMIT validityChanged(1, longitudeValid_);
  if (!longitudeValid_) {
    grid_.clear();
    return;
  }
  qth_.Longitude = parsed;
  save("LonDeg", parsed.Degrees);
  save("LonMin", parsed.Minutes);
  save("LonSec", parsed.Seconds);
  save("LonSign", parsed.Sign);
  if (latitudeValid_) grid_ = DXGridModule::GetGridSquare(qth_);
}

void OperatorLocation::SetDefaultQTH() {
  const std::optional<QString> answer = Common::Prompt().inputBox(QStringLiteral("please specify your QTH GridSquare: "));
  const QString grid = answer ? answer->trimmed() : QString();
  if (DXGridModule::IsGridSquare(grid)) {
    DXGridModule::GetGridCenterLocation(grid, qth_);
    showLocation();
    return;
  }
  // The location, the boxes and the settings stay as they were; the own grid
  // square stays empty until a box changes again.
  Common::ShowMessage(grid.isEmpty() ? QStringLiteral("no GridSquare specified") : grid + QStringLiteral(" is not a valid GridSquare"),
                      Common::MessageButtons::OK, App());
  grid_.clear();
}

std::optional<std::pair<double, double>> OperatorLocation::decimalDegrees() const {
  // The flags are tested because qth_ can hold the 1000 marker or an older value while an axis is
  // invalid. For 41.5 north and 72.5 west, both stored with sign -1, Decimal() gives -41.5 and
  // -72.5, and negating the latitude alone returns (41.5, -72.5).
  if (!latitudeValid_ || !longitudeValid_) return std::nullopt;
  // The suite's signs: north and west are -1.
  return std::make_pair(-Decimal(qth_.Latitude), Decimal(qth_.Longitude));
}
