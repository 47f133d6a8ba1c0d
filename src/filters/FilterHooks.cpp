#include "filters/FilterHooks.h"

#include "common/MainWindowView.h"
#include "common/Options.h"
#include "filters/FilterWindows.h"
#include "spotdb/SpotDatabaseHooks.h"

#include <QDateTime>

namespace FilterHooks {

namespace {

struct State {
  Services services;
  Suite suite;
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

  s.suite = {};
  s.suite.serverConnected = [](int) { return false; };
  s.suite.xcvrFreq = [] { return QString(); };
  s.suite.xcvrMode = [] { return QString(); };
  s.suite.digiMode = [] { return QString(); };
  s.suite.bandSpreadFilter = [] { return QStringLiteral("1"); };
  s.suite.orliskSunrise = [] { return QString(); };
  s.suite.orliskSunset = [] { return QString(); };
  s.suite.brindleConnected = [] { return false; };
  s.suite.localInstanceStatusMode = [] { return QString(); };
  s.suite.utcOffsetMinutes = [] { return -QDateTime::currentDateTime().offsetFromUtc() / 60; };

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
Suite& Link() { return state().suite; }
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
