#include "spotdb/SpotDatabaseHooks.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/OptionValues.h"
#include "common/SpotDequeueControl.h"
#include "common/SuiteLinkView.h"
#include "reference/EntityOverrides.h"
#include "spotdb/SQLErrorDisplay.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotDisplayFiltering.h"

namespace SpotDatabaseHooks {

namespace {

struct State {
  ConfigWindow config;
  Services services;
};

State& state() {
  static State s;
  return s;
}

void fillDefaults(State& s) {
  s.config = {};
  s.config.property = [](const QString& c, const QString& p, const QVariant& f) { return DefaultControls().property(c, p, f); };
  s.config.setProperty = [](const QString& c, const QString& p, const QVariant& v) { DefaultControls().setProperty(c, p, v); };
  s.config.visible = [] { return false; };
  s.config.overrideDatabasePresent = [] { return EntityOverrides::GetOverrideDatabasePresent(); };
  s.config.chooseFile = [](bool, const QString&, const QString&, const QString&) { return std::optional<QString>(); };

  s.services = {};
  s.services.recomputingProgress = [] { return false; };
  s.services.recomputeProgress = [](std::int16_t, std::int16_t) {};
  s.services.snrUpdateInProgress = [] { return false; };
  s.services.generateSpotPageInProgress = [] { return false; };
  for (auto* f : {&s.services.initializeSpotStatistics, &s.services.finalizeSpotStatistics, &s.services.saveSpotGridLayout,
                  &s.services.unloadNotesWindow, &s.services.resetModuleState, &s.services.loadDisplaySettings,
                  &s.services.clearSNRReplyFlag, &s.services.resetColumnSort, &s.services.initializeBandAgeFilterQueue,
                  &s.services.initializeSpotQueue, &s.services.initializeSNRPredictionQueue,
                  &s.services.initializeAnnounceQueue, &s.services.loadWWV, &s.services.initializeSpotHistory,
                  &s.services.initializeFilterHistory, &s.services.sendMailInitialize, &s.services.resetBandspreadState,
                  &s.services.resetWaitingFlags, &s.services.updateSpotRate, &s.services.resetBandFilterActionFlags})
    *f = [] {};
  s.services.enqueueAnnouncement = [](const QString&, bool, bool) {};
}

struct Initializer {
  Initializer() { fillDefaults(state()); }
} initializer;

}  // namespace

void Reset() {
  State& s = state();
  Options::Forget();
  Common::SetMainWindow(nullptr);
  Common::SetSuiteLink(nullptr);
  Common::SetSpotDequeue(nullptr);
  SpotDatabaseModule::SetDisplayFiltering(nullptr);
  SpotDatabaseModule::SetSQLErrorDisplay(nullptr);
  DefaultControls().clear();
  fillDefaults(s);
}

ConfigWindow& Config() { return state().config; }
Services& Svc() { return state().services; }

void SetConfigProperty(const QString& control, const QString& property, const QVariant& value) {
  Config().setProperty(control, property, value);
}
QVariant ConfigProperty(const QString& control, const QString& property, const QVariant& fallback) {
  return Config().property(control, property, fallback);
}

}  // namespace SpotDatabaseHooks
