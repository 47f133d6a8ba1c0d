#pragma once

#include "common/ControlProperties.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

// What the spot database store needs of the subsystems around it. Every member
// starts with a harmless default, so the store runs (and is tested) before its
// neighbours exist; an owner assigns the members it fills. Reset() puts every
// group back to its defaults.
namespace SpotDatabaseHooks {

void Reset();

// The controls of windows not bound yet, kept in common.
using ::ControlProperties;
inline ControlProperties& DefaultControls() { return Common::DefaultControls(); }
using Common::kBusy;
using Common::kCaption;
using Common::kEnabled;
using Common::kForeColor;
using Common::kToolTip;
using Common::kVisible;

// --- The configuration window's controls ------------------------------------
// Options are read and set through common/OptionValues.h.
struct ConfigWindow {
  std::function<QVariant(const QString& control, const QString& property, const QVariant& fallback)> property;
  std::function<void(const QString& control, const QString& property, const QVariant& value)> setProperty;
  std::function<bool()> visible;  // the window is shown (default false)
  std::function<bool()> overrideDatabasePresent;
  // A file dialog: the chosen pathname, nothing when cancelled (default).
  std::function<std::optional<QString>(bool save, const QString& folder, const QString& filter, const QString& extension)>
      chooseFile;
};
ConfigWindow& Config();
void SetConfigProperty(const QString& control, const QString& property, const QVariant& value);
QVariant ConfigProperty(const QString& control, const QString& property, const QVariant& fallback = {});

// --- Other long operations and services ---------------------------------------
struct Services {
  std::function<bool()> recomputingProgress;
  std::function<void(std::int16_t, std::int16_t)> recomputeProgress;
  std::function<bool()> snrUpdateInProgress;
  std::function<bool()> generateSpotPageInProgress;
  std::function<void()> initializeSpotStatistics;
  std::function<void()> finalizeSpotStatistics;
  std::function<void()> saveSpotGridLayout;
  std::function<void()> unloadNotesWindow;
  std::function<void(const QString& path, bool onlyIfEnabled, bool marathonOnly)> enqueueAnnouncement;
  // The start-up of the other subsystems' state, queues and tables, in the
  // order the module's Initialize calls them; each does nothing by default.
  std::function<void()> resetModuleState;  // the other subsystems' state of the module
  std::function<void()> loadDisplaySettings;
  std::function<void()> clearSNRReplyFlag;
  std::function<void()> resetColumnSort;
  std::function<void()> initializeBandAgeFilterQueue;
  std::function<void()> initializeSpotQueue;
  std::function<void()> initializeSNRPredictionQueue;
  std::function<void()> initializeAnnounceQueue;
  std::function<void()> loadWWV;
  std::function<void()> initializeSpotHistory;
  std::function<void()> initializeFilterHistory;
  std::function<void()> sendMailInitialize;
  std::function<void()> resetBandspreadState;
  std::function<void()> resetWaitingFlags;
  std::function<void()> updateSpotRate;
  std::function<void()> resetBandFilterActionFlags;
};
Services& Svc();

}  // namespace SpotDatabaseHooks
