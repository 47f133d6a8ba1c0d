/*
 * Lets configuration code run with no dialog, filter windows, services, bridge, reference data or
 * main window behind it: most calls are dropped, and queries mostly give false or empty answers.
 * Three classes do more: the propagation one keeps the time of the last SNR update, the sources
 * one fills in default hosts, and the main window one keeps the command flag. Each object holds
 * its own state, and none calls another.
 */
#pragma once

#include "config/ConfigDialog.h"
#include "config/SpotDatabaseFiles.h"
#include "config/SuiteItems.h"
#include "config/ConfigFilters.h"
#include "config/ConfigMainWindow.h"
#include "config/ConfigServices.h"
#include "config/ConfigPropagation.h"
#include "config/ConfigBridge.h"
#include "config/ConfigReference.h"
#include "config/ConfigSources.h"
#include "config/Config.h"
#include "config/DefaultHosts.h"
#include "common/UTC.h"
#include "platform/DateValue.h"

#include <QDateTime>

class UnlinkedConfigDialog : public ConfigDialog {
 public:
  void hideWindow() override {}
  void askOrigin(Config&) override {}
  void askCallsign(Config&) override {}
};

class UnlinkedSpotDatabaseFiles : public SpotDatabaseFiles {
 public:
  // Nothing is written to disk, so the answer is false whatever path is given.
  bool create(const QString&) override { return false; }
};

class UnlinkedSuiteItems : public SuiteItems {
 public:
  void setItem(const QString&, const QString&) override {}
};

class UnlinkedConfigFilters : public ConfigFilters {
 public:
  QString currentSpotFilter() const override { return {}; }
  void showBandFilterXcvrFreq(bool) override {}
  void unloadFilterWindows() override {}
};

class UnlinkedConfigServices : public ConfigServices {
 public:
  void updateMaxSpotterDistTooltips(int) override {}
  void getDefaultQTH() override {}
  void setPriority(int) override {}
};

// Until the forecasts are given, the time is kept here: a text that is no
// time means now.
class UnlinkedConfigPropagation : public ConfigPropagation {
 public:
  void suvelaInitialize() override {}
  void snrDequeueWatchdog() override {}
  void setLastSNRUpdate(const QString& text) override;
  QString lastSNRUpdate() const override;

 private:
  // Held as a DateValue number in UTC; it stays 0 until setLastSNRUpdate() is first called.
  double lastSNRUpdate_ = 0;
};

class UnlinkedConfigBridge : public ConfigBridge {
 public:
  void brindleConfigure() override {}
  void sendProcessPriority(int) override {}
};

class UnlinkedConfigReference : public ConfigReference {
 public:
  void closeOverrideDatabase() override {}
  void updateOverrides() override {}
};

// Until the sources are given, the configuration fills in the default hosts itself.
class UnlinkedConfigSources : public ConfigSources {
 public:
  void setupDefaultHosts(Config& config) override;
};

// Until a main window is given, none is closing and nothing there follows the options.
class UnlinkedConfigMainWindow : public ConfigMainWindow {
 public:
  bool shutdownInProgress() const override { return false; }
  void updateCaption() override {}
  void applyDateSortOrder(bool) override {}
  void reapplySort() override {}
  void setMainAudioCheck(bool) override {}
  void setAgeFilterToolTip(const QString&) override {}
  // Reads back this object's own flag. UnlinkedMainWindow keeps a separate one, so setting either
  // leaves the other unchanged.
  bool commandInProgress() const override { return commandInProgress_; }
  void setCommandInProgress(bool on) override { commandInProgress_ = on; }

 private:
  bool commandInProgress_ = false;
};

inline void UnlinkedConfigPropagation::setLastSNRUpdate(const QString& text) {
  // Set first as the fallback: an empty or malformed text fails the parse below and leaves the
  // current time in place.
  lastSNRUpdate_ = UTC::CurrentTime();
  const QDateTime when = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The parse yields local time, so its date and time are taken as they stand and relabelled as
  // UTC. "2024-03-05 07:08:09" is thus stored as 07:08:09 UTC, not shifted by the machine's
  // offset.
  if (when.isValid()) lastSNRUpdate_ = DateValue::FromDateTime(QDateTime(when.date(), when.time(), Qt::UTC));
}
inline QString UnlinkedConfigPropagation::lastSNRUpdate() const { return DateValue::ToText(lastSNRUpdate_); }

inline void UnlinkedConfigSources::setupDefaultHosts(Config& config) { DefaultHosts::SetupDefaultHosts(config.model()); }
