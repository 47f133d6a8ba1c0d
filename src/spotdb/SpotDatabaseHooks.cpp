/*
 * Keeps the configuration window's callbacks in one state object and detaches the store's
 * neighbours on Reset(). The callbacks are filled once during static initialization and again by
 * each Reset(), so Config() has its defaults before an owner assigns to it.
 */
#include "spotdb/SpotDatabaseHooks.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/OptionValues.h"
#include "common/SpotDequeueControl.h"
#include "common/SuiteLinkView.h"
#include "reference/EntityOverrides.h"
#include "spotdb/SQLErrorDisplay.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SNRForecastRefresh.h"
#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotIntake.h"
#include "spotdb/SpotPageGenerator.h"
#include "spotdb/StoreServices.h"

namespace SpotDatabaseHooks {

namespace {

struct State {
  ConfigWindow config;
};

// Built on first use, so the initializer below finds it constructed.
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
  // An empty optional reads as a cancelled dialog, so a load or save without a window ends there.
  s.config.chooseFile = [](bool, const QString&, const QString&, const QString&) { return std::optional<QString>(); };

}

struct Initializer {
  Initializer() { fillDefaults(state()); }
} initializer;

}  // namespace

// Replaces the callbacks as a whole: whatever an owner assigned through Config() is lost and has
// to be assigned again.
void Reset() {
  State& s = state();
  Options::Forget();
  Common::SetMainWindow(nullptr);
  Common::SetSuiteLink(nullptr);
  Common::SetSpotDequeue(nullptr);
  SpotDatabaseModule::SetDisplayFiltering(nullptr);
  SpotDatabaseModule::SetSQLErrorDisplay(nullptr);
  SpotDatabaseModule::SetSpotIntake(nullptr);
  SpotDatabaseModule::SetStoreServices(nullptr);
  SpotDatabaseModule::SetProgressRecomputer(nullptr);
  SpotDatabaseModule::SetSNRForecastRefresh(nullptr);
  SpotDatabaseModule::SetSpotPageGenerator(nullptr);
  DefaultControls().clear();
  fillDefaults(s);
}

// Returned by reference, so that an owner assigns the members in place.
ConfigWindow& Config() { return state().config; }

void SetConfigProperty(const QString& control, const QString& property, const QVariant& value) {
  Config().setProperty(control, property, value);
}
QVariant ConfigProperty(const QString& control, const QString& property, const QVariant& fallback) {
  return Config().property(control, property, fallback);
}

}  // namespace SpotDatabaseHooks
