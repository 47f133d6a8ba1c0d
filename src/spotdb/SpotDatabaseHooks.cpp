#include "spotdb/SpotDatabaseHooks.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/SpotDequeueControl.h"
#include "common/SuiteLinkView.h"
#include "reference/EntityOverrides.h"
#include "spotdb/SpotDatabaseStore.h"

#include <cstdlib>
#include <vector>

namespace SpotDatabaseHooks {

namespace {

struct StoredOption {
  const char* control;
  const char* section;
  const char* key;
  const char* def;
  enum Form { Text, Check, Boolean, Upper, BelowProgramFolder } form;
};

// The options the store reads, with the keys and defaults the configuration
// window loads them from.
constexpr StoredOption kStoredOptions[] = {
    {"SpotDatabasePathname", "Spot", "SpotDatabasePathname", "/Databases/Spots.mdb", StoredOption::BelowProgramFolder},
    {"PruneStyle", "Spot", "PruneStyle", "0", StoredOption::Text},
    {"PruneRetentionDays", "Spot", "PruneRetentionDays", "7", StoredOption::Text},
    {"PruneMaxSize", "Spot", "PruneMaxSize", "30", StoredOption::Text},
    {"PruneChk(0)", "Spot", "PruneOnStartup", "0", StoredOption::Check},
    {"PruneChk(1)", "Spot", "PruneHourly", "0", StoredOption::Check},
    {"PruneChk(2)", "Spot", "ClearSpotDatabase", "0", StoredOption::Check},
    {"PruneChk(3)", "Spot", "DontPruneNeeded", "0", StoredOption::Check},
    {"MyCallsign", "General", "Callsign", "", StoredOption::Upper},
    {"DateSort", "General", "DateSortOrder", "0", StoredOption::Text},
    {"TooltipsCheckbox", "General", "ShowTooltips", "True", StoredOption::Boolean},
    {"AudioAlarmCheck", "General", "AudioAlarm", "0", StoredOption::Check},
    {"PlayIntroCheck", "General", "PlayIntro", "0", StoredOption::Check},
    {"SoundPathname(0)", "General", "IntroPathname", "/Sounds/Intro.wav", StoredOption::BelowProgramFolder},
    {"LeaderboardStartDate", "Configuration", "LeaderboardStartDate", "1900-01-01", StoredOption::Text},
    {"DefaultSNR", "General", "DefaultSNR", "20", StoredOption::Text},
};

QHash<QString, QString>& optionOverrides() {
  static QHash<QString, QString> values;
  return values;
}

// The stored options' texts, made once.
struct StoredText {
  QString control, section, key, def;
  StoredOption::Form form;
};
const std::vector<StoredText>& storedTexts() {
  static const std::vector<StoredText> texts = [] {
    std::vector<StoredText> t;
    for (const StoredOption& o : kStoredOptions)
      t.push_back({QString::fromLatin1(o.control), QString::fromLatin1(o.section), QString::fromLatin1(o.key),
                   QString::fromLatin1(o.def), o.form});
    return t;
  }();
  return texts;
}

// The program's options model holds the live value of every control it
// defines; the rest are kept here, over the settings store.
OptionsModel* modelHolding(const QString& control) {
  OptionsModel* m = Options::Current();
  return m && m->defined(control) ? m : nullptr;
}

QString storedOption(const QString& control) {
  if (const OptionsModel* m = modelHolding(control)) return m->value(control);
  const auto set = optionOverrides().constFind(control);
  if (set != optionOverrides().cend()) return *set;
  for (const StoredText& o : storedTexts()) {
    if (control != o.control) continue;
    const QString app = Common::Program().productName;
    const QString def = o.form == StoredOption::BelowProgramFolder ? Common::Program().programFolder + o.def : o.def;
    switch (o.form) {
      case StoredOption::Check:
        return Common::GetIntegerSetting(app, o.section, o.key, def) == 1 ? QStringLiteral("1") : QStringLiteral("0");
      case StoredOption::Boolean:
        return Common::GetBooleanSetting(app, o.section, o.key, def) ? QStringLiteral("1") : QStringLiteral("0");
      case StoredOption::Upper:
        return Common::GetStringSetting(app, o.section, o.key, def).toUpper();
      default:
        return Common::GetStringSetting(app, o.section, o.key, def);
    }
  }
  return {};
}

void setStoredOption(const QString& control, const QString& value) {
  OptionsModel* m = modelHolding(control);
  if (!m) {
    optionOverrides()[control] = value;
    return;
  }
  try {
    m->setValue(control, value);
  } catch (...) {
    Common::WriteErrorLog(QStringLiteral("option ") + control + QStringLiteral(" cannot take \"") + value +
                          QStringLiteral("\", kept at \"") + m->value(control) + QStringLiteral("\""));
  }
}

struct State {
  ConfigWindow config;
  Display display;
  Services services;
};

State& state() {
  static State s;
  return s;
}

void fillDefaults(State& s) {
  s.config = {};
  s.config.option = storedOption;
  s.config.setOption = setStoredOption;
  s.config.property = [](const QString& c, const QString& p, const QVariant& f) { return DefaultControls().property(c, p, f); };
  s.config.setProperty = [](const QString& c, const QString& p, const QVariant& v) { DefaultControls().setProperty(c, p, v); };
  s.config.visible = [] { return false; };
  s.config.overrideDatabasePresent = [] { return EntityOverrides::GetOverrideDatabasePresent(); };
  s.config.chooseFile = [](bool, const QString&, const QString&, const QString&) { return std::optional<QString>(); };

  s.display = {};
  s.display.currentSpotFilter = [] { return QString(); };
  s.display.updateSpotRecordsets = [](const QString&) { SpotDatabaseModule::RebuildSpotDisplayRecordset(); };
  s.display.clearUpdateSpotRecordsetFlag = [] {};
  s.display.bandFilterActionInProgress = [] { return false; };
  s.display.bandFilterActionQueued = [] { return false; };
  s.display.dequeueBandAgeFilterAction = [] {};
  s.display.showSQLErrorWindow = [](const QString& caption, const QString& text) {
    Common::WriteErrorLog(caption + QStringLiteral(": ") + text);
  };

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
  optionOverrides().clear();
  Common::SetMainWindow(nullptr);
  Common::SetSuiteLink(nullptr);
  Common::SetSpotDequeue(nullptr);
  DefaultControls().clear();
  fillDefaults(s);
}

ConfigWindow& Config() { return state().config; }
Display& Filtering() { return state().display; }
Services& Svc() { return state().services; }

QString OptionText(const QString& control) { return Config().option(control); }
bool OptionChecked(const QString& control) { return OptionText(control).trimmed() == QLatin1String("1"); }
int OptionSelected(const QString& control) {
  bool ok = false;
  const int i = OptionText(control).trimmed().toInt(&ok);
  return ok ? i : -1;
}
void SetConfigProperty(const QString& control, const QString& property, const QVariant& value) {
  Config().setProperty(control, property, value);
}
QVariant ConfigProperty(const QString& control, const QString& property, const QVariant& fallback) {
  return Config().property(control, property, fallback);
}

}  // namespace SpotDatabaseHooks
