#include "filters/FilterHooks.h"

#include "common/MainWindowView.h"
#include "common/Options.h"
#include "filters/FilterWindows.h"
#include "spotdb/SpotDatabaseHooks.h"


namespace FilterHooks {

namespace {

struct State {
  Services services;
  Awards awards;
  Dialogs dialogs;
};

State& state() {
  static State s;
  return s;
}

// The earth's circumference in the chosen distance unit.
float circumference() {
  return FilterOptions::Selected(QStringLiteral("DistanceUnit")) == 0 ? 24902.0f : 40075.0f;
}

void fillDefaults(State& s) {
  Common::SetMainWindow(nullptr);

  s.services = {};
  s.services.updateSpotStatistics = [] {};
  s.services.initiateCommandBandSpreadUpdate = [](bool) {};
  s.services.getMaxSpotterDistance = [](int band) {
    bool ok = false;
    const float d = FilterWindows::Band().MaxSpotterDist(band).trimmed().toFloat(&ok);
    return ok ? d : circumference();
  };

  s.awards = {};
  for (auto* f : {&s.awards.wazActive, &s.awards.marathonActive, &s.awards.iotaActive, &s.awards.vuccActive,
                  &s.awards.wasActive, &s.awards.wpxActive, &s.awards.iotaMixedAwardSought})
    *f = [] { return false; };
  s.awards.logPathName = [] { return QString(); };
  s.awards.userDigiMode1 = [] { return QString(); };
  s.awards.wasModeAwardSought = [](int) { return false; };
  s.awards.iotaCategoryAwardSought = [](int) { return false; };

  s.dialogs = {};
  s.dialogs.chooseFile = [](bool, const QString&, const QString&, const QString&, const QString&) {
    return std::optional<QString>();
  };
}

struct Initializer {
  Initializer() { fillDefaults(state()); }
} initializer;

}  // namespace

void Reset() { fillDefaults(state()); }

Services& Svc() { return state().services; }
Awards& Log() { return state().awards; }
Dialogs& Files() { return state().dialogs; }

}  // namespace FilterHooks

namespace FilterOptions {

QString Text(const QString& control) { return SpotDatabaseHooks::OptionText(control); }

bool Checked(const QString& control) { return Text(control).trimmed() == QLatin1String("1"); }

int Selected(const QString& control) {
  bool ok = false;
  const int index = Text(control).trimmed().toInt(&ok);
  return ok ? index : -1;
}

void Set(const QString& control, const QString& value) {
  OptionsModel* m = Options::Current();
  if (m && m->defined(control)) m->setValue(control, value);
}

}  // namespace FilterOptions
