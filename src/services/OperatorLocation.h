#pragma once

#include "reference/LatLonModule.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// The operator's own location, the origin of every bearing and distance:
// loaded at start-up from the settings (the entity-lookup application's as
// the default for the program's own), kept in step with the two location
// texts of the configuration window, settable from a grid square, and saved
// on every valid change. Its grid square stands for the operator's callsign.
class OperatorLocation : public QObject {
  Q_OBJECT

 public:
  explicit OperatorLocation(QObject* parent = nullptr);

  // With `ask`, a first start without any stored location asks for a grid
  // square; without, the location stays unset until the operator gives one.
  void GetDefaultQTH(bool ask = true);
  // Asks the operator for a grid square; an answer that is none keeps the location and its grid.
  void SetDefaultQTH();
  // The texts of the latitude and longitude boxes; each change is parsed and, when valid, saved.
  void UpdateLatitude(const QString& text);
  void UpdateLongitude(const QString& text);

  QString latitudeText() const { return latitudeText_; }
  QString longitudeText() const { return longitudeText_; }
  bool latitudeValid() const { return latitudeValid_; }
  bool longitudeValid() const { return longitudeValid_; }
  QString GetLocalQTHGrid() const { return grid_; }
  const LatLonLocation& location() const { return qth_; }
  // North and east positive; nothing while either axis is invalid.
  std::optional<std::pair<double, double>> decimalDegrees() const;

 Q_SIGNALS:
  // The boxes show new texts.
  void textsChanged(const QString& latitude, const QString& longitude);
  // A label turns red (invalid) or black: axis 0 latitude, 1 longitude.
  void validityChanged(int axis, bool valid);

 private:
  void showLocation();
  void save(const char* key, int value);

  LatLonLocation qth_;
  QString latitudeText_, longitudeText_;
  bool latitudeValid_ = false, longitudeValid_ = false;
  QString grid_;
};
